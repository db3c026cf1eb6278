// Hints: a paid hint pulses the first object of the page not found yet; with none left the
// countdown waits for a rewarded video and resumes when the host says so.
#include "play_fixture.h"

namespace {

using engine::Vec2;
using namespace playtest;

class PlayHintTest : public PlayTest {
protected:
    // The objects whose scale is changing: the ones a hint pulses.
    static std::vector<int> pulsing(const play::playarea* a) {
        std::vector<int> ks;
        for (int k = 1; k <= 10; ++k)
            if (a->obj[k]->getNumberOfRunningActions() > 0 && a->obj[k]->getScaleX() < 1.0f) ks.push_back(k);
        return ks;
    }
};

TEST_F(PlayHintTest, PaidHintPulsesTheFirstObjectOfThePageNotFound) {
    struct Case {
        const char* page;
        int finds;  // objects found first, in order
        std::vector<int> pulsed;
    } cases[] = {
        {"page 1, none found", 0, {1}},
        {"page 1, two found", 2, {3}},
        {"page 1, all five found before the turn", 5, {}},
        {"page 2", 7, {8}},
    };
    for (const Level& level : kLevels) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(level.name) + ", " + c.page);
            first_run_at(level.name);
            std::string script = playtest::find(level, 1, std::min(c.finds, 5));
            if (c.finds > 5) script += "wait 0.4\n" + playtest::find(level, 6, c.finds);
            run(script);
            play::playarea* a = area();
            const int hint_count = a->hint_count;
            EXPECT_EQ(hint_count, level.hint_count_start) << "finds leave it as set-up put it";
            mark();
            run(tap(playtest::kHintSpot));
            EXPECT_TRUE(
                in_order(events_since_mark(), {"effect buttontap.mp3", "store set no_of_hint 1", "store flush"}));
            EXPECT_EQ(a->hint_count_label()->getString(), "1");
            EXPECT_EQ(a->score, 10 * c.finds) << "a hint inside the panel is never a miss";
            EXPECT_EQ(a->hint_count, level.hint_count_start ? level.hint_count_start - 1 : 0);
            run("frames 15");
            std::vector<int> pulsed = c.pulsed;
            // On page 2 these levels also pulse object 1: its entry holds the phase, not 1.
            if (c.finds > 5 && level.page_two_hint_two_targets) pulsed.insert(pulsed.begin(), 1);
            EXPECT_EQ(pulsing(a), pulsed);
            if (!pulsed.empty()) {
                ASSERT_NE(a->hint_particle, nullptr);
                EXPECT_EQ(pos(a->hint_particle), pos(a->obj[pulsed.back()])) << "the last pulse keeps the pointer";
            }
            run("wait 2");
            EXPECT_TRUE(pulsing(a).empty()) << "2 s of pulsing";
            for (int k : pulsed) EXPECT_EQ(a->obj[k]->getScaleX(), 1.0f) << k;
        }
    }
}

TEST_F(PlayHintTest, WithNoHintsTheCountdownWaitsForTheRewardedVideo) {
    for (const Level& level : kLevels) {
        SCOPED_TRACE(level.name);
        first_run_at(level.name);
        run(tap(playtest::kHintSpot) + tap(playtest::kHintSpot) + "wait 3");
        play::playarea* a = area();
        EXPECT_EQ(stored("no_of_hint"), 0);
        EXPECT_EQ(a->timer_lbl->getString(), "01:57");
        mark();
        run(tap(playtest::kHintSpot) + "wait 5");
        auto after = events_since_mark();
        EXPECT_TRUE(in_order(after, {"host callRewardedVideo", "log Android callRewardedVideo"}));
        for (const auto& e : after) EXPECT_NE(e.rfind("effect", 0), 0u) << "no sound: " << e;
        EXPECT_EQ(a->timer_lbl->getString(), "01:57") << "countdown stopped";
        EXPECT_EQ(count(after, "log vekmar_timer_called"), 5u) << "polled every second";

        run("reward\nframes 1");
        EXPECT_EQ(stored("no_of_hint"), 2);
        EXPECT_EQ(a->hint_count_label()->getString(), "2 ");

        mark();
        run("resume\nwait 1");
        after = events_since_mark();
        EXPECT_TRUE(in_order(after, {"log vekmar_jnimethod", "log vekmar_timer_called"}));
        EXPECT_EQ(count(after, "log vekmar_jnimethod_1"), level.logs_jnimethod_1 ? 1u : 0u);
        EXPECT_FALSE(is_timer_start) << "consumed";
        mark();
        run("wait 2");
        EXPECT_EQ(count(events_since_mark(), "log vekmar_timer_called"), 0u) << "the poll stopped itself";
        EXPECT_NE(a->timer_lbl->getString(), "01:57") << "countdown resumed";
    }
}

