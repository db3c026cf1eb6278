// The switches by which later levels depart from the shared scene, on a fixture level that
// turns them all on: the ad at the panel turn, the hint that also pulses page one, hint_count,
// the score failure repeated every frame, and the backdrop behind the puzzle.
#include "app/screen_registry.h"
#include "play_fixture.h"

namespace {

using engine::Vec2;
using namespace playtest;

struct departures_fixture : play::playarea_level<departures_fixture> {
    static constexpr play::level_content content{
        .level = {.case_no = 1, .level_no = 1},
        .playarea_variant = play::large,
        .fail_box = {.start = {-1000, 384}, .slide = {250, 384}, .stays = true, .other = {2000, 384}},
        .solve_box = {.start = {2000, 384}, .slide = {800, 384}, .chosen = {250, 384}, .other = {2000, 384}},
        .piece_files = {"pepar_01.png"},
        .slot_places = {{{773.570923, 327.093933}}},
        .backdrop_file = "newspaper.png",
        .done_mark_piece = 1,
        .box_files = {.closed = "box_04.png", .fail = "box_02.png", .solve = "box_01.png"},
        .panel_switch_ad = true,
        .score_failure_every_frame = true,
        .hint_pulses_page_one_too = true,
        .hint_count_start = 3,
    };
};

class PlayDepartureTest : public PlayTest {
protected:
    play::playarea* start() {
        boot();
        engine::SceneManager::instance().replaceScene(departures_fixture::createScene());
        run("frames 1");
        return area();
    }
    const Level& level() const {
        static const Level fixture{
            "departures_fixture", departures_fixture::content, true, nullptr, 0, nullptr, nullptr, nullptr};
        return fixture;
    }
};

TEST_F(PlayDepartureTest, PanelTurnAsksForAnAd) {
    play::playarea* a = start();
    mark();
    run(find(level(), 1, 5) + "wait 0.4");
    ASSERT_EQ(a->panel_page, 1);
    EXPECT_EQ(count(events_since_mark(), "host AppLovin_FullAd"), 1u);
}

TEST_F(PlayDepartureTest, PageTwoHintAlsoPulsesTheFirstOfPageOneAndCountsDown) {
    play::playarea* a = start();
    EXPECT_EQ(a->hint_count, 3);
    run(find(level(), 1, 5) + "wait 0.4\n" + find(level(), 6, 6) + tap(kHintSpot) + "frames 15");
    EXPECT_EQ(a->hint_count, 2);
    // Object 1 holds the phase (2), not 1, so it is "not found" and pulses where it is parked.
    EXPECT_GT(a->obj[1]->getNumberOfRunningActions(), 0);
    EXPECT_LT(a->obj[7]->getScaleX(), 1.0f);
    EXPECT_EQ(a->obj[8]->getScaleX(), 1.0f);
}

TEST_F(PlayDepartureTest, ScoreFailureRunsAgainEveryFrame) {
    play::playarea* a = start();
    std::string misses;
    for (int i = 0; i < 7; ++i) misses += tap(kMissSpot);
    mark();
    run(misses + "wait 3");
    EXPECT_EQ(pos(a->dim_bg), Vec2(512, 384));
    EXPECT_GT(a->fail_popup->getNumberOfRunningActions(), 0) << "restarted in every frame";
    EXPECT_EQ(count(events_since_mark(), "host AppLovin_FullAd"), 0u);
}

// The failure restarts its scale actions on every frame; they must end as fast as they start.
// One test per level that repeats it, so that they run side by side.
class RepeatedScoreFailureTest : public PlayDepartureTest, public ::testing::WithParamInterface<const char*> {};

std::vector<const char*> repeating_levels() {
    std::vector<const char*> names{"departures_fixture"};
    for (const Level& row : kLevels)
        if (row.score_failure_repeats) names.push_back(row.name);
    return names;
}

TEST_P(RepeatedScoreFailureTest, StaysFlatForTenMinutes) {
    if (std::string_view(GetParam()) == "departures_fixture") {
        start();
    } else {
        first_run_at(GetParam());
    }
    std::string misses;
    for (int i = 0; i < 7; ++i) misses += tap(kMissSpot);
    run(misses + "wait 60");
    ASSERT_EQ(area()->dim_bg->getPosition(), Vec2(512, 384)) << "failed by score";
    auto& actions = engine::ActionManager::instance();
    const size_t actions_before = actions.size();
    const long objects_before = engine::Ref::liveObjects();
    EXPECT_GT(actions_before, 0u);
    run("wait 600");
    EXPECT_NEAR(double(actions.size()), double(actions_before), 3.0);
    EXPECT_NEAR(double(engine::Ref::liveObjects()), double(objects_before), 3.0);
}

INSTANTIATE_TEST_SUITE_P(Levels, RepeatedScoreFailureTest, ::testing::ValuesIn(repeating_levels()),
                         [](const auto& row) { return std::string(row.param); });

TEST_F(PlayDepartureTest, BackdropComesWithTheChoiceAndLeavesWithTheOutcome) {
    for (bool solving : {true, false}) {
        SCOPED_TRACE(solving ? "solving" : "failing");
        play::playarea* a = start();
        ASSERT_NE(a->puzzle_backdrop, nullptr);
        EXPECT_EQ(pos(a->puzzle_backdrop), Vec2(2000, 384));
        run(find_all(level()) + open_box() + choose(level(), solving));
        EXPECT_EQ(pos(a->puzzle_backdrop), Vec2(800, 384));
        run(place_pieces(level()) + "wait 2");
        EXPECT_EQ(pos(a->puzzle_backdrop), Vec2(2000, 2000));
    }
}

// With a design size twice the window's the factors are 2: a hint pulse and the solved panel
// scale to 0.5 and 1 times them, or plainly to 0.5 and 1 in a level that says so.
TEST_F(PlayDepartureTest, HintPulseAndSolvedPanelScaleAsTheLevelSays) {
    struct Case {
        const Level& level;
        float pulse_low, solved;
    } cases[] = {
        {level_row("case5_level1_playarea"), 1.0f, 2.0f},
        {level_row("case5_level3_playarea"), 0.5f, 1.0f},
    };
    auto& manager = engine::SceneManager::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level.name);
        first_run_at(c.level.name);
        manager.getView()->setDesignResolutionSize(2048, 1536, engine::ResolutionPolicy::ExactFit);
        manager.replaceScene(app::create_scene(c.level.name));
        run("frames 1");
        play::playarea* a = area();
        ASSERT_EQ(a->obj[1]->getScaleX(), 2.0f);
        run(at("tap", {2 * kHintSpot.x, 2 * kHintSpot.y}) + "frames 30");
        EXPECT_EQ(a->obj[1]->getScaleX(), c.pulse_low);
        EXPECT_EQ(a->obj[1]->getScaleY(), c.pulse_low);
        a->case_solve(0);
        run("wait 2.1");
        EXPECT_EQ(a->complete_popup->getScaleY(), c.solved);
        EXPECT_EQ(a->home_btn->getScaleX(), c.solved);
        manager.getView()->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
    }
}

}  // namespace
