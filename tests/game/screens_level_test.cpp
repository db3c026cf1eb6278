/*
 * Runs the level selection of all seven cases through one class, telling them apart by scene name.
 * A level's tile and lock depend on two values: its key in the store, which opens it at 2, and an
 * in-memory mirror that the screen's lock check sets from the key. The check runs once during
 * set-up and again in each frame, so tests either prepare the store before open() or change it
 * later and run a frame. Opening a tile leaves the screen, so checks on locked tiles come first.
 */
#include <string>
#include <vector>

#include "screens/case_screen.h"
#include "screens/level_selection.h"
#include "screens_fixture.h"

namespace {

using engine::Vec2;

class LevelSelectionTest : public gametest::ScreenTest {
protected:
    level_selection* screen() const { return layer<level_selection>(); }
    static std::string name(int c) { return "case" + std::to_string(c) + "_levelscreen"; }
    static std::string play_area(int c, int l) {
        return "case" + std::to_string(c) + "_level" + std::to_string(l) + "_playarea";
    }
    // A touch only asks for the new scene; the extra frame lets it enter, so its line is in the
    // trace when the caller looks.
    void press(const engine::Node* node) {
        tap(node);
        run("frames 1");
    }
    // An open tile sounds and opens its play area.
    void expect_tile_opens(int c, int l) {
        // Ends on the play area, where screen() no longer finds a level selection, so this has to
        // be the last check on a screen.
        SCOPED_TRACE(play_area(c, l));
        mark();
        press(screen()->level_tile[l]);
        EXPECT_EQ(since_mark("effect"), std::vector<std::string>{"gunsound.mp3"});
        EXPECT_EQ(since_mark("scene"), std::vector{play_area(c, l)});
    }
    // The screen stays, so this can be called several times in a row.
    void expect_tile_silent(int l) {
        SCOPED_TRACE(l);
        mark();
        press(screen()->level_tile[l]);
        EXPECT_TRUE(since_mark("effect").empty());
        EXPECT_TRUE(since_mark("scene").empty());
    }
    // Looks at all fourteen mirrors, so that one opened by mistake in another case is noticed too.
    // Passing 0, 0 matches no level and expects every mirror at 1.
    static void expect_mirrors(int open_case, int open_level) {
        for (int c = 1; c <= 7; ++c)
            for (int l = 2; l <= 3; ++l)
                EXPECT_EQ(*app::level_mirror(c, l), c == open_case && l == open_level ? app::kMirrorOpen : 1)
                    << c << " " << l;
    }
};

TEST_F(LevelSelectionTest, BuildsTheCasesTilesWithLocksOverLevelsTwoAndThree) {
    for (int c = 1; c <= 7; ++c) {
        SCOPED_TRACE(c);
        new_game();
        open(name(c));
        const level_selection* s = screen();
        const auto& children = s->getChildren();
        ASSERT_EQ(children.size(), 8u);
        // Child order is draw order: both locks come after the three tiles and so cover them.
        const engine::Node* order[] = {s->bg_sprite,     s->star_particles, s->level_tile[1], s->level_tile[2],
                                       s->level_tile[3], s->level_lock[2],  s->level_lock[3], s->home_btn};
        for (size_t i = 0; i < 8; ++i) EXPECT_EQ(children[i], order[i]) << i;
        for (int l = 1; l <= 3; ++l) {
            EXPECT_EQ(s->level_tile[l]->picture(), engine::formatString("case-%d-level-%d.png", c, l));
            EXPECT_FLOAT_EQ(s->level_tile[l]->getScaleX(), 0.8f);
        }
        EXPECT_EQ(s->level_tile[1]->getPosition(), Vec2(262.411835f, 528.762207f));
        EXPECT_EQ(s->level_tile[3]->getPosition(), Vec2(503.016052f, 229.254852f));
        // A closed lock sits exactly on its tile. Opening the level moves the lock away to the
        // parking place.
        for (int l = 2; l <= 3; ++l) EXPECT_EQ(s->level_lock[l]->getPosition(), s->level_tile[l]->getPosition());
        EXPECT_EQ(s->home_btn->getPosition(), Vec2(60, 720));
        EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 1.0f));
        EXPECT_EQ(s->className(), name(c));
    }
}

