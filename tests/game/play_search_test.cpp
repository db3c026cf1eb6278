// The hidden-object search: finds, misses, the panel's second page, the score failure and the
// time-out, and the touch correction of a scaled view.
#include "play_fixture.h"

namespace {

using engine::Vec2;
using namespace playtest;

// Adds nothing to PlayTest. The tests start a level with first_run_at, play script text through
// run, then read the play area's own fields. mark() sets the point from which events_since_mark()
// reports.
class PlaySearchTest : public PlayTest {};

TEST_F(PlaySearchTest, FindScoresAndTheObjectFliesToItsIcon) {
    first_run_at(playtest::kLarge.name);
    play::playarea* a = area();
    // Read before the touch, because it is the target that the flight is measured against one
    // second later.
    const Vec2 icon = pos(a->panel_obj[1]);
    const play::place o1 = playtest::object_place(playtest::kLarge.content, 1);
    mark();
    run(tap(o1));
    EXPECT_TRUE(in_order(events_since_mark(), {"effect buttontap.mp3", touch_log(o1.x, o1.y)}));
    // The score field changes with the touch itself. The label in the panel is checked only after
    // one more frame.
    EXPECT_EQ(a->score, 10);
    EXPECT_EQ(a->obj_found[1], play::kObjFound);
    EXPECT_EQ(a->score_fly_lbl->getString(), "+10");
    EXPECT_EQ(a->score_fly_lbl->getColor(), (engine::Color3B{255, 255, 0}));
    ASSERT_NE(a->find_particle, nullptr);
    EXPECT_EQ(a->find_particle->displayName(), "Tool_Completion.plist");
    run("frames 1");
    EXPECT_EQ(a->score_lbl->getString(), "10");
    // The times count from the tap at 60 frames a second: 1 + 35 = 36 frames is 0.6 s, and the
    // later steps reach 60, 66 and 72 frames.
    run("frames 35");  // 0.6 s
    EXPECT_EQ(a->touch_ready, 1);
    EXPECT_EQ(a->panel_obj[1]->getOpacity(), 80);
    run("frames 24");  // 1.0 s: resting on its icon
    EXPECT_EQ(pos(a->obj[1]), icon);
    EXPECT_TRUE(a->obj[1]->isVisible());
    run("frames 6");  // 1.1 s
    EXPECT_FALSE(a->obj[1]->isVisible());
    run("frames 6");  // 1.2 s
    // The object is hidden first and moved away 0.1 s later, 1000 units above its icon and so off
    // the 768-unit-high screen.
    EXPECT_EQ(pos(a->obj[1]), Vec2(icon.x, icon.y + 1000));
}

TEST_F(PlaySearchTest, WhichTouchesMissOnPageOne) {
    struct Case {
        const char* what;
        play::place where;
        // The total after one touch: 10 for a find, -5 for a miss, 0 for a touch that counts as
        // neither.
        int score;
    } cases[] = {
        {"outside panel and objects", playtest::kMissSpot, -5},
        {"inside the panel", playtest::kPanelSpot, 0},
        {"object 6 while page 1 shows", playtest::object_place(playtest::kLarge.content, 6), -5},
        {"object 2", playtest::object_place(playtest::kLarge.content, 2), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts its level anew, since the expected score is a total and not a
        // difference.
        first_run_at(playtest::kLarge.name);
        run(tap(c.where) + "frames 1");
        EXPECT_EQ(area()->score, c.score);
        if (c.score < 0) {
            EXPECT_EQ(area()->score_fly_lbl->getString(), "-5");
            EXPECT_EQ(area()->score_fly_lbl->getColor(), (engine::Color3B{255, 0, 0}));
        }
    }
}

TEST_F(PlaySearchTest, TouchesWhileBusyAfterAFindNeitherFindNorMiss) {
    first_run_at(playtest::kLarge.name);
    // Ten frames after the find is well before frame 36, where the first test sees touch_ready
    // back at 1. Were the two touches taken, object 2 would add 10 and the miss would cost 5.
    run(tap(playtest::object_place(playtest::kLarge.content, 1)) + "frames 10" + "\n" +
        tap(playtest::object_place(playtest::kLarge.content, 2)) + tap(playtest::kMissSpot) + "frames 1");
    EXPECT_EQ(area()->score, 10);
    EXPECT_EQ(area()->obj_found[2], 0);
}

TEST_F(PlaySearchTest, ObjectStillInFlightIsFoundAgainAndScoresAgain) {
    first_run_at(playtest::kLarge.name);
    // 0.7 s falls between 0.6 s, when touches count again, and 1.0 s, when the object rests on its
    // icon, so it is caught in mid-air.
    run(tap(playtest::object_place(playtest::kLarge.content, 1)) + "wait 0.7");
    const Vec2 flying = pos(area()->obj[1]);
    mark();
    // No frame runs between reading the position and this tap, so the object is still exactly
    // there.
    run(playtest::at("tap", {flying.x, flying.y}));
    EXPECT_EQ(count(events_since_mark(), "effect buttontap.mp3"), 1u);
    EXPECT_EQ(area()->score, 20);
}

TEST_F(PlaySearchTest, PanelTurnsWithinOneSecondOfTheFifthFind) {
    // The turn comes 1 s after the first page-1 touch since the last turn check, which may be
    // an earlier touch than the fifth find.
    struct Case {
        const char* before_fifth;
        // Frames from the fifth find to the turn. In the second case a touch starts the second
        // early and 54 frames pass before the find, which leaves 60 - 54 = 6.
        int frames_to_turn;
    } cases[] = {{"", 60}, {"tap 512 100\nframes 54\n", 6}};
    for (const Level& level : kLevels) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(level.name) + " after \"" + c.before_fifth + "\"");
            first_run_at(level.name);
            // Two seconds outlast any turn check the first four finds started, so none is pending
            // when the case's own touches begin.
            run(playtest::find(level, 1, 4) + "wait 2");
            play::playarea* a = area();
            EXPECT_EQ(a->panel_page, 0) << "four of five found: no turn";
            run(c.before_fifth + tap(playtest::object_place(level.content, 5)));
            int turned = 0;
            // Goes one frame at a time to catch the exact frame of the turn. If no turn comes
            // within 60 frames, turned stays 0 and matches neither case.
            for (int f = 1; f <= 60 && !turned; ++f) {
                run("frames 1");
                if (a->panel_page == 1) turned = f;
            }
            EXPECT_EQ(turned, c.frames_to_turn);
            // Entry 1 also carries the state of the whole search: the page turn overwrites object
            // 1's found mark, and the end of the search overwrites it again with kSearchOver.
            EXPECT_EQ(a->obj_found[1], play::kPageTurned);
            EXPECT_EQ(pos(a->panel_obj[6]), Vec2(362.24762f, 704.473083f));
            EXPECT_EQ(pos(a->panel_obj[10]), Vec2(696.697449f, 701.478027f));
            // Icons of the page that is not showing keep their x and wait at y 1000, above the top
            // edge.
            EXPECT_EQ(pos(a->panel_obj[1]), Vec2(229.466049f, 1000));
            EXPECT_EQ(pos(a->panel_obj[5]), Vec2(788.546326f, 1000));
            EXPECT_EQ(count(events(), "host AppLovin_FullAd"), level.ad_at_panel_turn ? 1u : 0u);
        }
    }
}

