// The faults the shared scene mends: the hint-count label's lifetime, choice boxes that slid back
// into reach, success after failure, and a late host call restarting the countdown.
#include "play_fixture.h"

namespace {

using engine::Vec2;
using namespace playtest;

class PlayMendTest : public PlayTest {
protected:
    void show(engine::Scene* scene) {
        engine::SceneManager::instance().replaceScene(scene);
        run("frames 1");
    }
    // Runs frames until the game has played `seconds` since boot.
    void until(double seconds) { run("frames " + std::to_string(long(seconds * 60) - frame())); }
};

// --- hint_lbl ---------------------------------------------------------------------------

TEST_F(PlayMendTest, ReplayHandsTheHintLabelToTheNewPlayArea) {
    first_run_at(playtest::kLarge.name);
    run("wait 123");  // time-out panel with its replay button
    play::playarea* old_area = area();
    run("tap 620 300");
    EXPECT_EQ(old_area->hint_count_label()->getString(), "2 ");
    run("frames 1\nreward\nframes 1");
    ASSERT_NE(area(), old_area);
    EXPECT_EQ(hint_lbl, area()->hint_count_label());
    EXPECT_EQ(area()->hint_count_label()->getString(), "4 ");
}

TEST_F(PlayMendTest, LeavingTheScreenClearsTheHintLabel) {
    struct Case {
        const Level& level;
        std::string leave;
    } cases[] = {
        {playtest::kLarge, playtest::play_to_outcome(playtest::kLarge, true) + "wait 10\ntap 620 300\n"},
        {playtest::kSmall, "back\n"},
        // Home, replay and home again at one touch over a small level's time-out panel: the replay
        // is built and dropped unshown while the play area is still on screen.
        {playtest::kSmall, "wait 123\ntap 600 300\n"},
    };
    for (const Case& c : cases) {
        // Appended, not built with operator+ on a temporary: GCC 12 at -O3 flags the latter with a
        // false -Wrestrict.
        std::string what = c.level.name;
        what += ' ';
        what += c.leave.substr(c.leave.size() > 30 ? c.leave.size() - 30 : 0);
        SCOPED_TRACE(what);
        first_run_at(c.level.name);
        const int hints = stored("no_of_hint");
        run(c.leave + "reward\nframes 1");  // the reward arrives in the frame the level leaves
        EXPECT_EQ(area(), nullptr) << "the level is gone";
        EXPECT_EQ(hint_lbl, nullptr);
        run("reward\nframes 1");  // and after it
        EXPECT_EQ(stored("no_of_hint"), hints + 4);
    }
}

TEST_F(PlayMendTest, PlayAreaDroppedUnshownGivesTheLabelBack) {
    first_run_at(kLevels[1].name);
    play::playarea* on_screen = area();
    case1_level1_playarea::createScene();  // built, never shown, released at the end of the frame
    EXPECT_NE(hint_lbl, on_screen->hint_count_label());
    run("frames 1");
    EXPECT_EQ(hint_lbl, on_screen->hint_count_label());
    run("reward\nframes 1");
    EXPECT_EQ(on_screen->hint_count_label()->getString(), "4 ");
}

TEST_F(PlayMendTest, OldPlayAreaLeavingTheScreenNeverTouchesTheNewOnesLabel) {
    // The shared button place asks for home and then a fresh copy; the old level times out in the
    // frame before the copy is shown, and parks its own label, not the copy's.
    first_run_at(playtest::kLarge.name);
    run("frames " + std::to_string(121 * 60 - 1) + "\ntap 600 300\nframes 1");
    ASSERT_EQ(count(events(), "host AppLovin_FullAd"), 1u) << "the old level timed out on its way out";
    play::playarea* copy = area();
    EXPECT_EQ(hint_lbl, copy->hint_count_label());
    EXPECT_EQ(pos(copy->hint_count_label()), Vec2(804.520081f, 695.487915f));
}

// --- choice boxes -----------------------------------------------------------------------

// A level whose far box slides so far that, set aside mid-slide, it would slide back on screen
// (to x = 725) and could be chosen too. It borrows case 1 level 1's pictures; only its boxes differ.
constexpr play::level_content slide_content(play::variant v, bool far_fails) {
    const double y = v == play::large ? 384 : 0.5;  // a small level's start y is times the window height
    const play::choice_box near_box{.start = {-150, y}, .slide = {250, 384}, .stays = true, .other = {2000, 384}};
    const play::choice_box far_box{.start = {2500, y}, .slide = {800, 384}, .chosen = {250, 384}, .other = {2000, 384}};
    return {.level = {.case_no = 1, .level_no = 1},
            .playarea_variant = v,
            .fail_box = far_fails ? far_box : near_box,
            .solve_box = far_fails ? near_box : far_box,
            .piece_files = {v == play::large ? "pepar_01.png" : nullptr},
            .slot_places = {{{773.570923, 327.093933}}},
            .done_mark_piece = 1,
            .box_files = {.closed = "box_04.png", .fail = "box_02.png", .solve = "box_01.png"}};
}

template <play::variant V, bool FarFails>
struct slide_fixture : play::playarea_level<slide_fixture<V, FarFails>> {
    static constexpr play::level_content content = slide_content(V, FarFails);
};

struct SlideCase {
    const char* what;
    engine::Scene* (*make)();
    bool large;
    bool near_solves;  // choosing the near box solves
};

TEST_F(PlayMendTest, ChoiceStopsBothSlidesSoTheOtherBoxNeverComesBack) {
    const SlideCase cases[] = {
        {"large, solving box chosen", slide_fixture<play::large, true>::createScene, true, true},
        {"large, failing box chosen", slide_fixture<play::large, false>::createScene, true, false},
        {"small, solving box chosen", slide_fixture<play::small, true>::createScene, false, true},
        {"small, failing box chosen", slide_fixture<play::small, false>::createScene, false, false},
    };
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(c.what);
        boot();
        show(c.make());
        play::playarea* a = area();
        const Level level{"slide_fixture", a->content(), c.large, nullptr, 0, nullptr, nullptr, nullptr};
        run(find_all(level) + tap(playtest::kClosedBoxSpot) + "frames 15");
        engine::Sprite* near_box = c.near_solves ? a->solve_box : a->fail_box;
        engine::Sprite* far_box = c.near_solves ? a->fail_box : a->solve_box;
        const Vec2 near_at = pos(near_box);
        mark();
        run(playtest::at("tap", {near_at.x + 75, near_at.y}));
        EXPECT_EQ(pos(near_box), near_at) << "the chosen box stays where it was touched";
        run("wait 1");
        EXPECT_EQ(pos(far_box), Vec2(2000, 384));
        EXPECT_EQ(pos(near_box), near_at);
        // Where the far box would have ended had its slide gone on.
        run("tap 725 384\n" + playtest::place_pieces(level) + "wait 10");
        const auto after = events_since_mark();
        EXPECT_EQ(count(after, "host AppLovin_FullAd"), c.near_solves ? 1u : 0u) << "jail sequence only when solving";
        EXPECT_EQ(a->complete_popup->getScaleX(), c.near_solves ? 1.0f : 0.0f);
        EXPECT_EQ(a->fail_popup->getScaleX(), c.near_solves ? 0.0f : 1.0f);
        EXPECT_EQ(c.near_solves ? a->fail_box_state : a->solve_box_state, play::kBoxOffered)
            << "the other box was never chosen";
    }
}