TEST_F(LevelSelectionTest, EveryBuildAsksForAFullScreenAdFirst) {
    for (int c = 1; c <= 7; ++c) {
        SCOPED_TRACE(c);
        new_game();
        // Opens the case in memory only, so that its tile on the case selection can be pressed
        // below. It has to follow new_game(), since a boot sets the mirrors back. Case 1 needs no
        // opening.
        if (c > 1) *app::case_mirror(c) = app::kMirrorOpen;
        get_rateus_item = 2;
        mark();
        open(name(c));
        EXPECT_TRUE(in_order(events_since_mark(), {"host showFullAd", "log Android full screen called", "log 6"}));
        // Each way in builds a new one that asks again: the case selection's tile, the back key.
        open("case_screen");
        press(layer<case_screen>()->case_tile[c]);
        ASSERT_EQ(scene_name(), name(c));
        run("back\nframes 1");
        press(layer<case_screen>()->case_tile[c]);
        // Counts from the boot of this round: one for the direct jump, one for the tile and one
        // for the tile again after the back key.
        EXPECT_EQ(count(events(), "host showFullAd"), 3u);
    }
}

TEST_F(LevelSelectionTest, FreshStoreOpensOnlyLevelOne) {
    for (int c = 1; c <= 7; ++c) {
        SCOPED_TRACE(c);
        new_game();
        open(name(c));
        // Lets the check in the frame timer run as well as the one in set-up; neither may open
        // anything.
        run("frames 1");
        EXPECT_FALSE(parked(screen()->level_lock[2]));
        EXPECT_FALSE(parked(screen()->level_lock[3]));
        expect_tile_silent(2);
        expect_tile_silent(3);
        expect_mirrors(0, 0);
        expect_tile_opens(c, 1);
    }
}

TEST_F(LevelSelectionTest, EachLevelKeyOpensExactlyItsOwnTileAtSetUp) {
    for (int c = 1; c <= 7; ++c) {
        for (int l = 2; l <= 3; ++l) {
            SCOPED_TRACE(testing::Message() << "case " << c << " level " << l);
            // Only one key is opened, level 3 even without level 2, to show that the locks do not
            // depend on each other.
            boot_with({{app::level_key(c, l), app::kLevelKeyOpen}});
            open(name(c));
            // The lock check runs before the set-up ends.
            EXPECT_TRUE(parked(screen()->level_lock[l]));
            // 5 - l is the other locked level: 3 for 2, and 2 for 3.
            EXPECT_FALSE(parked(screen()->level_lock[5 - l]));
            expect_mirrors(c, l);
            run("frames 3");
            EXPECT_FALSE(parked(screen()->level_lock[5 - l]));
            expect_tile_silent(5 - l);
            expect_tile_opens(c, l);
        }
    }
}

TEST_F(LevelSelectionTest, OnlyTheValueTwoOpensALevel) {
    // Takes in both neighbours of 2 and its negative, so a test for "at least 2" or "not 1" would
    // fail here.
    for (int value : {0, 1, 3, -2}) {
        SCOPED_TRACE(value);
        boot_with({{"case_6_levelno_2", value}, {"case_6_levelno_3", value}});
        open(name(6));
        run("frames 2");
        EXPECT_FALSE(parked(screen()->level_lock[2]));
        EXPECT_FALSE(parked(screen()->level_lock[3]));
        expect_mirrors(0, 0);
    }
}

TEST_F(LevelSelectionTest, MirrorWithoutItsKeyParksTheLockAndOpensTheTile) {
    boot();
    // Set after boot() and without touching the store, where the key is still 1.
    case2_level3_var = app::kMirrorOpen;
    open(name(2));
    run("frames 5");
    EXPECT_TRUE(parked(screen()->level_lock[3]));
    EXPECT_FALSE(parked(screen()->level_lock[2]));
    // The mirror is enough to open the tile but is not written back to the key, and the check does
    // not reset it from the closed key either.
    EXPECT_EQ(stored("case_2_levelno_3"), 1);
    EXPECT_EQ(case2_level3_var, app::kMirrorOpen);
    expect_tile_silent(2);
    expect_tile_opens(2, 3);
}