// Touched where the level's rules place them (its own places, else its variant's shared set),
// all ten objects are found: the search ends with 100 points and not one miss.
TEST_F(PlaySearchTest, EveryObjectIsFoundWhereTheLevelPlacesIt) {
    for (const Level& level : kLevels) {
        SCOPED_TRACE(level.name);
        const play::object_places& shared = level.large ? play::kLargeObjPlaces : play::kSmallObjPlaces;
        // A level's own place wins over the shared one. Objects count from 1 and the shared array
        // from 0, so object 1 reads shared[0].
        auto place_of = [&](int k) {
            for (const OwnPlace& own : level.own_places)
                if (own.k == k) return own.at;
            return shared[k - 1];
        };
        first_run_at(level.name);
        play::playarea* a = area();
        std::string script;
        for (int k = 1; k <= 10; ++k) {
            const play::place p = place_of(k);
            EXPECT_EQ(pos(a->obj[k]), Vec2(float(p.x), float(p.y))) << k;
            // 0.7 s lets touches count again after a find. The fifth needs 1.1 s because the panel
            // turns up to 1 s later, and object 6 touched before that would be a miss.
            script += tap(p) + (k == 5 ? "wait 1.1\n" : "wait 0.7\n");
        }
        run(script + "wait 4");
        // Starts at 2 because entry 1 no longer says whether object 1 was found.
        for (int k = 2; k <= 10; ++k) EXPECT_EQ(a->obj_found[k], play::kObjFound) << k;
        EXPECT_EQ(a->obj_found[1], play::kSearchOver) << "the search is over";
        // Ten finds at 10 points each; a single miss would leave 95.
        EXPECT_EQ(a->score, 100);
    }
}

