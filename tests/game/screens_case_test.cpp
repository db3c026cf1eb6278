/*
 * Drives the case selection scene and its rate-us popup through simulated starts, touches, keys
 * and frames, then checks the recorded events, the nodes and the stored keys. A test boots,
 * optionally with stored keys, opens the scene, and calls mark() just before the action so that
 * since_mark() returns only what that action caused. Two layers of state matter: stored keys,
 * which outlive a restart, and in-memory mirrors such as case2_var and get_rateus_item, which
 * start at 1 and are brought up to date from the keys when a frame runs. Many checks therefore
 * depend on whether a frame has run since the scene opened.
 */
#include <string>
#include <vector>

#include "screens/Rate_Us_Popup_screen.h"
#include "screens/case_screen.h"
#include "screens_fixture.h"

namespace {

using engine::Vec2;

class CaseScreenTest : public gametest::ScreenTest {
protected:
    case_screen* screen() const { return layer<case_screen>(); }
    // 255 is an open tile and 180 a locked one. It tells only how the tile looks; whether a touch
    // is answered is a separate matter, as the tests for cases 3 and 6 show.
    int opacity(int n) const { return screen()->case_tile[n]->getOpacity(); }
    // Collects popups in child order, dismissed ones included, because a dismissed popup stays a
    // child of the screen. The size therefore counts popups added since the scene opened, not
    // popups on view.
    std::vector<Rate_Us_Popup_screen*> popups() const {
        std::vector<Rate_Us_Popup_screen*> out;
        for (engine::Node* child : screen()->getChildren())
            if (auto* p = dynamic_cast<Rate_Us_Popup_screen*>(child)) out.push_back(p);
        return out;
    }
    // Taps a node and lets the frame after it run, so a requested scene is applied.
    void press(const engine::Node* node) {
        // Without the frame, scene_name() would still give the old scene. Tests that must look at
        // the screen before it is replaced call tap() alone.
        tap(node);
        run("frames 1");
    }
};

TEST_F(CaseScreenTest, SetUpLogsBuildsInOrderAndAsksForTheDataConnection) {
    boot();
    mark();
    open("case_screen");
    EXPECT_EQ(since_mark("log"), (std::vector<std::string>{"1", "1", "2", "3", "4", "TAG"}));
    // since_mark() takes a kind and returns the texts without that word, while events() and
    // events_since_mark() give whole lines such as "log 4". The two forms need differently written
    // expectations.
    EXPECT_TRUE(in_order(events_since_mark(), {"log 4", "host isDataConnection", "log TAG"}));
    const auto& children = screen()->getChildren();
    ASSERT_EQ(children.size(), 11u);
    EXPECT_EQ(children[0], screen()->bg_sprite);
    // The background takes index 0, so a tile's child index equals its case number and case_tile
    // is used from 1.
    for (int n = 1; n <= 7; ++n) EXPECT_EQ(children[n], screen()->case_tile[n]);
    EXPECT_EQ(children[8], screen()->rate_lock);
    EXPECT_EQ(children[9], screen()->home_btn);
    EXPECT_EQ(children[10], screen()->star_particles);
    EXPECT_EQ(screen()->rate_lock->getPosition(), screen()->case_tile[3]->getPosition());
    EXPECT_EQ(screen()->home_btn->getPosition(), Vec2(60, 720));
    EXPECT_EQ(screen()->getAnchorPoint(), Vec2(0.5f, 1.0f));

    mark();
    run("frames 2");
    // A frame with no newly opened case logs "4.1" twice, so two frames give four.
    EXPECT_EQ(count(since_mark("log"), "4.1"), 4u);
    open("case_screen");
    // Counted over the whole run rather than since the mark: one request for each of the two
    // openings.
    EXPECT_EQ(count(events(), "host isDataConnection"), 2u);
}

TEST_F(CaseScreenTest, FreshStoreOpensOnlyCaseOneAndLockedTilesAnswerNothing) {
    boot();
    open("case_screen");
    run("frames 1");
    EXPECT_EQ(opacity(1), 255);
    for (int n = 2; n <= 7; ++n) EXPECT_EQ(opacity(n), 180) << "case " << n;
    EXPECT_FALSE(parked(screen()->rate_lock));

    // Case 3 is in this range too: while its key is closed, a touch on it does not even bring up
    // the popup.
    for (int n = 2; n <= 7; ++n) {
        SCOPED_TRACE(n);
        mark();
        press(screen()->case_tile[n]);
        EXPECT_TRUE(since_mark("effect").empty());
        EXPECT_TRUE(since_mark("scene").empty());
        EXPECT_TRUE(popups().empty());
    }
    mark();
    press(screen()->case_tile[1]);
    EXPECT_EQ(since_mark("effect"), std::vector<std::string>{"gunsound.mp3"});
    EXPECT_EQ(scene_name(), "case1_levelscreen");
}

// A case number and the text that the first frame logs between its two "4.1" lines when that
// case's key is open. Cases 5, 6 and 7 share "8", so the log alone can't tell them apart; the
// opacity and mirror checks do.
struct CaseKeyRow {
    int case_no;
    const char* log_text;
};

TEST_F(CaseScreenTest, EachCaseKeyOpensExactlyItsOwnTileFromTheFirstFrame) {
    const CaseKeyRow rows[] = {{2, "5"}, {3, "6"}, {4, "7"}, {5, "8"}, {6, "8"}, {7, "8"}};
    for (const CaseKeyRow& row : rows) {
        SCOPED_TRACE(row.case_no);
        // Starts from these keys alone: a key left from the row before would open a second tile
        // and fail the loop below.
        boot_with({{app::case_key(row.case_no), app::kCaseKeyOpen}});
        open("case_screen");
        EXPECT_EQ(opacity(row.case_no), 180);  // the mirror is still 1 in a new process
        mark();
        run("frames 1");
        EXPECT_EQ(since_mark("log"), (std::vector<std::string>{"4.1", row.log_text, "4.1"}));
        for (int n = 2; n <= 7; ++n) {
            EXPECT_EQ(opacity(n), n == row.case_no ? 255 : 180) << "case " << n;
            EXPECT_EQ(*app::case_mirror(n), n == row.case_no ? app::kMirrorOpen : 1) << "case " << n;
        }
        mark();
        press(screen()->case_tile[row.case_no]);
        EXPECT_EQ(since_mark("effect"), std::vector<std::string>{"gunsound.mp3"});
        if (row.case_no == 3) {
            EXPECT_EQ(scene_name(), "case_screen");  // the rate-us popup stands in between
            EXPECT_EQ(popups().size(), 1u);
        } else {
            EXPECT_EQ(scene_name(), "case" + std::to_string(row.case_no) + "_levelscreen");
        }
    }
}

struct ClosedValues {
    int case_key;
    int rate_key;
};

TEST_F(CaseScreenTest, OnlyTheOpenValuesOpenALock) {
    // The values lie on both sides of the open ones. Rate keys 1 and 3 surround the accepted 2, so
    // a test for "at least 2" in the screen would be caught by the last row.
    const ClosedValues rows[] = {{0, 0}, {2, 1}, {-1, -1}, {7, 3}};
    for (const ClosedValues& row : rows) {
        SCOPED_TRACE(row.case_key);
        boot_with({{"case2", row.case_key}, {"case7", row.case_key}, {"chack_lock_level", row.rate_key}});
        open("case_screen");
        run("frames 2");
        EXPECT_EQ(opacity(2), 180);
        EXPECT_EQ(opacity(7), 180);
        EXPECT_EQ(case2_var, 1);
        EXPECT_EQ(get_rateus_item, 1);
        EXPECT_FALSE(parked(screen()->rate_lock));
    }
}

TEST_F(CaseScreenTest, MirrorsOpenCasesTwoToFiveAtSetUpAndSixAndSevenOnlyToTouches) {
    boot();
    // Set after boot(), which puts the mirrors back to 1, and before open(), whose set-up reads
    // them.
    case4_var = app::kMirrorOpen;
    case6_var = app::kMirrorOpen;
    open("case_screen");
    EXPECT_EQ(opacity(4), 255);
    EXPECT_EQ(opacity(6), 180);
    run("frames 1");
    EXPECT_EQ(opacity(6), 180);  // its key is 0, so nothing shows it open
    mark();
    // The touch goes by the mirror, not by the key or the opacity, so a tile still drawn at 180
    // leads to its level.
    press(screen()->case_tile[6]);
    EXPECT_EQ(since_mark("effect"), std::vector<std::string>{"gunsound.mp3"});
    EXPECT_EQ(scene_name(), "case6_levelscreen");
}

TEST_F(CaseScreenTest, KeyOpenedWhileShownOpensAtTheNextFrame) {
    boot();
    open("case_screen");
    run("frames 5");
    store({{"case5", app::kCaseKeyOpen}});
    // Writing the key repaints nothing by itself; the next frame reads it, sets the mirror and
    // raises the opacity.
    EXPECT_EQ(opacity(5), 180);
    run("frames 1");
    EXPECT_EQ(opacity(5), 255);
    EXPECT_EQ(case5_var, app::kMirrorOpen);
}

TEST_F(CaseScreenTest, CaseThreeOpenAndNotRatedAddsAPopupAtZOrderHundred) {
    boot_with({{"case3", app::kCaseKeyOpen}});
    open("case_screen");
    run("frames 1");
    mark();
    press(screen()->case_tile[3]);
    run("frames 10");
    EXPECT_EQ(since_mark("effect"), std::vector<std::string>{"gunsound.mp3"});
    EXPECT_TRUE(since_mark("scene").empty());
    ASSERT_EQ(popups().size(), 1u);
    // The z-order puts the popup after the eleven nodes built at set-up, so it is also the last
    // child.
    EXPECT_EQ(popups()[0]->getLocalZOrder(), 100);
    EXPECT_EQ(screen()->getChildren().back(), popups()[0]);
    EXPECT_EQ(get_rateus_item, 1);
}

TEST_F(CaseScreenTest, RateOpensCaseThreeFromThenOnAlsoAfterARestart) {
    boot_with({{"case3", app::kCaseKeyOpen}});
    open("case_screen");
    run("frames 1");
    press(screen()->case_tile[3]);
    mark();
    press(popups()[0]->rate_item);
    EXPECT_EQ(stored("chack_lock_level"), 2);
    EXPECT_EQ(get_rateus_item, 2);
    // The value is flushed while the touch is handled, so the restart further down finds the
    // rating in the store.
    EXPECT_TRUE(in_order(events_since_mark(), {"effect level_viewtap.mp3", "host rateUs",
                                               "store set chack_lock_level 2", "store flush", "log 5"}));
    EXPECT_EQ(opacity(3), 255);
    EXPECT_TRUE(parked(screen()->rate_lock));
    mark();
    // A bare tap, because popups() must be read while this screen is still the current scene. The
    // one popup counted is the dismissed one.
    tap(screen()->case_tile[3]);
    EXPECT_EQ(popups().size(), 1u);  // no second popup once rated
    run("frames 1");
    EXPECT_EQ(since_mark("effect"), std::vector<std::string>{"gunsound.mp3"});
    EXPECT_EQ(scene_name(), "case3_levelscreen");

    // Keeps the store but resets the mirrors and the event record. That is why get_rateus_item is
    // 1 again and "host rateUs" counts 0 at the end, although Rate was pressed earlier in this
    // test.
    boot();  // the game started again
    EXPECT_EQ(get_rateus_item, 1);
    open("case_screen");
    EXPECT_FALSE(parked(screen()->rate_lock));  // rebuilt from the key at the first frame
    run("frames 1");
    EXPECT_EQ(get_rateus_item, 2);
    EXPECT_TRUE(parked(screen()->rate_lock));
    EXPECT_EQ(opacity(3), 255);
    press(screen()->case_tile[3]);
    EXPECT_EQ(scene_name(), "case3_levelscreen");
    EXPECT_EQ(count(events(), "host rateUs"), 0u);
}

TEST_F(CaseScreenTest, RatedWithinTheProcessParksTheLockAtSetUp) {
    boot();
    // Sets the mirror directly and runs no frame, so the parked lock and the opacity can only come
    // from set-up.
    get_rateus_item = 2;
    open("case_screen");
    EXPECT_TRUE(parked(screen()->rate_lock));
    EXPECT_EQ(opacity(3), 255);
}

// Case 3 has two conditions. The rating alone parks the lock and draws the tile at 255, but a
// touch also needs the case itself to be open. With the case open and no rating, the touch brings
// the popup instead.
TEST_F(CaseScreenTest, RatedButCaseThreeStillClosedShowsOpenYetAnswersNothing) {
    boot_with({{"chack_lock_level", 2}});
    open("case_screen");
    run("frames 1");
    EXPECT_EQ(opacity(3), 255);
    EXPECT_TRUE(parked(screen()->rate_lock));
    mark();
    press(screen()->case_tile[3]);
    EXPECT_TRUE(since_mark("effect").empty());
    EXPECT_EQ(scene_name(), "case_screen");
    EXPECT_TRUE(popups().empty());
}

TEST_F(CaseScreenTest, CancelChangesNothingAndTheNextTouchAddsASecondPopup) {
    boot_with({{"case3", app::kCaseKeyOpen}});
    open("case_screen");
    run("frames 1");
    press(screen()->case_tile[3]);
    Rate_Us_Popup_screen* first = popups()[0];
    mark();
    press(first->cancel_item);
    EXPECT_EQ(since_mark("effect"), std::vector<std::string>{"level_viewtap.mp3"});
    EXPECT_TRUE(since_mark("store").empty());
    EXPECT_EQ(count(since_mark("host"), "rateUs"), 0u);
    EXPECT_EQ(get_rateus_item, 1);
    EXPECT_EQ(stored("chack_lock_level"), 0);
    // The casts give the braced list a single element type, which the range-for needs to deduce
    // it.
    for (const engine::Node* n :
         {static_cast<engine::Node*>(first->backdrop_menu), static_cast<engine::Node*>(first->popup_sprite),
          static_cast<engine::Node*>(first->title_sprite), static_cast<engine::Node*>(first->rate_item),
          static_cast<engine::Node*>(first->cancel_item)})
        EXPECT_TRUE(parked(n));

    mark();
    press(screen()->case_tile[3]);
    EXPECT_EQ(since_mark("effect"), std::vector<std::string>{"gunsound.mp3"});
    ASSERT_EQ(popups().size(), 2u);
    EXPECT_EQ(popups()[0], first);  // the dismissed one stays as a hidden child
    mark();
    // Index 1 is the newer popup, since both share one z-order and keep the order in which they
    // were added.
    press(popups()[1]->rate_item);  // the second behaves like the first
    EXPECT_EQ(count(since_mark("host"), "rateUs"), 1u);
    EXPECT_EQ(stored("chack_lock_level"), 2);
}

TEST_F(CaseScreenTest, HomeButtonAndBackKeyLeadHome) {
    boot();
    open("case_screen");
    mark();
    press(screen()->home_btn);
    EXPECT_EQ(since_mark("effect"), std::vector<std::string>{"click.mp3"});
    EXPECT_EQ(scene_name(), "HelloWorld");

    open("case_screen");
    mark();
    // Neither of these keys may act as the back key. The log is checked by count because the frame
    // adds its own lines.
    run("key 7\nkey 4\nframes 1");
    EXPECT_TRUE(since_mark("scene").empty());
    EXPECT_EQ(count(since_mark("log"), "You pressed back button"), 0u);
    run("back\nframes 1");
    EXPECT_EQ(count(since_mark("log"), "You pressed back button"), 1u);
    // Unlike the home button, the back key plays no sound.
    EXPECT_TRUE(since_mark("effect").empty());
    EXPECT_EQ(scene_name(), "HelloWorld");
}

// One touch at one view scale. The scene is compared with the recorded scene events, so "" stands
// for an empty list.
struct ShiftRow {
    float scale;
    Vec2 touch;
    const char* scene;  // where the touch leads; "" when it hits nothing
};

TEST_F(CaseScreenTest, EveryTouchMovesDownByFortyFiveWhileTheViewIsScaled) {
    // Case 1's tile spans y 418.8 .. 558.8, the home button y 680 .. 760.
    const ShiftRow rows[] = {
        {1.0f, {912, 600}, ""},
        {1.2f, {912, 600}, "case1_levelscreen"},
        {1.2f, {912, 603.8f}, "case1_levelscreen"},
        {1.2f, {912, 604}, ""},
        {1.0f, {912, 460}, "case1_levelscreen"},
        {1.2f, {912, 460}, ""},
        {0.9f, {912, 600}, "case1_levelscreen"},
        {1.2f, {60, 768}, "HelloWorld"},
        {1.0f, {60, 768}, ""},
    };
    for (const ShiftRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.scale << " at " << row.touch.x << ", " << row.touch.y);
        new_game();
        open("case_screen");
        view_scale(row.scale);
        mark();
        tap(row.touch);
        run("frames 1");
        const std::string expected = row.scene;
        EXPECT_EQ(since_mark("scene"), expected.empty() ? std::vector<std::string>{} : std::vector{expected});
    }
}

