/*
 * Shows a language panel and stores the language that is picked. init builds each button as a menu
 * item in a menu of its own, and all items report to Button_TouchMethod, which tells them apart by
 * tag alone. A language tag sets the global LanguageID, saves the choice and asks for the home
 * screen, while the close tag only moves this layer away.
 */
#include "screens/LanguageSelection.h"

#include <string>

#include "app/globals.h"
#include "engine/action.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "screens/HelloWorld.h"

using namespace engine;

namespace {

// Grid places of the eleven language menus, three to a row.
const double kLangPlaces[11][2] = {{310, 650}, {510, 650}, {710, 650}, {310, 510}, {510, 510}, {710, 510},
                                   {310, 340}, {510, 340}, {710, 340}, {310, 180}, {510, 180}};

// Must stay outside the language tags, which are the indexes 0 to 10.
constexpr int kCloseTag = 420;

}  // namespace

MenuItemImage* LanguageSelection::make_item(const std::string& picture, int tag) {
    MenuItemImage* item = MenuItemImage::create(picture, picture, [this](Node* sender) { Button_TouchMethod(sender); });
    item->setTag(tag);
    return item;
}

Menu* LanguageSelection::add_menu(MenuItemImage* item, Vec2 position) {
    Menu* menu = Menu::create(item);
    menu->setPosition(position);
    addChild(menu, 0);
    return menu;
}

bool LanguageSelection::init() {
    if (!Layer::init()) return false;
    read_window();

    backdrop_item = make_item("black_bg.png", 1000);
    backdrop_item->setScale(scale_x, scale_y);
    backdrop_menu = add_menu(backdrop_item, {win_size.width / 2, win_size.height / 2});

    // The panel slides in from the left inside the backdrop.
    const Size c = backdrop_item->getContentSize();
    // A child of the backdrop item, so its places are in that item's own space and it scales along
    // with it. It starts 500 units left of the centre and arrives after 1 second.
    Sprite* panel = Sprite::create("popup.png");
    panel->setPosition(c.width / 2 - 500, c.height / 2);
    backdrop_item->addChild(panel);
    panel->runAction(MoveTo::create(1, {c.width / 2, c.height / 2}));

    close_item = make_item("PopUp_Close.png", kCloseTag);
    close_item->setScale((scale_x + scale_y) / 2);
    close_menu = add_menu(close_item, at(-815, 725));
    close_menu->setVisible(false);
    // Travels hidden for 1 second, waits another, and appears 2 seconds after the start, when the
    // panel has already settled.
    close_menu->runAction(Sequence::create({MoveTo::create(1, at(815, 725)), DelayTime::create(1), Show::create()}));

    // One averaged factor keeps the pictures undistorted: window factors of 2.0 and 1.5 give 1.75
    // * 0.6 = 1.05.
    const float lang_scale = static_cast<float>(double((scale_x + scale_y) / 2) * 0.6);
    for (int i = 0; i <= 10; ++i) {
        lang_item[i] = make_item(formatString("Language_%d.png", i + 1), i);
        lang_item[i]->setScale(lang_scale);
        lang_item[i]->setVisible(false);
        lang_item[i]->runAction(Sequence::create({DelayTime::create(1), Show::create()}));
        lang_item[i]->runAction(
            RepeatForever::create(Sequence::create({ScaleTo::create(1, 0.6f), ScaleTo::create(1, 0.5f)})));
        lang_menu[i] = add_menu(lang_item[i], {});
    }
    for (int i = 0; i <= 10; ++i) lang_menu[i]->setPosition(at(kLangPlaces[i][0], kLangPlaces[i][1]));
    return true;
}

void LanguageSelection::Button_TouchMethod(Node* sender) {
    const int tag = sender->getTag();
    if (tag == kCloseTag) {
        // Closing throws the layer far out of view; the scene stays and nothing is stored.
        setPosition(564654592, 56456456);
        return;
    }
    // The backdrop's tag matches no language and does nothing.
    for (int i = 0; i <= 11; ++i) {
        if (i != tag) continue;
        LanguageID = i;
        log("lang_id%d", LanguageID);
        set_language = &SettingsStore::shared();
        // The stored number is one higher than the index and so equals the picture number:
        // Language_3.png has tag 2 and is saved as 3. Code that reads the setting has to subtract
        // 1 to get LanguageID.
        set_language->setIntegerForKey("set_language", LanguageID + 1);
        set_language->flush();
        SceneManager::instance().replaceScene(HelloWorld::createScene());
    }
}
