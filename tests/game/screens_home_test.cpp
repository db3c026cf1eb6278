/*
 * Boots the game, drives the loading and home screens with scripted commands and compares node
 * states and the event trace with expected values. Waits are turned into frames at 60 per second,
 * so the ten seconds of loading end at frame 600. Tests of the loading screen start from boot()
 * alone, while most home tests jump there with open() after booting. A mark() set just before the
 * action under test keeps earlier events out of the comparison, so its place matters as much as
 * the waits.
 */
#include <string>
#include <vector>

#include "screens/HelloWorld.h"
#include "screens/Loading_Screen.h"
#include "screens_fixture.h"

namespace {

using engine::Vec2;

// A portrait grid position at the 1024 x 768 design size.
Vec2 grid(double x, double y) { return {static_cast<float>(x * 4 / 3), static_cast<float>(y * 3 / 4)}; }

// Compares with a tolerance because grid() rounds its products to float: 1000 across becomes
// 1333.33, which has no exact value.
void expect_near(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01) << "x";
    EXPECT_NEAR(actual.y, expected.y, 0.01) << "y";
}

class LoadingScreenTest : public gametest::ScreenTest {
protected:
    // Looks the layer up at each call, so a pointer kept from before a boot() or a scene change is
    // not reused.
    Loading_Screen* screen() const { return layer<Loading_Screen>(); }
};

TEST_F(LoadingScreenTest, BuildsFourteenNodesOnThePortraitGrid) {
    boot();
    // The scene line comes last because the layer logs its set-up while it is being built, before
    // the scene is entered.
    EXPECT_TRUE(in_order(events(), {"log Loading_Start", "log bird_Flyyyy", "log Loading_Imageprogresssss", "log girl1",
                                    "scene Loading_Screen"}));
    Loading_Screen* s = screen();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getChildren().size(), 14u);
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 1.0f));
    struct Row {
        engine::Sprite* sprite;
        const char* picture;
        double x, y;
    };
    // Rows stand in child order, since row i is compared with child i. Places are in portrait
    // units: the background at (384, 512) lands on (512, 384), the middle of the design size, and
    // cloud 1 at x 1000 lands on 1333, past the right edge.
    const Row rows[] = {
        {s->bg_sprite, "Loading_Background.png", 384, 512},
        {s->cloud[1], "Cloud-1.png", 1000, 680},
        {s->cloud[2], "Cloud-2.png", -384, 830},
        {s->cloud[3], "Cloud-3.png", 1000, 950},
        {s->tree[1], "Tree-1.png", 252.216034, 145.498505},
        {s->tree[2], "Tree-2.png", 396.978241, 180.454239},
        {s->tree[3], "Tree-3.png", 528.761841, 175.45752},
        {s->bird[1], "Bird-1.png", -30, 650.772095},
        {s->bird[2], "Bird-1.png", -120, 700.771973488625},
        {s->bird[3], "Bird-1.png", -210, 500.772095},
        {s->title_sprite, "Loding_Plumo_Title.png", 384, 2000},
        {s->loading_anim, "Loading-1.png", 384, 520},
        {s->boy_sprite, "boy1.png", 800, 270},
        {s->girl_sprite, "girl1.png", -200, 234},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].picture);
        // Compares pointers as well as pictures, because the three birds share one picture and a
        // swap among them would otherwise go unnoticed.
        EXPECT_EQ(s->getChildren()[i], rows[i].sprite);
        EXPECT_EQ(rows[i].sprite->picture(), rows[i].picture);
        expect_near(rows[i].sprite->getPosition(), grid(rows[i].x, rows[i].y));
    }
    // Anchored at the middle of the bottom edge, so a tree's position is the foot of its trunk and
    // not its centre.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(s->tree[i]->getAnchorPoint(), Vec2(0.5f, 0.0f));
    EXPECT_GT(s->title_sprite->getBoundingBox().minY(), 768);  // above the top edge all along
    EXPECT_EQ(s->loading_anim->getScaleX(), 0.0f);
}