TEST_F(CaseScreenTest, TouchEndIsLoggedWhereItFellAndTheViewScaleIsTakenAtOnce) {
    boot();
    open("case_screen");
    view_scale(1.2f);
    EXPECT_FLOAT_EQ(screen()->getScaleY(), 1.2f);
    EXPECT_EQ(count(events(), "log vekmar_VIEW_SCALE= 1.200000"), 1u);
    mark();
    run("tap 300 200");
    // The log shows the touch as it came in, y 200 and not the shifted 155. No frame runs after
    // the tap, so no "4.1" lines join the list.
    EXPECT_EQ(since_mark("log"), std::vector<std::string>{"x= 300.000000  y = 200.000000"});
}

class RateUsPopupTest : public CaseScreenTest {
protected:
    // Case 3 open, not rated, its popup on the case selection.
    void show_popup() {
        // Replaces the stored keys, so a rating saved by an earlier round of a loop is gone and
        // the popup appears again. Each call also points popup at the new one.
        boot_with({{"case3", app::kCaseKeyOpen}});
        open("case_screen");
        run("frames 1");
        press(screen()->case_tile[3]);
        ASSERT_EQ(popups().size(), 1u);
        popup = popups()[0];
    }
    Rate_Us_Popup_screen* popup = nullptr;
};