TEST_F(PlaySearchTest, PanelIconsKeepTheLevelsScaleOnBothPages) {
    for (const Level& level : kLevels) {
        SCOPED_TRACE(level.name);
        first_run_at(level.name);
        play::playarea* a = area();
        EXPECT_EQ(a->panel_obj[1]->getScaleX(), level.icon_scale);
        run(playtest::find(level, 1, 5) + "wait 0.4");
        // Stops here if the panel has not turned, as the scales below would then say nothing about
        // the second page.
        ASSERT_EQ(a->panel_page, 1);
        for (int k = 1; k <= 10; ++k) EXPECT_EQ(a->panel_obj[k]->getScaleY(), level.icon_scale) << k;
        EXPECT_EQ(a->obj[1]->getScaleX(), 1.0f) << "a found object flies at its own scale";
    }
}

TEST_F(PlaySearchTest, SecondPageMissesStopAfterTheFirstMissOnceAllAreFound) {
    // The first touch of the evidence phase is that miss: it opens the box and costs 5.
    for (const Level& level : {playtest::kLarge, playtest::kSmall}) {
        SCOPED_TRACE(level.name);
        first_run_at(level.name);
        run(playtest::find_all(level));
        EXPECT_EQ(area()->score, 100);
        mark();
        run(playtest::open_box() + tap(playtest::kMissSpot) + "frames 1");
        // Opening the box takes 100 to 95. The miss after it is free, or the score would be 90.
        EXPECT_EQ(area()->score, 95);
        EXPECT_EQ(area()->miss_penalty, 2);
        EXPECT_EQ(area()->closed_box_state, play::kClosedBoxOpened);
    }
}

TEST_F(PlaySearchTest, ScoreBelowMinusThirtyFailsAtOnceWithoutAnAd) {
    for (const Level& level : kLevels) {
        SCOPED_TRACE(level.name);
        first_run_at(level.name);
        std::string six_misses;
        // Misses do not block the touches after them, so six in a row with no frames between all
        // count: 6 * -5 = -30.
        for (int i = 0; i < 6; ++i) six_misses += tap(playtest::kMissSpot);
        run(six_misses + "frames 1");
        play::playarea* a = area();
        EXPECT_EQ(a->score_lbl->getString(), "-30");
        EXPECT_EQ(a->fail_popup->getScaleX(), 0.0f) << "-30 itself does not fail";
        mark();
        // The seventh miss brings -35, the first total below the limit of -30.
        run(tap(playtest::kMissSpot) + "frames 1");
        EXPECT_EQ(a->score, -35);
        EXPECT_EQ(pos(a->dim_bg), Vec2(512, 384));
        // Nodes are taken off screen by moving them to (2000, 2000), outside the 1024 by 768
        // design area.
        EXPECT_EQ(pos(a->score_lbl), Vec2(2000, 2000)) << "score labels parked in both variants";
        EXPECT_EQ(pos(a->panel), Vec2(2000, 2000));
        EXPECT_EQ(pos(a->hint_count_label()), Vec2(2000, 2000));
        // Kept to compare after three seconds, in which a running countdown would have changed its
        // text.
        const std::string timer = a->timer_lbl->getString();
        run("wait 3");
        EXPECT_EQ(a->timer_lbl->getString(), timer) << "countdown stopped";
        EXPECT_EQ(a->score_lbl->getString(), "-30") << "keeps its last text";
        if (level.score_failure_repeats) {
            // Restarted on every frame, each new scale-in from where the last one stands.
            EXPECT_GT(a->fail_popup->getNumberOfRunningActions(), 0);
            EXPECT_GT(a->level_btn->getNumberOfRunningActions(), 0);
        } else {
            EXPECT_EQ(a->fail_popup->getScaleX(), 1.0f);
            EXPECT_EQ(a->level_btn->getScaleX(), 1.0f);
            EXPECT_EQ(a->replay_btn->getScaleX(), 1.0f);
            EXPECT_EQ(a->fail_popup->getNumberOfRunningActions(), 0) << "shown once, not restarted every frame";
        }
        EXPECT_EQ(a->home_btn->getScaleX(), 0.0f);
        const auto after = events_since_mark();
        EXPECT_EQ(count(after, "host AppLovin_FullAd"), 0u);
        // rfind with start 0 gives 0 only when the event begins with "store", so this failure must
        // leave the store untouched.
        for (const auto& e : after) EXPECT_NE(e.rfind("store", 0), 0u) << e;
    }
}