// The waits add up from boot to 1.95, 2, 4, 5.05 and 5.15 seconds. Changing one of them moves
// every later sample.
TEST_F(LoadingScreenTest, WalkersAndBirdsKeepTheirTimetable) {
    boot();
    // The lambdas read the position anew at each call, so the same name gives the place at the
    // time of the check.
    auto boy = [this] { return screen()->boy_sprite->getPosition(); };
    auto girl = [this] { return screen()->girl_sprite->getPosition(); };
    run("wait 1.95");
    // The boy walks left from the first moment and is at x 642.57 of the portrait grid after two
    // seconds, while the girl has not yet left her start.
    EXPECT_LT(boy().x, grid(800, 0).x);
    expect_near(girl(), grid(-200, 234));  // still waiting
    run("wait 0.05");
    expect_near(boy(), grid(642.574829, 250));
    run("wait 2");
    expect_near(girl(), grid(135.414459, 234));
    EXPECT_EQ(screen()->girl_sprite->picture(), "girl9.png");  // walking frames go on

    // Bird 1 hides at 5 s, jumps back in 0.1 s and starts its next round from there.
    run("wait 1.05");
    EXPECT_FALSE(screen()->bird[1]->isVisible());
    run("wait 0.1");
    EXPECT_TRUE(screen()->bird[1]->isVisible());
    // The second round starts further out than the first: the bird stood at -30 on the portrait
    // grid at boot and is now left of -200.
    EXPECT_LT(screen()->bird[1]->getPositionX(), grid(-200, 0).x);
}

TEST_F(LoadingScreenTest, LoadingIndicatorGrowsFromThreeToSixSeconds) {
    boot();
    run("wait 2.95");
    EXPECT_EQ(screen()->loading_anim->getScaleY(), 0.0f);
    run("wait 1.55");
    EXPECT_NEAR(screen()->loading_anim->getScaleY(), 0.5f, 0.01f);
    run("wait 1.5");
    EXPECT_FLOAT_EQ(screen()->loading_anim->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(screen()->loading_anim->getScaleY(), 1.0f);
}

// With the host's scale left at 1 the poll gets no answer it can use and goes on asking, yet the
// change to the home screen still comes on time.
TEST_F(LoadingScreenTest, HostIsAskedFromFiveSecondsAndHomeFollowsAtTen) {
    boot();
    run("wait 11");
    EXPECT_EQ(frame_of("host getScaleLevel"), 301);  // the poll scheduled at 5 s runs from the next frame
    EXPECT_EQ(frame_of("scene HelloWorld"), 600);
    EXPECT_EQ(frame_of("log continues call= 1.000000"), 301);
}

TEST_F(LoadingScreenTest, ViewScaleGrowsOverOneSecondAboutTheTopEdge) {
    boot();
    // The scale is set before the poll starts, so the first question at frame 301 is answered and
    // the next two frames log the value and take it over.
    run("host-scale 1.2\nwait 5.05");
    EXPECT_EQ(frame_of("log not zero call= 1.200000"), 302);
    EXPECT_EQ(frame_of("log vekmar_VIEW_SCALE= 1.200000"), 303);
    run("wait 0.5");
    // Half a second into the growth the scale should be near 1.1, halfway from 1 to 1.2. The
    // bounds leave room for a few frames of offset.
    EXPECT_GT(screen()->getScaleY(), 1.05f);
    EXPECT_LT(screen()->getScaleY(), 1.15f);
    run("wait 0.5");
    EXPECT_FLOAT_EQ(screen()->getScaleY(), 1.2f);
    // Only the height is stretched; the width keeps its scale.
    EXPECT_FLOAT_EQ(screen()->getScaleX(), 1.0f);
    // One question in all: an answer other than 1 ends the poll.
    EXPECT_EQ(count(events(), "host getScaleLevel"), 1u);
}

TEST_F(LoadingScreenTest, LateAnswerIsCutShortAndTheHomeScreenTakesItAtOnce) {
    boot();
    // 9.8 s are 588 frames, so the answer comes at frame 589 and leaves 11 frames of the
    // one-second growth before the scene changes at 600.
    run("wait 9.8\nhost-scale 1.5\nwait 0.2");
    ASSERT_EQ(scene_name(), "HelloWorld");
    run("frames 4");
    EXPECT_FLOAT_EQ(layer<HelloWorld>()->getScaleY(), 1.5f);
    // The answer is known, so the home screen does not ask again.
    EXPECT_EQ(frame_of("host getScaleLevel", count(events(), "host getScaleLevel") - 1), 589);
}

TEST_F(LoadingScreenTest, BackKeyAsksForTheExitDialogOnly) {
    boot();
    mark();
    // Three seconds is before the scale poll begins at frame 301, so the dialog request can be the
    // only host line. Key 5 must add nothing.
    run("wait 3\nback\nkey 5");
    EXPECT_EQ(since_mark("host"), std::vector<std::string>{"extiDialog"});
    EXPECT_EQ(count(since_mark("log"), "You pressed back button"), 1u);
    // Brings the total to ten seconds and shows that the back key neither stops nor delays
    // loading.
    run("wait 7");
    EXPECT_EQ(frame_of("scene HelloWorld"), 600);
}

TEST_F(LoadingScreenTest, TouchesOnlyLogWhereTheyEnd) {
    boot();
    // With 1.2 answered the poll has ended, so no host lines mix with the touch logs. The logged
    // coordinates are those of the touch, although the view is scaled.
    run("host-scale 1.2\nwait 6");
    mark();
    run("down 100 200\nmove 150 250");
    EXPECT_TRUE(events_since_mark().empty());
    run("up 150 250\ntap 512 384");
    EXPECT_EQ(events_since_mark(),
              (std::vector<std::string>{"log x= 150.000000  y = 250.000000", "log x= 512.000000  y = 384.000000"}));
}

class HomeScreenTest : public gametest::ScreenTest {
protected:
    HelloWorld* screen() const { return layer<HelloWorld>(); }
    // Effects, host calls (the scale poll left out) and scenes since the mark.
    std::vector<std::string> actions() const {
        std::vector<std::string> out;
        // Each prefix includes the space after the kind. Log and store lines drop out, and so does
        // the poll, which repeats for as long as the scale is 1.
        for (const auto& e : events_since_mark())
            if ((e.rfind("effect ", 0) == 0 || e.rfind("host ", 0) == 0 || e.rfind("scene ", 0) == 0) &&
                e != "host getScaleLevel")
                out.push_back(e);
        return out;
    }
};

TEST_F(HomeScreenTest, BuildsNineNodesWithTheirScalesAndPlaces) {
    boot();
    mark();
    open("HelloWorld");
    EXPECT_EQ(since_mark("log"), std::vector<std::string>{"Crash....... OR Not........"});
    HelloWorld* s = screen();
    struct Row {
        engine::Node* node;
        Vec2 position;
        float scale;
        int z;
        bool visible;
    };
    // Both pianos stand at the same spot with only the pink one visible; they take turns later.
    // Rows follow the child order, which the loop relies on.
    const Row rows[] = {
        {s->bg_sprite, {512, 384}, 1, 0, true},
        {s->star_particles, {512, 384}, 1, 0, true},
        {s->title_sprite, {670.786072f, 640.678406f}, 1, 0, true},
        {s->main_char, {260.385559f, 324.098846f}, 0.85f, 0, true},
        {s->play_btn, {520, 300}, 0.8f, 0, true},
        {s->share_btn, {950, 180}, 0.8f, 0, true},
        {s->pink_piano_btn, {80, 710}, 0.8f, 0, true},
        {s->red_piano_btn, {80, 710}, 0.8f, 0, false},
        {s->video_btn, {950, 350}, 1, 100, true},
    };
    // Has to stop the test on a mismatch, because the loop below indexes the children by row.
    ASSERT_EQ(s->getChildren().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s->getChildren()[i], rows[i].node);  // draw order: video last, at z 100
        EXPECT_EQ(rows[i].node->getPosition(), rows[i].position);
        EXPECT_FLOAT_EQ(rows[i].node->getScaleX(), rows[i].scale);
        EXPECT_EQ(rows[i].node->getLocalZOrder(), rows[i].z);
        EXPECT_EQ(rows[i].node->isVisible(), rows[i].visible);
    }
}