TEST_F(RateUsPopupTest, BuildsPanelTitleAndTwoButtonsOverABackdrop) {
    show_popup();
    const auto& children = popup->getChildren();
    ASSERT_EQ(children.size(), 5u);
    EXPECT_EQ(children[0], popup->backdrop_menu);
    EXPECT_EQ(children[1], popup->popup_sprite);
    EXPECT_EQ(children[2], popup->title_sprite);
    EXPECT_EQ(children[3], popup->rate_menu);
    EXPECT_EQ(children[4], popup->cancel_menu);
    EXPECT_EQ(popup->backdrop_item->getTag(), 1000);
    EXPECT_EQ(popup->rate_item->getTag(), 2000);
    EXPECT_EQ(popup->cancel_item->getTag(), 3000);
    EXPECT_EQ(popup->backdrop_menu->getPosition(), Vec2(512, 384));
    EXPECT_EQ(popup->title_sprite->getPosition(), Vec2(512, 490.857361f));
    EXPECT_EQ(popup->rate_menu->getPosition(), Vec2(410.14389f, 250.198425f));
    EXPECT_EQ(popup->cancel_menu->getPosition(), Vec2(605.835602f, 250.198425f));
    EXPECT_FLOAT_EQ(popup->cancel_item->getScaleX(), 0.9f);
    // Rate pulses between 0.85 and 0.9; Cancel stands still.
    run("frames 47");  // with the frame after the touch that added it: 0.8 s
    EXPECT_NEAR(popup->rate_item->getScaleX(), 0.85f, 1e-3);
    EXPECT_FLOAT_EQ(popup->cancel_item->getScaleX(), 0.9f);
}

