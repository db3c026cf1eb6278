// The levels played from the first touch to their end panels: solved, failed on the
// wrong box, and where the end-panel buttons and the back key lead.
#include "play_fixture.h"

namespace {

using namespace playtest;

// The tests loop over levels inside one body, and each pass starts the game afresh and fetches the
// play area again, so a pointer from an earlier pass must not be kept.
class PlayOutcomeTest : public PlayTest {
protected:
    // A first run of the level played until the closed box is open and both boxes have slid in.
    play::playarea* box_opened(const Level& level) {
        // The finds and the opening touch go in as one script, run in order, because the closed
        // box can be opened only once the search is over. The play area is fetched after that and
        // is valid until the next scene change or restart.
        first_run_at(level.name);
        run(find_all(level) + open_box());
        return area();
    }
};

// Follows each level through the 10 s after its solving outcome in two steps. At 2 s the puzzle
// has been cleared away; by 10 s the progress is stored and the end panel stands at full scale.
TEST_F(PlayOutcomeTest, SolvingWritesTheNextLockAndItSurvivesARestart) {
    for (const Level& level : kLevels) {
        SCOPED_TRACE(level.name);
        first_run_at(level.name);
        run(play_to_outcome(level, true));
        // The timings below count from this frame, so it must be read before any further wait. At
        // 60 frames a second, 2 s is 120 frames and 7 s is 420.
        const long decided = frame();
        // Earlier events, including those of the first run and the search, stay out of the counts
        // below, which is what makes an exact count of store writes possible.
        mark();
        run("wait 2");
        play::playarea* a = area();
        ASSERT_NE(a, nullptr);
        // The jail sequence clears the puzzle away.
        for (int k = 1; k <= a->content().piece_count(); ++k) {
            EXPECT_EQ(pos(a->paper_slot[k]), engine::Vec2(2000, 2000)) << k;
            // Placing a piece made its slot visible, and parking the slot far off screen does not
            // undo that. Only levels marked jail_hides_slots hide it as well, so position and
            // visibility are checked apart.
            EXPECT_EQ(a->paper_slot[k]->isVisible(), !level.jail_hides_slots) << k;
        }
        if (level.backdrop) {
            EXPECT_EQ(pos(a->puzzle_backdrop), engine::Vec2(2000, 2000));
        }
        run("wait 8");
        const auto after = events_since_mark();
        EXPECT_EQ(frame_from("host AppLovin_FullAd", decided), decided + 120) << "jail sequence 2 s after the outcome";
        EXPECT_EQ(count(after, "host AppLovin_FullAd"), 1u);
        size_t writes = 0, flushes = 0;
        // Matches the start of the event text whatever key follows, so a write to an unrelated key
        // raises the count too and fails the check for a single write.
        for (const auto& e : after) writes += e.rfind("store set", 0) == 0 ? 1 : 0;
        flushes = count(after, "store flush");
        // A null key marks a level with no next lock to open. Both branches still check the
        // counts, so such a level has to stay silent in the store.
        if (level.solve_key) {
            const std::string key_line =
                "store set " + std::string(level.solve_key) + " " + std::to_string(level.solve_value);
            // The order matters as well as the presence: the full-screen ad comes first, at frame
            // 120, then the key is set at frame 420, and the flush must follow the set to cover
            // it.
            EXPECT_TRUE(in_order(after, {"host AppLovin_FullAd", key_line, "store flush"}));
            EXPECT_EQ(frame_from(key_line, decided), decided + 420) << "progress 7 s after the outcome";
            EXPECT_EQ(writes, 1u) << "no other key changes";
            EXPECT_EQ(flushes, 1u);
            // The mirror is the value held in memory, checked separately from the store event
            // because one could change without the other.
            EXPECT_EQ(*level.mirror, app::kMirrorOpen);
        } else {
            EXPECT_EQ(writes, 0u) << "the last level stores nothing";
            EXPECT_EQ(flushes, 0u);
        }

        EXPECT_EQ(a->complete_popup->getScaleX(), 1.0f);
        EXPECT_EQ(a->level_btn->getScaleX(), 1.0f);
        EXPECT_EQ(a->home_btn->getScaleX(), 1.0f);
        // Home and replay share one place, so just one of the two may be scaled up; after an
        // outcome reached by choosing a box, that is home.
        EXPECT_EQ(a->replay_btn->getScaleX(), 0.0f);
        EXPECT_EQ(a->fail_popup->getScaleX(), 0.0f);
        EXPECT_EQ(pos(a->jail_sprite), engine::Vec2(2000, 2000));

        mark();
        // The touch only asks for the new scene; the extra frame shows it. The play area is gone
        // after that, so nothing below may use the old pointer.
        run("tap 400 300\nframes 1");
        EXPECT_TRUE(
            in_order(events_since_mark(), {"effect click.mp3", std::string("scene ") + level.level_btn_screen}));

        if (!level.solve_key) continue;
        boot();  // the game started again on the same store
        EXPECT_EQ(stored(level.solve_key), level.solve_value);
    }
}

// Fails each level on the wrong box and watches it for 14 s in all. That reaches well past frame
// 420, when a solved level would have stored its progress, so the silence of the store means
// something.
TEST_F(PlayOutcomeTest, WrongBoxFailsTwoSecondsLaterAndStoresNothing) {
    for (const Level& level : kLevels) {
        SCOPED_TRACE(level.name);
        first_run_at(level.name);
        // The baseline is taken before play, since a first run need not start from zero. The 0 for
        // a level without a key is never compared, because the loop moves on before the last
        // check.
        const int before = level.solve_key ? stored(level.solve_key) : 0;
        run(play_to_outcome(level, false));
        const long decided = frame();
        mark();
        run("wait 2");
        play::playarea* a = area();
        EXPECT_EQ(pos(a->fail_box), engine::Vec2(2000, 2000));
        // In a small level the failed end parks the unchosen solving box too. In a large one its
        // position is not checked here.
        if (!level.large) {
            EXPECT_EQ(pos(a->solve_box), engine::Vec2(2000, 2000));
        }
        for (int k = 1; k <= a->content().piece_count(); ++k)
            EXPECT_EQ(pos(a->paper_slot[k]), engine::Vec2(2000, 2000));
        if (level.backdrop) {
            EXPECT_EQ(pos(a->puzzle_backdrop), engine::Vec2(2000, 2000)) << "the failed end parks the backdrop";
        }
        run("wait 2");
        EXPECT_EQ(a->fail_popup->getScaleX(), 1.0f);
        EXPECT_EQ(a->level_btn->getScaleX(), 1.0f);
        EXPECT_EQ(a->home_btn->getScaleX(), 1.0f);
        EXPECT_EQ(a->replay_btn->getScaleX(), 0.0f);
        run("wait 10");
        const auto after = events_since_mark();
        // The prefix takes in sets and flushes alike, so a bare flush with no changed key would
        // also fail.
        for (const auto& e : after) EXPECT_NE(e.rfind("store", 0), 0u) << e;
        EXPECT_EQ(count(after, "host AppLovin_FullAd"), 0u);
        // A result of -1 means no such event was found from the deciding frame onward.
        EXPECT_EQ(frame_from("host AppLovin_FullAd", decided), -1);
        if (!level.solve_key) continue;
        // Starting again on the same store compares what was really kept, not just what the event
        // log showed.
        boot();
        EXPECT_EQ(stored(level.solve_key), before);
    }
}

// Traces the backdrop through three moments: off screen at x = 2000 at the start, still there once
// the closed box is open, and at x = 800 after the solving choice. The height stays 384
// throughout.
TEST_F(PlayOutcomeTest, BackdropComesWithTheChoice) {
    for (const Level& level : kLevels) {
        SCOPED_TRACE(level.name);
        first_run_at(level.name);
        play::playarea* a = area();
        if (!level.backdrop) {
            EXPECT_EQ(a->puzzle_backdrop, nullptr);
            // Without a backdrop the pointer is null, so the position checks below must not be
            // reached.
            continue;
        }
        ASSERT_NE(a->puzzle_backdrop, nullptr);
        EXPECT_EQ(a->puzzle_backdrop->displayName(), level.backdrop);
        EXPECT_EQ(pos(a->puzzle_backdrop), engine::Vec2(2000, 384));
        run(find_all(level) + open_box());
        EXPECT_EQ(pos(a->puzzle_backdrop), engine::Vec2(2000, 384)) << "not with the closed box";
        run(choose(level, true));
        EXPECT_EQ(pos(a->puzzle_backdrop), engine::Vec2(800, 384));
    }
}

// Where the boxes stand after the slides and after each choice, as each level's content says.
struct BoxPlaces {
    // Refers to the row in the level table and does not copy it, so the table has to outlive the
    // case.
    const Level& level;
    engine::Vec2 fail_slid, solve_slid;
    // In both pairs the chosen box comes first, so the order of failing and solving box flips
    // between this line and the next. Swapping two columns still compiles but checks the wrong
    // box.
    engine::Vec2 fail_after_fail, solve_after_fail;
    engine::Vec2 solve_after_solve, fail_after_solve;
};

TEST_F(PlayOutcomeTest, BoxesStandWhereTheLevelSays) {
    // Read case1_level2 as an example: the failing box slides to x = 800 and the solving box to
    // 250. Choosing the failing box moves it to 250 and sends the other to -2000; choosing the
    // solving box leaves it at 250 and sends the failing one to 2000.
    const BoxPlaces cases[] = {
        {level_row("case1_level1_playarea"), {250, 384}, {800, 384}, {250, 384}, {2000, 384}, {250, 384}, {2000, 384}},
        {level_row("case1_level2_playarea"), {800, 384}, {250, 384}, {250, 384}, {-2000, 384}, {250, 384}, {2000, 384}},
        {level_row("case1_level3_playarea"), {250, 384}, {800, 384}, {250, 384}, {2000, 384}, {250, 384}, {2000, 384}},
        {level_row("case2_level1_playarea"), {800, 384}, {250, 384}, {800, 384}, {-2000, 384}, {250, 384}, {2000, 384}},
        {level_row("case2_level2_playarea"), {250, 384}, {800, 384}, {250, 384}, {2000, 384}, {250, 384}, {2000, 384}},
        {level_row("case2_level3_playarea"), {800, 384}, {250, 384}, {800, 384}, {2000, 384}, {250, 384}, {2000, 384}},
        {level_row("case3_level1_playarea"), {250, 384}, {800, 384}, {250, 384}, {2000, 384}, {250, 384}, {2000, 384}},
        {level_row("case3_level2_playarea"), {800, 384}, {250, 384}, {800, 384}, {2000, 384}, {250, 384}, {2000, 384}},
        {level_row("case3_level3_playarea"), {250, 384}, {800, 384}, {250, 384}, {2000, 384}, {250, 384}, {2000, 384}},
        {level_row("case4_level1_playarea"), {800, 384}, {250, 384}, {250, 384}, {-2000, 384}, {250, 384}, {2000, 384}},
        {level_row("case4_level2_playarea"), {250, 384}, {800, 384}, {250, 384}, {2000, 384}, {250, 384}, {2000, 384}},
        {level_row("case4_level3_playarea"), {800, 384}, {250, 384}, {250, 384}, {-2000, 384}, {250, 384}, {2000, 384}},
        {level_row("case5_level1_playarea"), {250, 384}, {800, 384}, {250, 384}, {2000, 384}, {250, 384}, {2000, 384}},
        {level_row("case5_level2_playarea"), {800, 384}, {250, 384}, {800, 384}, {-2000, 384}, {250, 384}, {2000, 384}},
        {level_row("case5_level3_playarea"), {800, 384}, {250, 384}, {250, 384}, {-2000, 384}, {250, 384}, {2000, 384}},
        {level_row("case6_level1_playarea"), {250, 384}, {800, 384}, {250, 384}, {2000, 384}, {250, 384}, {2000, 384}},
        {level_row("case6_level2_playarea"), {250, 384}, {800, 384}, {250, 384}, {2000, 384}, {250, 384}, {2000, 384}},
        {level_row("case6_level3_playarea"), {800, 384}, {250, 384}, {800, 384}, {-2000, 384}, {250, 384}, {2000, 384}},
        {level_row("case7_level1_playarea"), {250, 384}, {800, 384}, {250, 384}, {2000, 384}, {250, 384}, {2000, 384}},
        {level_row("case7_level2_playarea"), {800, 384}, {250, 384}, {800, 384}, {2000, 384}, {250, 384}, {2000, 384}},
        {level_row("case7_level3_playarea"), {250, 384}, {800, 384}, {250, 384}, {2000, 384}, {250, 384}, {2000, 384}},
    };
    for (const BoxPlaces& c : cases) {
        // Each level is played twice from a fresh start, because one choice already moves both
        // boxes and would spoil the starting places for the other.
        for (bool solving : {false, true}) {
            SCOPED_TRACE(std::string(c.level.name) + (solving ? " solving" : " failing"));
            play::playarea* a = box_opened(c.level);
            EXPECT_EQ(pos(a->fail_box), c.fail_slid);
            EXPECT_EQ(pos(a->solve_box), c.solve_slid);
            run(choose(c.level, solving));
            // These places hold only just after the choice. The sequences that follow an outcome
            // move the boxes again, so no wait may be put in between.
            EXPECT_EQ(pos(a->fail_box), solving ? c.fail_after_solve : c.fail_after_fail);
            EXPECT_EQ(pos(a->solve_box), solving ? c.solve_after_solve : c.solve_after_fail);
            if (!solving) continue;
            run("wait 2");  // the jail sequence puts the solving box under the jail
            // In a small level the choice alone is the outcome, so after 2 s the box has gone from
            // x = 250 to 800. A large level still has its pieces to place, so its sequence has not
            // begun.
            if (!c.level.large) {
                EXPECT_EQ(pos(a->solve_box), engine::Vec2(800, 384));
            }
        }
    }
}

// Where either choice lays out a level's puzzle, and how its pieces go home: let go on its slot
// a piece stays unplaced until a touch begins on it; the last placement hides the pieces and
// sets the done mark on the piece the level names.
struct PuzzleLayout {
    const Level& level;
    // Both lists count from 0 while the play area's piece, slot and state arrays are read from 1,
    // so piece k is entry k - 1 here. The two lists must be equally long.
    std::vector<play::place> starts, slots;
    // A piece number counted from 1, not an index into the lists above.
    int done_mark;
};

// Either choice must lay out the same puzzle and finish it the same way, so every row runs once
// with each box and differs only in which box state is read.
TEST_F(PlayOutcomeTest, PuzzleLiesWhereTheLevelSays) {
    const PuzzleLayout cases[] = {
        {level_row("case1_level1_playarea"),
         {{580, 560}, {580, 460}, {814.503662, 623.60614}, {947.285156, 392.985504}, {830.477295, 215.277863}},
         {{773.570923, 327.093933},
          {812.506897, 350.056183},
          {749.610352, 351.054504},
          {813.505249, 424.932953},
          {741.623535, 423.934631}},
         4},
        {level_row("case1_level2_playarea"),
         {{580, 560}, {580, 460}, {814.503662, 623.60614}, {947.285156, 392.985504}},
         {{830.477295, 476.847565}, {744.618591, 476.847565}, {740.625183, 396.978973}, {836.467529, 396.978973}},
         1},
        {level_row("case2_level2_playarea"),
         {{580, 560}, {580, 460}, {814.503662, 623.606140}, {947.285156, 392.985504}},
         {{716.664612, 337.077484}, {726.648132, 320.105438}, {777.564331, 359.041382}, {856.434631, 294.148132}},
         4},
        {level_row("case4_level1_playarea"),
         {{580, 560}, {580, 460}, {814.503662, 623.60614}, {947.285156, 392.985504}, {830.477295, 215.277863}},
         {{755.600525, 466.863983},
          {812.506897, 469.859039},
          {739.62677, 392.985504},
          {807.515137, 404.96582},
          {791.541382, 373.018372}},
         4},
        {level_row("case4_level3_playarea"),
         {{580, 560}, {580, 460}, {814.503662, 623.60614}, {947.285156, 392.985504}},
         {{678.72699, 439.908356}, {773.570923, 426.929688}, {791.541382, 369.024963}, {699.692505, 373.018372}},
         1},
        {level_row("case5_level1_playarea"),
         {{580, 560}, {580, 460}, {814.503662, 623.60614}, {947.285156, 392.985504}},
         {{749.610352, 384.000305}, {775.567688, 436.913239}, {851.442871, 411.954315}, {812.506897, 337.077484}},
         4},
        {level_row("case5_level3_playarea"),
         {{580, 560}, {580, 460}, {814.503662, 623.60614}, {947.285156, 392.985504}},
         {{771.574219, 350.056183}, {791.541382, 402.969116}, {899.363953, 354.049591}, {877.400208, 384.998657}},
         1},
        {level_row("case6_level2_playarea"),
         {{580, 560}, {580, 460}, {814.503662, 623.606140}, {947.285156, 392.985504}, {700.285156, 392.985504}},
         {{841.459290, 402.969116},
          {801.524902, 332.085724},
          {795.534851, 335.080780},
          {807.515137, 409.957581},
          {765.584106, 427.928040}},
         1},
        {level_row("case7_level1_playarea"),
         {{580, 560}, {580, 460}, {814.503662, 623.60614}, {947.285156, 392.985504}},
         {{867.416626, 361.038086}, {717.662903, 445.898468}, {786.549561, 446.896851}, {807.515137, 405.964172}},
         1},
    };
    // Narrows the level's numbers to float before the exact comparisons, so that expected and
    // actual positions are rounded alike.
    const auto vec = [](play::place p) { return engine::Vec2(float(p.x), float(p.y)); };
    for (const PuzzleLayout& c : cases) {
        for (bool solving : {true, false}) {
            SCOPED_TRACE(std::string(c.level.name) + (solving ? " solving" : " failing"));
            play::playarea* a = box_opened(c.level);
            const int n = int(c.starts.size());
            // Has to stop the test on a mismatch, since the loops below use n to index both the
            // lists and the play area's arrays.
            ASSERT_EQ(a->content().piece_count(), n);
            for (int k = 1; k <= n; ++k) EXPECT_EQ(pos(a->paper_piece[k]), engine::Vec2(2000, 2000)) << k;
            run(choose(c.level, solving));
            for (int k = 1; k <= n; ++k) {
                EXPECT_EQ(pos(a->paper_piece[k]), vec(c.starts[k - 1])) << k;
                EXPECT_EQ(pos(a->paper_slot[k]), vec(c.slots[k - 1])) << k;
                EXPECT_FALSE(a->paper_slot[k]->isVisible()) << k;
            }
            // Each piece is fully placed before the next is dragged, so no loose piece lies around
            // a neighbouring slot when the next touch begins. The slots can be close: in
            // case1_level1 slots 1 and 2 are about 45 apart.
            for (int k = 1; k <= n; ++k) {
                const play::place from = c.starts[k - 1], to = c.slots[k - 1];
                run(at("down", from) + at("move", to) + at("up", to));
                EXPECT_EQ(a->paper_state[k], play::kPaperLoose) << k;
                // A tolerance is needed here, unlike for the laid-out places above, because this
                // position results from a scripted drag and not straight from the level's numbers.
                EXPECT_NEAR(pos(a->paper_piece[k]).x, to.x, 1e-3) << "let go where the touch ended: " << k;
                EXPECT_NEAR(pos(a->paper_piece[k]).y, to.y, 1e-3) << k;
                // This holds for the last piece too: let go on its slot but not yet touched again,
                // it must not complete the puzzle.
                EXPECT_EQ(solving ? a->solve_box_state : a->fail_box_state, play::kBoxChosen)
                    << "not complete before piece " << k;
                // The second touch settles the piece: the slot is shown in its place and the loose
                // piece is parked off screen.
                run(tap(to));
                EXPECT_TRUE(a->paper_slot[k]->isVisible()) << k;
                EXPECT_EQ(pos(a->paper_piece[k]), engine::Vec2(2000, 2000)) << k;
            }
            for (int k = 1; k <= n; ++k) {
                // The mark does not depend on which piece went home last. In case1_level1 piece 5
                // is placed last, yet piece 4 carries the done mark and the other four stay merely
                // placed.
                EXPECT_EQ(a->paper_state[k], k == c.done_mark ? play::kPaperDoneMark : play::kPaperPlaced) << k;
                EXPECT_FALSE(a->paper_piece[k]->isVisible()) << k;
            }
            EXPECT_EQ(solving ? a->solve_box_state : a->fail_box_state, play::kBoxPuzzleDone);
        }
    }
}

TEST_F(PlayOutcomeTest, BackKeyLeadsWhereTheLevelSays) {
    for (const Level& level : kLevels) {
        SCOPED_TRACE(level.name);
        first_run_at(level.name);
        mark();
        // The other key is pressed first and must be ignored; had it counted as the back key, the
        // log line would appear twice and the count of 1 below would fail.
        run("key 5\nframes 1\nback\nframes 1");
        const auto after = events_since_mark();
        EXPECT_EQ(count(after, "log You pressed back button"), 1u);
        // A null screen means the level stays open, so the scene's name is checked in place of a
        // scene change.
        if (level.back_key_screen) {
            EXPECT_TRUE(
                in_order(after, {"log You pressed back button", std::string("scene ") + level.back_key_screen}));
        } else {
            EXPECT_EQ(scene_name(), level.name) << "the back key only logs";
        }
        for (const auto& e : after) EXPECT_NE(e.rfind("effect", 0), 0u) << "no sound: " << e;
    }
}

// Home and replay share (600, 300); at scale 0 they are hit only there, and are live all along.
TEST_F(PlayOutcomeTest, TouchOnTheSharedButtonPlaceDuringTheSearch) {
    // One touch fires several buttons in turn and the last request wins. The large level tests
    // home, then replay, and ends on a fresh copy of itself; the small one tests home once more
    // and ends on the home screen.
    struct Case {
        const Level& level;
        std::vector<std::string> effects;
        std::string shown;
    } cases[] = {
        {playtest::kLarge, {"effect gunsound.mp3", "effect click.mp3"}, "scene case1_level1_playarea"},
        {playtest::kSmall, {"effect gunsound.mp3", "effect click.mp3", "effect click.mp3"}, "scene HelloWorld"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level.name);
        first_run_at(c.level.name);
        mark();
        run("tap 600 300\nframes 1");
        const auto after = events_since_mark();
        EXPECT_TRUE(in_order(after, c.effects));
        // One entry in the list is the gunshot, so the rest are clicks: 2 - 1 = 1 for the large
        // level and 3 - 1 = 2 for the small one.
        EXPECT_EQ(count(after, "effect click.mp3"), c.effects.size() - 1);
        EXPECT_EQ(count(after, c.shown), 1u);
        // Adding up both possible screens proves that the overridden request never reached the
        // display, not merely that the right one did.
        EXPECT_EQ(count(after, "scene HelloWorld") + count(after, "scene " + std::string(c.level.name)), 1u);
    }
}

TEST_F(PlayOutcomeTest, HomeButtonOfTheEndPanel) {
    struct Case {
        const Level& level;
        // One fewer than in the shared-place test above, because replay is not hit here and its
        // click is missing: 0 against 1 for the large level, 1 against 2 for the small.
        size_t clicks;  // a small level tests its home button twice
    } cases[] = {{playtest::kLarge, 0}, {playtest::kSmall, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level.name);
        first_run_at(c.level.name);
        run(play_to_outcome(c.level, true) + "wait 10");
        mark();
        // Touches 20 to the right of the shared centre on purpose. Home is at full scale and takes
        // it, while replay, still at scale 0, can be hit only at (600, 300) exactly.
        run("tap 620 300\nframes 1");
        const auto after = events_since_mark();
        EXPECT_TRUE(in_order(after, {"effect gunsound.mp3", "scene HelloWorld"}));
        EXPECT_EQ(count(after, "effect click.mp3"), c.clicks);
        EXPECT_EQ(count(after, "scene HelloWorld"), 1u);
    }
}

// Nothing in the game registers it; called, it ends the game at the next frame.
TEST_F(PlayOutcomeTest, CloseMenuCallbackEndsTheGame) {
    first_run_at(kSmall.name);
    area()->close_menu(nullptr);
    // Set after the call but before the frame that carries it out, so the first loop stop falls
    // inside the counted events.
    mark();
    run("frames 1");
    EXPECT_EQ(scene(), nullptr);
    // Taken once the game has ended; from here the frame counter must stand still, even though the
    // next script asks for five more frames.
    const long ended_at = engine::SceneManager::instance().frames();
    // Going to the background brings the second loop stop, and coming back must not start frames
    // again. The tap aims at a place that would sound the gunshot in a running level.
    run("tap 600 300\nbackground\nforeground\nframes 5");
    EXPECT_EQ(engine::SceneManager::instance().frames(), ended_at) << "no frame after the end";
    const auto after = events_since_mark();
    EXPECT_EQ(count(after, "loop stop"), 2u) << "the end, then the host's own stop";
    EXPECT_EQ(count(after, "effect gunsound.mp3"), 0u) << "no scene takes the touch";
}

}  // namespace