TEST_F(HomeScreenTest, AsksForMoreGamesOneSecondAfterEveryBuild) {
    boot();
    run("wait 11");
    // One second is 60 frames: the scene enters at 600 and the request comes at 660, the last
    // frame of the 11 s wait.
    EXPECT_EQ(frame_of("host moreGames") - frame_of("scene HelloWorld"), 60);
    EXPECT_EQ(count(events(), "host moreGames"), 1u);
    // Leaving and coming back builds a new home screen with its own timer, so the second request
    // is measured from the second scene line.
    run("goto case_screen\nframes 1\nback\nwait 1.1");
    EXPECT_EQ(frame_of("host moreGames", 1) - frame_of("scene HelloWorld", 1), 60);
}

TEST_F(HomeScreenTest, EachButtonPlaysItsSoundAndAsksTheHost) {
    struct Row {
        // A pointer to member, not to a sprite, because every row boots again and gets new nodes.
        engine::Sprite* HelloWorld::*button;
        std::vector<std::string> expected;
    };
    const Row rows[] = {
        {&HelloWorld::pink_piano_btn, {"effect bomb.mp3", "host moreGames"}},
        {&HelloWorld::video_btn, {"effect bomb.mp3", "host displayVideoAds"}},
        {&HelloWorld::play_btn, {"effect gunshot_1.wav", "host isDataConnection", "scene case_screen"}},
        {&HelloWorld::share_btn, {"effect bomb.mp3", "host shareApp"}},
        {&HelloWorld::main_char, {}},
        {&HelloWorld::title_sprite, {}},
    };
    for (const Row& row : rows) {
        boot();
        open("HelloWorld");
        SCOPED_TRACE((screen()->*(row.button))->picture());
        mark();
        tap(screen()->*(row.button));
        // The scene asked for by Play enters on the next frame; without it the scene line would be
        // missing. The character and the title are plain pictures and give an empty list.
        run("frames 1");
        EXPECT_EQ(actions(), row.expected);
    }
}