TEST_F(LevelSelectionTest, KeyOpenedWhileShownOpensAtTheNextFrame) {
    boot();
    open(name(4));
    run("frames 2");
    store({{"case_4_levelno_2", app::kLevelKeyOpen}});
    // Storing the key moves nothing by itself; the lock waits for the check in the next frame.
    EXPECT_FALSE(parked(screen()->level_lock[2]));
    run("frames 1");
    EXPECT_TRUE(parked(screen()->level_lock[2]));
    EXPECT_EQ(case4_level2_var, app::kMirrorOpen);
    EXPECT_EQ(case4_level3_var, 1);
}

struct LogRow {
    int case_no;
    int open_level;  // 0: none
    // Log lines written while the screen is built, including those of the lock check in set-up.
    std::vector<std::string> set_up;
    // Log lines of one later frame, from the lock check alone.
    std::vector<std::string> frame;
};

TEST_F(LevelSelectionTest, CaseOneAloneWritesItsDiagnosticLogs) {
    const std::string ad = "Android full screen called";
    // In case 1 every lock check logs "temp", and "temp1" follows only when level 2 is open; the
    // row with level 3 open adds nothing. Other cases log only the ad and "6", and nothing per
    // frame.
    const LogRow rows[] = {
        {1, 0, {"1", ad, "2", "3", "4", "5", "6", "temp"}, {"temp"}},
        {1, 2, {"1", ad, "2", "3", "4", "5", "6", "temp", "temp1"}, {"temp", "temp1"}},
        {1, 3, {"1", ad, "2", "3", "4", "5", "6", "temp"}, {"temp"}},
        {2, 2, {ad, "6"}, {}},
        {7, 0, {ad, "6"}, {}},
    };
    for (const LogRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "case " << row.case_no << " level " << row.open_level);
        new_game();
        if (row.open_level) store({{app::level_key(row.case_no, row.open_level), app::kLevelKeyOpen}});
        mark();
        open(name(row.case_no));
        EXPECT_EQ(since_mark("log"), row.set_up);
        // Marks again so that the set-up lines are not counted with the frame's.
        mark();
        run("frames 1");
        EXPECT_EQ(since_mark("log"), row.frame);
    }
}

TEST_F(LevelSelectionTest, HomeButtonAndBackKeyLeadToTheCaseSelection) {
    boot();
    open(name(3));
    mark();
    press(screen()->home_btn);
    EXPECT_EQ(since_mark("effect"), std::vector<std::string>{"gunsound.mp3"});
    EXPECT_EQ(scene_name(), "case_screen");

    // The home button has left the screen, so it is opened anew for the keys.
    open(name(3));
    mark();
    // These two key codes do not leave the screen. The back command does, and unlike the home
    // button it makes no sound.
    run("key 4\nkey 82\nframes 1");
    EXPECT_TRUE(since_mark("scene").empty());
    run("back\nframes 1");
    EXPECT_EQ(count(since_mark("log"), "You pressed back button"), 1u);
    EXPECT_TRUE(since_mark("effect").empty());
    EXPECT_EQ(since_mark("scene"), std::vector<std::string>{"case_screen"});
}

struct ShiftRow {
    float scale;
    float y;
    // Whether the touch, after any shift, should reach the home button and change the scene.
    bool hits;
};

TEST_F(LevelSelectionTest, TouchesAtOrBelowTheMiddleMoveDownByThirtyWhileScaled) {
    // A home button reaching down to y = 360: a touch at 384 moved by 30 misses it.
    const ShiftRow rows[] = {
        {1.0f, 384, true},  {1.2f, 384, false}, {1.2f, 385, true},
        {0.9f, 384, false}, {1.2f, 390, true},  {1.0f, 359, false},
    };
    for (const ShiftRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.scale << " at y " << row.y);
        // Starts over for each row, because a hit leaves the screen and the view scale would carry
        // on.
        new_game();
        engine::AssetCatalog::instance().setSize("home.png", {80, 720});
        open(name(5));
        view_scale(row.scale);
        mark();
        tap(Vec2(60, row.y));
        run("frames 1");
        EXPECT_EQ(since_mark("scene").size(), row.hits ? 1u : 0u);
        // The log shows the touch as it came in: at scale 1.2 a touch at 384 is logged as 384,
        // though the buttons are tested at 354.
        EXPECT_EQ(count(since_mark("log"), engine::formatString("x= 60.000000  y = %f", double(row.y))), 1u);
    }
}

}  // namespace
