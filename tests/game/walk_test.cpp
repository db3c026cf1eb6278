// The whole navigation from boot: loading, home, case selection, the levels one after the
// other through their tiles and level buttons, and the progress they leave on disk.
#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "hosts/headless/play_through.h"
#include "play/playarea.h"
#include "screens/HelloWorld.h"
#include "screens/case_screen.h"
#include "screens/level_selection.h"
#include "screens_fixture.h"

namespace {

class ScreenWalkTest : public gametest::ScreenTest {
protected:
    void press(const engine::Node* node) { player_.press(node); }
    // Plays the level on screen to its solution, touching its nodes where they stand.
    void solve_running_level() {
        play::playarea* area = layer<play::playarea>();
        ASSERT_NE(area, nullptr);
        player_.solve_level();
        ASSERT_EQ(area->complete_popup->getScaleX(), 1.0f) << "the level was not solved";
        ASSERT_NE(area->level_btn->getScaleX(), 0.0f);
    }
    // From the case selection into the level selection of case `c`, rating the game on the way
    // where the case-3 tile asks for it.
    void open_case(int c) {
        ASSERT_EQ(scene_name(), "case_screen");
        player_.open_case(c);
        ASSERT_EQ(scene_name(), "case" + std::to_string(c) + "_levelscreen");
    }
    // Plays every level from case c level l to case last_c level last_l in order through the
    // interface, starting on the case selection: each level from its tile, solved, then its
    // level button; after a case's third level, on through the case selection.
    void walk(int c, int l, int last_c, int last_l) {
        open_case(c);
        for (;;) {
            SCOPED_TRACE(engine::formatString("case %d level %d", c, l));
            const std::string level = engine::formatString("case%d_level%d_playarea", c, l);
            press(layer<level_selection>()->level_tile[l]);
            ASSERT_EQ(scene_name(), level);
            solve_running_level();
            press(layer<play::playarea>()->level_btn);
            if (c == last_c && l == last_l) return;
            if (l < 3) {
                // Back on the case's selection, which shows the next level open.
                ASSERT_EQ(scene_name(), "case" + std::to_string(c) + "_levelscreen");
                ++l;
                EXPECT_EQ(stored(app::level_key(c, l)), app::kLevelKeyOpen);
                EXPECT_TRUE(parked(layer<level_selection>()->level_lock[l]));
                if (l == 2) {
                    EXPECT_FALSE(parked(layer<level_selection>()->level_lock[3])) << "only the next level opens";
                }
                continue;
            }
            if (scene_name() != "case_screen") press(layer<level_selection>()->home_btn);
            ++c;
            l = 1;
            EXPECT_EQ(stored(app::case_key(c)), app::kCaseKeyOpen);
            run("frames 1");
            EXPECT_EQ(layer<case_screen>()->case_tile[c]->getOpacity(), 255) << "case " << c << " shows open";
            open_case(c);
        }
    }
    // A new game with progress up to case c level l, started again and played from boot to the
    // case selection.
    void boot_into_case_selection(Keys progress) {
        boot_with(progress);
        boot();
        run("wait 10");
        press(layer<HelloWorld>()->play_btn);
        ASSERT_EQ(scene_name(), "case_screen");
        run("frames 1");  // after a restart the cases open in the first frame of the selection's timers
    }

private:
    headless::PlayThrough player_{[this](const std::string& line) { run(line); }};
};

TEST_F(ScreenWalkTest, FromBootThroughCaseOneToCaseTwo) {
    new_game();
    run("wait 10");
    EXPECT_EQ(frame_of("scene HelloWorld"), 600);
    press(layer<HelloWorld>()->play_btn);
    walk(1, 1, 1, 3);
    // Case 1 level 3 leads to the case selection, where case 2 is open.
    ASSERT_EQ(scene_name(), "case_screen");
    EXPECT_EQ(stored("case2"), app::kCaseKeyOpen);
    run("frames 1");
    EXPECT_EQ(layer<case_screen>()->case_tile[2]->getOpacity(), 255);
    EXPECT_EQ(layer<case_screen>()->case_tile[3]->getOpacity(), 180);
    press(layer<case_screen>()->case_tile[2]);
    EXPECT_EQ(scene_name(), "case2_levelscreen");
    // Every level selection on the way asked for its full-screen ad.
    EXPECT_EQ(count(events(), "host showFullAd"), 4u);
}

TEST_F(ScreenWalkTest, FromCaseTwoLevelThreeToCaseFourLevelTwo) {
    boot_into_case_selection({{"case2", app::kCaseKeyOpen},
                              {"case_2_levelno_2", app::kLevelKeyOpen},
                              {"case_2_levelno_3", app::kLevelKeyOpen}});
    walk(2, 3, 4, 2);
    ASSERT_EQ(scene_name(), "case4_levelscreen");
    EXPECT_EQ(stored("case_4_levelno_3"), app::kLevelKeyOpen);
    EXPECT_TRUE(parked(layer<level_selection>()->level_lock[3]));
}

TEST_F(ScreenWalkTest, FromCaseFourLevelThreeToCaseFiveLevelThree) {
    boot_into_case_selection({{"case4", app::kCaseKeyOpen},
                              {"case_4_levelno_2", app::kLevelKeyOpen},
                              {"case_4_levelno_3", app::kLevelKeyOpen}});
    walk(4, 3, 5, 3);
    // Case 5 level 3 leads back to case 5's selection, though it has opened case 6.
    ASSERT_EQ(scene_name(), "case5_levelscreen");
    EXPECT_EQ(stored("case6"), app::kCaseKeyOpen);
    press(layer<level_selection>()->home_btn);
    ASSERT_EQ(scene_name(), "case_screen");
    run("frames 1");
    EXPECT_EQ(layer<case_screen>()->case_tile[6]->getOpacity(), 255);
    EXPECT_EQ(layer<case_screen>()->case_tile[7]->getOpacity(), 180);
    press(layer<case_screen>()->case_tile[6]);
    EXPECT_EQ(scene_name(), "case6_levelscreen");
}

// The last two cases: case 7 opens from case 6 level 3, and the game's last level stores nothing.
TEST_F(ScreenWalkTest, FromCaseSixLevelOneToTheEnd) {
    boot_into_case_selection({{"case6", app::kCaseKeyOpen}});
    walk(6, 1, 7, 3);
    ASSERT_EQ(scene_name(), "case7_levelscreen");
    EXPECT_EQ(stored("case7"), app::kCaseKeyOpen);
    EXPECT_TRUE(parked(layer<level_selection>()->level_lock[3]));
    // From the last level's scene to its level button: its complete panel, and not one store line.
    const auto all = events();
    const auto last = std::find(all.rbegin(), all.rend(), "scene case7_level3_playarea");
    ASSERT_NE(last, all.rend());
    const std::vector<std::string> since_last_level(last.base(), all.end());
    EXPECT_TRUE(in_order(since_last_level, {"host AppLovin_FullAd", "effect click.mp3", "scene case7_levelscreen"}));
    EXPECT_EQ(only(since_last_level, "store"), std::vector<std::string>{});
}

// Saved games already hold these values.
static_assert(app::kCaseKeyOpen == 1 && app::kLevelKeyOpen == 2);

// Every key the game can open, as a finished game leaves the store.
std::map<std::string, int> finished_game_keys() {
    std::map<std::string, int> keys{{"chack_lock_level", 2}};
    for (int c = 2; c <= 7; ++c) keys[app::case_key(c)] = app::kCaseKeyOpen;
    for (int c = 1; c <= 7; ++c)
        for (int l = 2; l <= 3; ++l) keys[app::level_key(c, l)] = app::kLevelKeyOpen;
    return keys;
}

// One process plays the whole game through its interface from boot; a second run on the same
// store finds everything open.
TEST_F(ScreenWalkTest, WholeGameFromBoot) {
    new_game();
    run("wait 10");
    ASSERT_EQ(scene_name(), "HelloWorld");
    press(layer<HelloWorld>()->play_btn);
    walk(1, 1, 7, 3);
    ASSERT_EQ(scene_name(), "case7_levelscreen");

    // On disk, not only in memory.
    std::map<std::string, int> on_disk;
    std::ifstream file(options.store);
    for (std::string line; std::getline(file, line);)
        if (const size_t eq = line.find('='); eq != std::string::npos)
            on_disk[line.substr(0, eq)] = std::stoi(line.substr(eq + 1));
    for (const auto& [key, value] : finished_game_keys()) EXPECT_EQ(on_disk[key], value) << key;

    boot();
    open("case_screen");
    run("frames 1");  // the tiles open in the first frame of the case selection's timers
    for (int c = 1; c <= 7; ++c) EXPECT_EQ(layer<case_screen>()->case_tile[c]->getOpacity(), 255) << "case " << c;
    EXPECT_TRUE(parked(layer<case_screen>()->rate_lock));
    for (int c = 1; c <= 7; ++c) {
        SCOPED_TRACE(engine::formatString("case %d", c));
        open(engine::formatString("case%d_levelscreen", c));
        EXPECT_TRUE(parked(layer<level_selection>()->level_lock[2]));
        EXPECT_TRUE(parked(layer<level_selection>()->level_lock[3]));
    }
}

TEST_F(ScreenWalkTest, ProgressOfTheWalkSurvivesARestart) {
    new_game();
    open("case1_level1_playarea");
    solve_running_level();
    boot();
    open("case1_levelscreen");
    EXPECT_TRUE(parked(layer<level_selection>()->level_lock[2]));
    EXPECT_EQ(case1_level2_var, app::kMirrorOpen);
    press(layer<level_selection>()->level_tile[2]);
    EXPECT_EQ(scene_name(), "case1_level2_playarea");
}

}  // namespace
