/*
 * Builds the popup from a backdrop, two pictures and two buttons, each tappable part in its own
 * menu. Both buttons end in park(), which moves the nodes away but leaves the layer attached to
 * its parent. Rate also records 2 in the settings store and in get_rateus_item, the two places
 * case_screen looks at to treat case 3 as rated.
 */
#include "screens/Rate_Us_Popup_screen.h"

#include "app/AdmobHelper.h"
#include "app/globals.h"
#include "engine/action.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "screens/HelloWorld.h"

using namespace engine;

// The picture serves both the normal and the pressed state. The position goes to the menu and the
// item stays at the menu's origin, which is why park() can move an item on its own.
MenuItemImage* Rate_Us_Popup_screen::add_item(const char* picture, void (Rate_Us_Popup_screen::*callback)(Node*),
                                              float factor, int tag, Vec2 position, Menu** menu) {
    MenuItemImage* item =
        MenuItemImage::create(picture, picture, [this, callback](Node* sender) { (this->*callback)(sender); });
    item->setScale(scale_x * factor, scale_y * factor);
    item->setTag(tag);
    *menu = Menu::create(item);
    (*menu)->setPosition(position);
    addChild(*menu, 0);
    return item;
}

bool Rate_Us_Popup_screen::init() {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);
    read_window();

    backdrop_item = add_item("level-screen-bg.png", &Rate_Us_Popup_screen::Button_TouchMethod, 1.0f, 1000, at(512, 384),
                             &backdrop_menu);
    popup_sprite = add_sprite("rate_popup.png", at(512, 384));
    title_sprite = add_sprite("rate_title.png", at(512, 490.857361));

    rate_item = add_item("rateus_button.png", &Rate_Us_Popup_screen::rate_TouchMethod, 0.9f, 2000,
                         at(410.14389, 250.198425), &rate_menu);
    // One pulse takes 1.6 s. It changes only the scale, so it cannot pull a parked button back.
    rate_item->runAction(
        RepeatForever::create(Sequence::create({ScaleTo::create(0.8f, 0.85f), ScaleTo::create(0.8f, 0.9f)})));

    cancel_item = add_item("cancel.png", &Rate_Us_Popup_screen::cancel_TouchMethod, 0.9f, 3000,
                           at(605.835602, 250.198425), &cancel_menu);
    cancel_menu->setScale(scale_x, scale_y);

    listen_touches();
    return true;
}

void Rate_Us_Popup_screen::park() {
    backdrop_menu->setPosition(app::kParked);
    popup_sprite->setPosition(app::kParked);
    title_sprite->setPosition(app::kParked);
    rate_item->setPosition(app::kParked);
    cancel_item->setPosition(app::kParked);
}

void Rate_Us_Popup_screen::rate_TouchMethod(Node*) {
    play_effect("level_viewtap.mp3");
    AdmobHelper::rateUs();
    // Rate_lockopen polls the stored 2, while touch_case reads get_rateus_item; setting both lets
    // the next tap on case 3 through without waiting for a frame.
    chack_lock_Rateus = &SettingsStore::shared();
    chack_lock_Rateus->setIntegerForKey("chack_lock_level", 2);
    chack_lock_Rateus->flush();
    get_rateus_item = 2;
    park();
}

void Rate_Us_Popup_screen::cancel_TouchMethod(Node*) {
    play_effect("level_viewtap.mp3");
    park();
}

// A tap on the backdrop neither closes the popup nor changes the rating.
void Rate_Us_Popup_screen::Button_TouchMethod(Node*) {}

// Unlike Cancel, Back leaves the case selection altogether for HelloWorld.
void Rate_Us_Popup_screen::onKeyReleased(int keyCode) {
    if (keyCode != kKeyBack) return;
    log("You pressed back button");
    SceneManager::instance().replaceScene(HelloWorld::createScene());
}