// The invisible hint button grows about its centre with the level's scale; a touch whose probe
// meets only the grown margin (beside or above the plain button, inside the panel) is a hint
// there and nothing at all elsewhere.
TEST_F(PlayHintTest, HintButtonReachesAsFarAsTheLevelScalesIt) {
    struct Side {
        const char* what;
        double dx, dy;
    } sides[] = {{"right of it", 1, 0}, {"above it", 0, 1}};
    for (const Level& level : kLevels) {
        for (const Side& side : sides) {
            SCOPED_TRACE(std::string(level.name) + ", " + side.what);
            first_run_at(level.name);
            play::playarea* a = area();
            const engine::Size plain = a->hint_box->getContentSize();
            const engine::Rect box = a->hint_box->getBoundingBox();
            EXPECT_FLOAT_EQ(box.size.width, float(plain.width * level.hint_box_scale));
            EXPECT_FLOAT_EQ(box.size.height, float(plain.height * level.hint_box_scale));
            EXPECT_EQ(pos(a->hint_box), pos(a->hint_count_label()));
            EXPECT_EQ(a->hint_count_label()->getScaleX(), 1.0f) << "the label keeps the plain scale";
            // Just beyond the reach of the plain button: its half, the probe's half and 5 more.
            const engine::Size probe = a->touch_probe->getContentSize();
            const double reach_x = plain.width / 2 + probe.width / 2 + 5;
            const double reach_y = plain.height / 2 + probe.height / 2 + 5;
            const play::place margin{kHintSpot.x + side.dx * reach_x, kHintSpot.y + side.dy * reach_y};
            mark();
            run(tap(margin));
            const auto after = events_since_mark();
            const bool grown = level.hint_box_scale > 1;
            EXPECT_EQ(count(after, "store set no_of_hint 1"), grown ? 1u : 0u);
            EXPECT_EQ(count(after, "effect buttontap.mp3"), grown ? 1u : 0u);
            EXPECT_EQ(a->score, 0) << "inside the panel: never a miss";
        }
    }
}

TEST_F(PlayHintTest, PaidHintBeforeAReplayIsShownCountsOnTheCopy) {
    // The shared button place asks for a fresh copy; a paid hint before the next frame is spent on
    // the level still on screen, and the copy must show what is stored.
    first_run_at(playtest::kLarge.name);
    run("tap 600 300\n" + tap(playtest::kHintSpot) + "frames 1");
    ASSERT_EQ(frame_of("scene case1_level1_playarea", 1), frame()) << "the copy is shown";
    EXPECT_EQ(stored("no_of_hint"), 1);
    EXPECT_EQ(area()->hint_count_label()->getString(), "1");
}

TEST_F(PlayHintTest, ResumeReportedBeforeThePauseIsTakenAtTheFirstPoll) {
    first_run_at(playtest::kLarge.name);
    run(tap(playtest::kHintSpot) + tap(playtest::kHintSpot) + "resume\nframes 1");
    ASSERT_TRUE(is_timer_start);
    run(tap(playtest::kHintSpot) + "wait 1");
    EXPECT_FALSE(is_timer_start);
    run("wait 1");
    EXPECT_EQ(area()->timer_lbl->getString(), "01:59") << "the first tick since the pause";
}

}  // namespace