// A small level whose solving choice leaves the failing box in reach.
constexpr play::level_content kReachableFailingBox{
    .level = {.case_no = 1, .level_no = 3},
    .playarea_variant = play::small,
    .fail_box = {.start = {-500, 384}, .slide = {250, 384}, .stays = true, .other = {2000, 384}},
    .solve_box = {.start = {1500, 384}, .slide = {800, 384}, .chosen = {800, 384}, .other = {250, 384}},
    .box_files = {.closed = "c1_l3_box_03.png", .fail = "c1_l3_box_01.png", .solve = "c1_l3_box_02.png"}};

struct reachable_fixture : play::playarea_level<reachable_fixture> {
    static constexpr const play::level_content& content = kReachableFailingBox;
};

TEST_F(PlayMendTest, OneLevelNeverSchedulesBothOutcomes) {
    boot();
    show(reachable_fixture::createScene());
    play::playarea* a = area();
    const Level level{"reachable_fixture", a->content(), false, nullptr, 0, nullptr, nullptr, nullptr};
    run(find_all(level) + playtest::open_box() + "tap 800 384\nframes 1\n");
    ASSERT_EQ(a->solve_box_state, play::kBoxChosen);
    EXPECT_EQ(pos(a->fail_box), Vec2(250, 384));
    mark();
    run("tap 250 384\nwait 10");
    const auto after = events_since_mark();
    EXPECT_EQ(a->fail_box_state, play::kBoxChosen) << "the touch still counts as a choice";
    EXPECT_EQ(count(after, "host AppLovin_FullAd"), 1u) << "the jail sequence";
    EXPECT_EQ(a->complete_popup->getScaleX(), 1.0f);
    EXPECT_EQ(a->fail_popup->getScaleX(), 0.0f) << "no failed end over the solved one";
}

