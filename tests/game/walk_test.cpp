// The whole navigation from boot: loading, home, case selection, case 1's levels one after the
// other, and case 2 opened on the case selection.
#include <string>
#include <vector>

#include "play/playarea.h"
#include "screens/HelloWorld.h"
#include "screens/case_screen.h"
#include "screens/level_selection.h"
#include "screens_fixture.h"

namespace {

class ScreenWalkTest : public gametest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        for (const char* level : {"case1_level1_playarea", "case1_level2_playarea", "case1_level3_playarea"})
            if (!built(level)) GTEST_SKIP() << level << " is not built yet";
    }
    void press(const engine::Node* node) {
        tap(node);
        run("frames 1");
    }
    // Plays the level on screen to its solution, touching its nodes where they stand.
    void solve_running_level() {
        play::playarea* area = layer<play::playarea>();
        ASSERT_NE(area, nullptr);
        for (int k = 1; k <= 10; ++k) {
            tap(area->obj[k]);
            run(k == 5 ? "wait 1.1" : "wait 0.7");  // the panel turns to objects 6 to 10
        }
        run("wait 4");  // the search ends; the closed box comes to the centre
        tap(area->closed_box);
        run("wait 1");
        tap(area->solve_box);
        for (int k = 1; k <= area->content().piece_count(); ++k) {
            const engine::Vec2 from = centre(area->paper_piece[k]), to = centre(area->paper_slot[k]);
            run(engine::formatString("down %f %f\nmove %f %f\nup %f %f", double(from.x), double(from.y), double(to.x),
                                     double(to.y), double(to.x), double(to.y)));
            tap(to);
        }
        run("wait 10");  // jail sequence, progress write, the end panel scaling in
        ASSERT_NE(area->level_btn->getScaleX(), 0.0f) << "the level was not solved";
    }
};

TEST_F(ScreenWalkTest, FromBootThroughCaseOneToCaseTwo) {
    new_game();
    run("wait 10");
    EXPECT_EQ(frame_of("scene HelloWorld"), 600);
    press(layer<HelloWorld>()->play_btn);
    ASSERT_EQ(scene_name(), "case_screen");
    press(layer<case_screen>()->case_tile[1]);
    ASSERT_EQ(scene_name(), "case1_levelscreen");

    for (int l = 1; l <= 3; ++l) {
        SCOPED_TRACE(l);
        press(layer<level_selection>()->level_tile[l]);
        ASSERT_EQ(scene_name(), "case1_level" + std::to_string(l) + "_playarea");
        solve_running_level();
        press(layer<play::playarea>()->level_btn);
        if (l == 3) break;
        // The level button leads back to a selection that shows the next level open, and only it.
        ASSERT_EQ(scene_name(), "case1_levelscreen");
        EXPECT_EQ(stored(app::level_key(1, l + 1)), 2);
        EXPECT_TRUE(parked(layer<level_selection>()->level_lock[l + 1]));
        if (l == 1) {
            EXPECT_FALSE(parked(layer<level_selection>()->level_lock[3]));
        }
    }
    // Case 1 level 3 leads to the case selection, where case 2 is open.
    ASSERT_EQ(scene_name(), "case_screen");
    EXPECT_EQ(stored("case2"), 1);
    run("frames 1");
    EXPECT_EQ(layer<case_screen>()->case_tile[2]->getOpacity(), 255);
    EXPECT_EQ(layer<case_screen>()->case_tile[3]->getOpacity(), 180);
    press(layer<case_screen>()->case_tile[2]);
    EXPECT_EQ(scene_name(), "case2_levelscreen");
    // Every level selection on the way asked for its full-screen ad.
    EXPECT_EQ(count(events(), "host showFullAd"), 4u);
}

TEST_F(ScreenWalkTest, ProgressOfTheWalkSurvivesARestart) {
    new_game();
    open("case1_level1_playarea");
    solve_running_level();
    boot();
    open("case1_levelscreen");
    EXPECT_TRUE(parked(layer<level_selection>()->level_lock[2]));
    EXPECT_EQ(case1_level2_var, 2);
    press(layer<level_selection>()->level_tile[2]);
    EXPECT_EQ(scene_name(), "case1_level2_playarea");
}

}  // namespace