TEST_F(RateUsPopupTest, TouchOnTheBackdropIsKeptFromTheCaseSelection) {
    show_popup();
    mark();
    press(screen()->case_tile[3]);  // under the backdrop
    tap(centre(popup->backdrop_item) + Vec2(0, -200));
    run("frames 1");
    EXPECT_TRUE(since_mark("effect").empty());
    EXPECT_TRUE(since_mark("scene").empty());
    EXPECT_EQ(popups().size(), 1u);
    EXPECT_EQ(get_rateus_item, 1);
}

TEST_F(RateUsPopupTest, TouchOutsideTheBackdropReachesTheCaseSelection) {
    show_popup();
    const engine::Rect backdrop = popup->backdrop_item->getBoundingBox();
    // The box is in the menu's own coordinates, so its right edge is converted before it is
    // compared with the tile, whose box is in the screen's coordinates.
    const float backdrop_right = popup->backdrop_menu->convertToWorldSpace({backdrop.maxX(), 0}).x;
    const engine::Rect tile = screen()->case_tile[1]->getBoundingBox();
    // If the tile lay wholly under the backdrop, the touch below would be swallowed and the test
    // would say nothing about touches outside.
    ASSERT_GT(tile.maxX() - 5, backdrop_right);  // part of case 1 lies outside
    mark();
    tap(Vec2(tile.maxX() - 5, tile.minY() + 5));
    run("frames 1");
    EXPECT_EQ(since_mark("effect"), std::vector<std::string>{"gunsound.mp3"});
    EXPECT_EQ(scene_name(), "case1_levelscreen");
}