// --- no success after failure -------------------------------------------------------------

TEST_F(PlayMendTest, TimedOutLevelCannotBeSolvedByTheSearchEndingLate) {
    // The tenth find just before the time-out: the search still ends 3 s later, after it. The
    // solving box then leads nowhere; the wrong box still brings its own failed end.
    for (const Level& level : {playtest::kLarge, playtest::kSmall}) {
        for (bool solving : {true, false}) {
            SCOPED_TRACE(std::string(level.name) + (solving ? " solving" : " failing"));
            first_run_at(level.name);
            run(playtest::find(level, 1, 5) + "wait 0.4\n" + playtest::find(level, 6, 9));
            until(120.5);
            run(tap(playtest::object_place(level.content, 10)));
            run("wait 4");
            play::playarea* a = area();
            ASSERT_EQ(a->obj_found[1], play::kSearchOver) << "the search ended after the time-out";
            EXPECT_EQ(a->fail_popup->getScaleX(), 1.0f);
            mark();
            run(playtest::open_box() + playtest::choose(level, solving) + playtest::place_pieces(level) + "wait 10");
            const auto after = events_since_mark();
            EXPECT_EQ(count(after, "host AppLovin_FullAd"), 0u) << "no jail sequence";
            for (const auto& e : after) EXPECT_NE(e.rfind("store", 0), 0u) << e;
            EXPECT_EQ(a->complete_popup->getScaleX(), 0.0f);
            EXPECT_EQ(*level.mirror, 1);
            EXPECT_EQ(pos(a->fail_box) == Vec2(2000, 2000), !solving) << "the failed end parks the chosen box";
            EXPECT_EQ(a->home_btn->getScaleX(), solving ? 0.0f : 1.0f);
        }
    }
}

