/*
 * Touches, key releases and window pixels go straight into the engine's singletons, and the tests
 * check who hears them and in what order. The menu tests share one log: a listener on the
 * fixture's layer writes "below" entries and the menu item writes "item", so the exact content
 * shows whether the menu took a touch or let it through. The picture catalogue is shared by the
 * whole process, so the fixture empties it around each test.
 */
#include <string>
#include <vector>

#include "engine_fixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class EventsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AssetCatalog::instance().clear();
        AssetCatalog::instance().setSize("button.png", {100, 100});
    }
    void TearDown() override {
        AssetCatalog::instance().clear();
        EngineTest::TearDown();
    }
    void tap(float x, float y) {
        EventDispatcher::instance().touchBegan({x, y});
        EventDispatcher::instance().touchEnded({x, y});
    }
    // A listener on the layer that records what reaches it.
    void listen_below() {
        TouchListener l;
        // Returning true accepts the touch; a refusal would mean no ended call, and "below ended"
        // would be missing.
        l.onTouchBegan = [this](Touch*) {
            log_.push_back("below began");
            return true;
        };
        l.onTouchEnded = [this](Touch*) { log_.push_back("below ended"); };
        EventDispatcher::instance().addTouchListener(layer, std::move(l));
    }
    Menu* add_menu(Vec2 at) {
        MenuItemImage* item =
            MenuItemImage::create("button.png", "button.png", [this](Node*) { log_.push_back("item"); });
        Menu* menu = Menu::create(item);
        menu->setPosition(at);
        layer->addChild(menu);
        return menu;
    }
    std::vector<std::string> log_;
};

TEST_F(EventsTest, MenuTakesATouchOnItsItemBeforeListenersBelowAndSwallowsIt) {
    listen_below();
    add_menu({500, 400});
    tap(500, 400);
    EXPECT_EQ(log_, (std::vector<std::string>{"item"}));
    log_.clear();
    tap(100, 100);  // outside every item: reaches the layer below
    EXPECT_EQ(log_, (std::vector<std::string>{"below began", "below ended"}));
}

TEST_F(EventsTest, MenuItemActivatesOnlyWhenTheTouchEndsOnIt) {
    listen_below();
    add_menu({500, 400});
    auto& d = EventDispatcher::instance();
    d.touchBegan({500, 400});
    d.touchMoved({800, 400});
    d.touchEnded({800, 400});
    EXPECT_TRUE(log_.empty());  // swallowed at began, activated nothing
    d.touchBegan({500, 400});
    // (549, 449) is 49 units from the menu's position on each axis, within half of the 100 by 100
    // picture.
    d.touchEnded({549, 449});  // edge of the item still counts
    EXPECT_EQ(log_, (std::vector<std::string>{"item"}));
}

TEST_F(EventsTest, HiddenMenuTakesNoTouch) {
    listen_below();
    Menu* menu = add_menu({500, 400});
    menu->setVisible(false);
    tap(500, 400);
    EXPECT_EQ(log_, (std::vector<std::string>{"below began", "below ended"}));
}

TEST_F(EventsTest, FrontMostListenerHearsFirstAndOnlyAcceptedTouchesGetEnded) {
    std::vector<std::string> heard;
    auto listener = [&](const char* name, bool accept) {
        TouchListener l;
        // name and accept are copied because they are parameters of the outer lambda, gone when a
        // touch arrives.
        l.onTouchBegan = [&heard, name, accept](Touch*) {
            heard.push_back(std::string(name) + " began");
            return accept;
        };
        l.onTouchEnded = [&heard, name](Touch*) { heard.push_back(std::string(name) + " ended"); };
        return l;
    };
    Layer* back = Layer::create();
    Layer* front = Layer::create();
    // front is added first and back's listener is registered first, so neither order puts front
    // ahead; z-order 10 over 0 does.
    layer->addChild(front, 10);
    layer->addChild(back, 0);
    EventDispatcher::instance().addTouchListener(back, listener("back", true));
    EventDispatcher::instance().addTouchListener(front, listener("front", false));
    tap(1, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"front began", "back began", "back ended"}));
}

TEST_F(EventsTest, KeypadEnabledTwiceDeliversOneCallPerRelease) {
    struct KeyLayer : Layer {
        int calls = 0;
        void onKeyReleased(int) override { ++calls; }
    };
    auto* keys = new KeyLayer;
    keys->init();
    keys->autorelease();
    layer->addChild(keys);
    // Both setters switch the same delivery on, so three calls must leave one registration; a
    // second would count twice below.
    keys->setKeypadEnabled(true);
    keys->setKeyboardEnabled(true);
    keys->setKeypadEnabled(true);
    EventDispatcher::instance().keyReleased(kKeyBack);
    EXPECT_EQ(keys->calls, 1);
    // Every key listener hears every release.
    int extra = 0;
    KeyboardListener l;
    l.onKeyReleased = [&](int) { ++extra; };
    EventDispatcher::instance().addKeyboardListener(keys, std::move(l));
    EventDispatcher::instance().keyReleased(4);
    EXPECT_EQ(keys->calls, 2);
    EXPECT_EQ(extra, 1);
}

TEST_F(EventsTest, WindowPixelsConvertToDesignCoordinates) {
    auto& m = SceneManager::instance();
    m.setFrameSize({2048, 1536});
    // Window y grows downwards, design y upwards. The frame is twice 1024 by 768, so y is 768 - 0
    // / 2 = 768 at the top and 768 - 1536 / 2 = 0 at the bottom.
    EXPECT_EQ(m.convertToDesign({0, 0}), Vec2(0, 768));
    EXPECT_EQ(m.convertToDesign({2048, 1536}), Vec2(1024, 0));
    m.setFrameSize({1280, 720});  // exact fit stretches each axis on its own
    // x is 640 * 1024 / 1280 = 512 and y is 768 - 360 * 768 / 720 = 384.
    EXPECT_EQ(m.convertToDesign({640, 360}), Vec2(512, 384));
}

}  // namespace