TEST_F(HomeScreenTest, PianoSpotAnswersWhileTheRedPianoIsShown) {
    boot();
    open("HelloWorld");
    // At 1.5 s the pink piano is hidden and the red one shown. The automatic moreGames request at
    // one second is already past, so the one seen after the mark comes from the touch.
    run("wait 1.5");
    ASSERT_FALSE(screen()->pink_piano_btn->isVisible());
    ASSERT_TRUE(screen()->red_piano_btn->isVisible());
    mark();
    tap(Vec2(80, 710));
    EXPECT_EQ(actions(), (std::vector<std::string>{"effect bomb.mp3", "host moreGames"}));
}

TEST_F(HomeScreenTest, TouchInTwoBoxesRunsBothButtonsInTestOrder) {
    boot();
    // A tall Share button under the video button, and a wide Play button reaching it.
    engine::AssetCatalog::instance().setSize("share.png", {120, 400});
    // At scale 0.8 Play covers x 120 to 920 and Share x 902 to 998, y 20 to 340. So (910, 280)
    // lies in both, and (950, 320) in Share and the video button.
    engine::AssetCatalog::instance().setSize("play.png", {1000, 140});
    open("HelloWorld");
    mark();
    tap(Vec2(950, 320));  // video and Share
    tap(Vec2(910, 280));  // Play and Share: Share still runs after the scene is asked for
    run("frames 1");
    // Video is tested before Share and Play before Share. The scene line ends the list because the
    // change waits for the next frame.
    EXPECT_EQ(actions(), (std::vector<std::string>{"effect bomb.mp3", "host displayVideoAds", "effect bomb.mp3",
                                                   "host shareApp", "effect gunshot_1.wav", "host isDataConnection",
                                                   "effect bomb.mp3", "host shareApp", "scene case_screen"}));
}

// The y axis points up and the middle is 384. At scale 1.2 a touch at 384 counts as 354 and hits
// Play, one at 385 stays and misses, and (950, 250) counts as 220 and hits Share.
TEST_F(HomeScreenTest, TouchesAtOrBelowTheMiddleMoveDownByThirtyWhileScaled) {
    // At scale 0.8 Play spans y 244 .. 356 and Share y 132 .. 228 (x 520 and 950).
    const struct {
        float scale;
        Vec2 touch;
        const char* hit;
    } rows[] = {
        {1.2f, {520, 384}, "gunshot_1.wav"}, {1.2f, {520, 385}, ""},         {1.0f, {520, 384}, ""},
        {1.2f, {520, 300}, "gunshot_1.wav"}, {1.2f, {950, 250}, "bomb.mp3"}, {1.0f, {950, 250}, ""},
        {1.2f, {950, 385}, "bomb.mp3"},  // the video button, not moved
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.scale << " at " << row.touch.x << ", " << row.touch.y);
        boot();
        open("HelloWorld");
        view_scale(row.scale);
        // The spans in the table hold only at this scale, so the few frames view_scale() runs must
        // not reach the pulse.
        ASSERT_FLOAT_EQ(screen()->play_btn->getScaleX(), 0.8f);  // before its first pulse
        mark();
        tap(row.touch);
        const std::string hit = row.hit;
        EXPECT_EQ(since_mark("effect"), hit.empty() ? std::vector<std::string>{} : std::vector{hit});
    }
}

TEST_F(HomeScreenTest, BackKeyAsksForTheExitDialogAndStays) {
    boot();
    open("HelloWorld");
    mark();
    // Key 82 must do nothing. The mark and the single frame stay within the first second, before
    // the automatic moreGames request could join the list.
    run("key 82\nback\nframes 1");
    EXPECT_EQ(actions(), std::vector<std::string>{"host extiDialog"});
    EXPECT_EQ(count(since_mark("log"), "You pressed back button"), 1u);
    EXPECT_EQ(scene_name(), "HelloWorld");
}

}  // namespace
