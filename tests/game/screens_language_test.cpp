/*
 * Opens the language chooser, follows its timed entrance and checks what each touch leaves in
 * memory, in the store and in the trace. The entrance has two steps that the waits depend on: the
 * language buttons show after one second and the close button after two. Choosing a language
 * stores it and goes to the home screen, while closing only moves the layer out of reach and
 * leaves the scene running.
 */
#include <string>
#include <vector>

#include "screens/LanguageSelection.h"
#include "screens_fixture.h"

namespace {

using engine::Vec2;

class LanguageSelectionTest : public gametest::ScreenTest {
protected:
    LanguageSelection* screen() const { return layer<LanguageSelection>(); }
    void open_chooser() {
        boot();
        open("LanguageSelection");
    }
};

TEST_F(LanguageSelectionTest, ElevenButtonsOnAGridShowAfterOneSecond) {
    open_chooser();
    LanguageSelection* s = screen();
    // Three columns and four rows, the last with two buttons. The place belongs to the menu around
    // each button, while scale and visibility belong to the item.
    const Vec2 places[11] = {{310, 650}, {510, 650}, {710, 650}, {310, 510}, {510, 510}, {710, 510},
                             {310, 340}, {510, 340}, {710, 340}, {310, 180}, {510, 180}};
    for (int i = 0; i <= 10; ++i) {
        SCOPED_TRACE(i);
        // Pictures count from 1 and tags from 0, so item 3 shows Language_4.png and has tag 3.
        EXPECT_EQ(s->lang_item[i]->displayName(), engine::formatString("Language_%d.png", i + 1));
        EXPECT_EQ(s->lang_item[i]->getTag(), i);
        EXPECT_EQ(s->lang_menu[i]->getPosition(), places[i]);
        EXPECT_FLOAT_EQ(s->lang_item[i]->getScaleX(), 0.6f);
        EXPECT_FALSE(s->lang_item[i]->isVisible());
    }
    // The array has a slot more than there are languages, and it stays null.
    EXPECT_EQ(s->lang_item[11], nullptr);
    EXPECT_EQ(s->backdrop_item->getTag(), 1000);
    EXPECT_EQ(s->close_item->getTag(), 420);
    EXPECT_FALSE(s->close_menu->isVisible());
    EXPECT_EQ(s->close_menu->getPosition(), Vec2(-815, 725));

    // The panel slides in from the left of the backdrop over 1 s.
    ASSERT_EQ(s->backdrop_item->getChildren().size(), 1u);
    const engine::Node* panel = s->backdrop_item->getChildren()[0];
    EXPECT_EQ(panel->displayName(), "popup.png");
    EXPECT_EQ(panel->getPosition(), Vec2(512 - 500, 384));
    run("wait 1");
    EXPECT_EQ(panel->getPosition(), Vec2(512, 384));
    EXPECT_EQ(s->close_menu->getPosition(), Vec2(815, 725));
    // The close button has reached its place but stays hidden for another second.
    EXPECT_FALSE(s->close_menu->isVisible());
    for (int i = 0; i <= 10; ++i) EXPECT_TRUE(s->lang_item[i]->isVisible()) << i;
    run("wait 1");
    EXPECT_TRUE(s->close_menu->isVisible());
    EXPECT_NEAR(s->lang_item[0]->getScaleX(), 0.5f, 1e-3);  // pulsing between 0.6 and 0.5
}

TEST_F(LanguageSelectionTest, ChoosingALanguageStoresItsNumberAndOpensHome) {
    for (int i = 0; i <= 10; ++i) {
        SCOPED_TRACE(i);
        // A choice replaces the scene, so each round needs a new chooser. The expected number
        // differs from round to round, so one left in the store by the round before cannot pass.
        open_chooser();
        run("wait 1.1");
        mark();
        tap(screen()->lang_item[i]);
        run("frames 1");
        // The global counts from 0 and the stored key from 1: item 3 gives LanguageID 3 and
        // set_language 4.
        EXPECT_EQ(LanguageID, i);
        EXPECT_EQ(stored("set_language"), i + 1);
        // The full list also fixes the order: the choice is written and flushed before the home
        // screen is built.
        EXPECT_EQ(events_since_mark(),
                  (std::vector<std::string>{"log lang_id" + std::to_string(i),
                                            "store set set_language " + std::to_string(i + 1), "store flush",
                                            "log Crash....... OR Not........", "scene HelloWorld"}));
    }
}

TEST_F(LanguageSelectionTest, HiddenButtonsTakeNoTouchDuringTheFirstSecond) {
    open_chooser();
    run("wait 0.9");
    mark();
    // Aims at the first button's place by coordinates, 0.1 s before the buttons appear.
    tap(Vec2(310, 650));
    run("frames 1");
    EXPECT_TRUE(events_since_mark().empty());
    EXPECT_EQ(scene_name(), "LanguageSelection");
}

TEST_F(LanguageSelectionTest, CloseMovesTheChooserAwayAndStoresNothing) {
    open_chooser();
    run("wait 1.9");
    mark();
    tap(Vec2(815, 725));  // not shown yet
    EXPECT_TRUE(events_since_mark().empty());
    // Passes the two-second point at which the close button appears.
    run("wait 0.2");
    tap(Vec2(815, 725));
    EXPECT_EQ(screen()->getPosition(), Vec2(564654592, 56456456));
    tap(Vec2(310, 650));  // the buttons went with it
    run("frames 1");
    EXPECT_TRUE(events_since_mark().empty());
    EXPECT_EQ(LanguageID, 0);
    // LanguageID 0 alone would also fit the first language, but choosing that one stores 1, so 0
    // here shows that nothing was chosen.
    EXPECT_EQ(stored("set_language"), 0);
    EXPECT_EQ(scene_name(), "LanguageSelection");
}

TEST_F(LanguageSelectionTest, BackdropAndBackKeyDoNothing) {
    open_chooser();
    // Late enough for all buttons to be shown, so the silence is not due to the entrance.
    run("wait 2.5");
    mark();
    tap(Vec2(900, 100));  // the backdrop, outside every button
    run("back\nkey 82\nframes 1");
    EXPECT_TRUE(events_since_mark().empty());
    EXPECT_EQ(scene_name(), "LanguageSelection");
}

}  // namespace