TEST_F(PlayMendTest, ScoreFailureInTheEvidencePhaseLeavesTheLevelUnsolvable) {
    // The search ends at -30: the last two page-2 misses and the tenth find come between two
    // frames, so the score never shows below -30. The touch that opens the closed box is the
    // last miss that counts and fails the level; the solving box must then lead nowhere.
    for (const char* name : {"case4_level1_playarea", "case5_level2_playarea", "case4_level3_playarea"}) {
        SCOPED_TRACE(name);
        const Level& level = level_row(name);
        first_run_at(name);
        std::string misses;
        for (int i = 0; i < 24; ++i) misses += tap(kMissSpot);
        run(find(level, 1, 5) + "wait 0.4\n" + find(level, 6, 9) + misses + tap(kMissSpot) + tap(kMissSpot) +
            tap(object_place(level.content, 10)) + "wait 4");
        play::playarea* a = area();
        ASSERT_EQ(a->obj_found[1], play::kSearchOver) << "the search is over";
        ASSERT_EQ(a->score, -30);
        EXPECT_EQ(a->fail_popup->getScaleX(), 0.0f);
        mark();
        run(open_box());
        EXPECT_EQ(a->score, -35);
        EXPECT_EQ(pos(a->dim_bg), Vec2(512, 384)) << "failed by score";
        run(choose(level, true) + place_pieces(level) + "wait 10");
        const auto after = events_since_mark();
        EXPECT_EQ(a->solve_box_state, level.large ? play::kBoxPuzzleDone : play::kBoxChosen)
            << "the touch still counts as a choice";
        EXPECT_EQ(count(after, "host AppLovin_FullAd"), 0u) << "no jail sequence";
        for (const auto& e : after) EXPECT_NE(e.rfind("store", 0), 0u) << e;
        EXPECT_EQ(pos(a->jail_sprite), Vec2(2000, 2000));
        EXPECT_EQ(a->complete_popup->getScaleX(), 0.0f);
        EXPECT_EQ(*level.mirror, 1);
    }
}

// --- a late resume ------------------------------------------------------------------------

struct LateResume {
    const char* when;
    std::string before_resume;
    float complete_scale;
};

TEST_F(PlayMendTest, LateResumeDoesNotRestartTheCountdown) {
    // Case 4 level 1 also repeats its score failure on every frame.
    for (const Level* level : {&playtest::kLarge, &level_row("case4_level1_playarea")}) {
        const LateResume cases[] = {
            {"in the evidence phase", playtest::find_all(*level), 0},
            {"over the solved panel", playtest::play_to_outcome(*level, true) + "wait 10\n", 1},
            {"after a score failure",
             "tap 512 100\ntap 512 100\ntap 512 100\ntap 512 100\ntap 512 100\ntap 512 100\n"
             "tap 512 100\nwait 3\n",
             0},
        };
        for (const LateResume& c : cases) {
            SCOPED_TRACE(std::string(level->name) + " " + c.when);
            first_run_at(level->name);
            // Two paid hints, then the rewarded-video pause.
            run(tap(playtest::kHintSpot) + tap(playtest::kHintSpot) + tap(playtest::kHintSpot) + c.before_resume);
            play::playarea* a = area();
            const float fail_scale = a->fail_popup->getScaleX();
            mark();
            run("resume\nwait 2");
            EXPECT_FALSE(is_timer_start) << "still consumed";
            EXPECT_EQ(count(events_since_mark(), "log vekmar_timer_called"), 1u) << "the poll stopped itself";
            run("wait 130");
            const auto after = events_since_mark();
            EXPECT_EQ(count(after, "host AppLovin_FullAd"), 0u) << "no time-out";
            if (level->score_failure_repeats && fail_scale > 0) {
                // Scaled in anew on every frame, it keeps closing in on 1 and never quite gets there.
                EXPECT_NEAR(a->fail_popup->getScaleX(), 1.0f, 1e-4f);
            } else {
                EXPECT_EQ(a->fail_popup->getScaleX(), fail_scale);
            }
            EXPECT_EQ(a->complete_popup->getScaleX(), c.complete_scale);
        }
    }
}

TEST_F(PlayMendTest, ResumeDuringTheSearchStillRestartsTheCountdown) {
    first_run_at(playtest::kSmall.name);
    run(tap(playtest::kHintSpot) + tap(playtest::kHintSpot) + tap(playtest::kHintSpot) + "wait 2\nresume\nwait 1");
    EXPECT_EQ(area()->timer_lbl->getString(), "2:00");
    run("wait 122");
    EXPECT_EQ(count(events(), "host AppLovin_FullAd"), 1u) << "times out once the countdown has run again";
    EXPECT_EQ(area()->fail_popup->getScaleX(), 1.0f);
}

}  // namespace