TEST_F(RateUsPopupTest, AfterEitherButtonTouchesReachTheCaseSelectionAgain) {
    for (bool rate : {true, false}) {
        SCOPED_TRACE(rate ? "rate" : "cancel");
        show_popup();
        press(rate ? popup->rate_item : popup->cancel_item);
        mark();
        press(screen()->case_tile[3]);
        EXPECT_EQ(since_mark("effect"), std::vector<std::string>{"gunsound.mp3"});
        // After Cancel the sound is the same, but case 3 is still unrated, so the touch adds
        // another popup and the scene stays.
        EXPECT_EQ(scene_name(), rate ? "case3_levelscreen" : "case_screen");
    }
}

TEST_F(RateUsPopupTest, BackKeyIsAnsweredByThePopupAndTheCaseSelection) {
    for (bool dismissed : {false, true}) {
        SCOPED_TRACE(dismissed ? "dismissed" : "shown");
        show_popup();
        if (dismissed) press(popup->cancel_item);
        mark();
        run("back\nframes 1");
        // One line from the popup and one from the screen, even when the popup has been dismissed.
        // Only one scene change is recorded all the same.
        EXPECT_EQ(count(since_mark("log"), "You pressed back button"), 2u);
        EXPECT_TRUE(since_mark("effect").empty());
        EXPECT_EQ(since_mark("scene"), std::vector<std::string>{"HelloWorld"});
    }
}

TEST_F(RateUsPopupTest, ButtonsAreHitWhereTheScaledCaseSelectionDrawsThem) {
    show_popup();
    view_scale(1.2f);
    // No correction of the popup's own: the menu takes the touch at the item's place on screen.
    const Vec2 on_screen = centre(popup->rate_item);
    // Makes sure that scaling really moved the button, here by more than 50 down from its unscaled
    // height. Otherwise a hit at this point would not show that the menu follows the drawn
    // position.
    EXPECT_LT(on_screen.y, 250.198425f - 50);
    mark();
    tap(on_screen);
    EXPECT_EQ(since_mark("host"), std::vector<std::string>{"rateUs"});
}

}  // namespace