TEST_F(PlaySearchTest, TimeOutAfter121SecondsAsksForAnAd) {
    for (const Level& level : kLevels) {
        SCOPED_TRACE(level.name);
        // A small level's time-out leaves the score labels on screen.
        const bool score_parked = level.large;
        first_run_at(level.name);
        play::playarea* a = area();
        EXPECT_EQ(a->timer_lbl->getString(), "2:00");
        run("wait 1");
        EXPECT_EQ(a->timer_lbl->getString(), "01:59");
        // 1 + 119 = 120 s brings the clock to 00:00, yet the level fails only on the next second.
        run("wait 119");
        EXPECT_EQ(a->timer_lbl->getString(), "00:00");
        // frame_of gives -1 for an event that has not happened.
        EXPECT_EQ(frame_of("host AppLovin_FullAd"), -1);
        EXPECT_EQ(a->fail_popup->getScaleX(), 0.0f);
        run("wait 1");
        EXPECT_EQ(frame_of("host AppLovin_FullAd"), 121 * 60);
        EXPECT_EQ(a->timer_lbl->getString(), "00:00");
        EXPECT_EQ(pos(a->timer_lbl), Vec2(2000, 2000));
        EXPECT_EQ(pos(a->dim_bg), Vec2(512, 384));
        // Compares two truth values, so a small level fails here if its labels are parked, just as
        // a large one does if they are not.
        EXPECT_EQ(pos(a->score_lbl) == Vec2(2000, 2000), score_parked);
        EXPECT_EQ(pos(a->score_title_lbl) == Vec2(2000, 2000), score_parked);
        run("wait 2");
        EXPECT_EQ(a->fail_popup->getScaleX(), 1.0f);
        EXPECT_EQ(a->replay_btn->getScaleX(), 1.0f);
        EXPECT_EQ(a->home_btn->getScaleX(), 0.0f);
        run("wait 5");
        // Counted over the whole run, with five more seconds played after the popup is up.
        EXPECT_EQ(count(events(), "host AppLovin_FullAd"), 1u) << "times out once";
    }
}

TEST_F(PlaySearchTest, ScaledViewTestsTouchesFortyUnitsLower) {
    first_run_at(playtest::kLarge.name);
    run("host-scale 0.9\nframes 5");
    // Without the new scale in force, the touch below would be tested uncorrected and prove
    // nothing.
    ASSERT_EQ(scale_view, 0.9f);
    const play::place o1 = playtest::object_place(playtest::kLarge.content, 1);
    mark();
    // Aimed 40 units above the object: with 40 taken off, the touch is tested at o1.y and hits.
    run(playtest::at("tap", {o1.x, o1.y + 40}));
    EXPECT_EQ(area()->obj_found[1], play::kObjFound);
    EXPECT_EQ(count(events_since_mark(), touch_log(o1.x, o1.y + 40)), 1u) << "logged uncorrected";
    EXPECT_EQ(area()->getScaleY(), 0.9f);
}

}  // namespace
