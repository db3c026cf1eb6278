/*
 * Draws the seven case tiles from one table and turns a tap on an open tile into that case's level
 * selection. The settings store holds the lasting state; lockopen copies it every frame into the
 * case mirrors, and touch_case reads only those mirrors. Case 3 has a second gate,
 * get_rateus_item, which Rate_lockopen fills from the store and the rate-us popup sets directly.
 */
#include "screens/case_screen.h"

#include <cstdint>

#include "app/AdmobHelper.h"
#include "app/globals.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "screens/HelloWorld.h"
#include "screens/Rate_Us_Popup_screen.h"
#include "screens/case1_levelscreen.h"
#include "screens/case2_levelscreen.h"
#include "screens/case3_levelscreen.h"
#include "screens/case4_levelscreen.h"
#include "screens/case5_levelscreen.h"
#include "screens/case6_levelscreen.h"
#include "screens/case7_levelscreen.h"

using namespace engine;

namespace {

// One row per case: how its tile looks before any unlocking, and which scene it leads to.
struct CaseTile {
    const char* picture;
    double x, y;
    std::uint8_t opacity;
    const char* open_log;  // logged by lockopen when the case key reads app::kCaseKeyOpen
    Scene* (*level_screen)();
};

// The index is the case number, so row 0 is an unused filler. Case 1 starts at full opacity and
// has no open_log, because lockopen begins at case 2.
const CaseTile kTiles[8] = {
    {},
    {"case-no-1_open.png", 912.342651, 488.827881, 255, nullptr, &case1_levelscreen::createScene},
    {"case-no-2_open.png", 692.703979, 650.561768, 180, "5", &case2_levelscreen::createScene},
    {"case-no-3_open.png", 490.037384, 502.804871, 180, "6", &case3_levelscreen::createScene},
    {"case-no-4_open.png", 282.378998, 649.563477, 180, "7", &case4_levelscreen::createScene},
    {"case-no-5_open.png", 121.643433, 488.827881, 180, "8", &case5_levelscreen::createScene},
    {"case-no-6_open.png", 218.484116, 207.291, 180, "8", &case6_levelscreen::createScene},
    {"case-no-7_open.png", 793.538086, 166.358322, 180, "8", &case7_levelscreen::createScene},
};

}  // namespace

bool case_screen::init() {
    if (!Layer::init()) return false;
    setAnchorPoint({0.5f, 1.0f});
    setKeypadEnabled(true);
    log("1");
    read_window();
    log("1");

    bg_sprite = add_sprite("case-screen-bg.png", {win_size.width / 2, win_size.height / 2});
    for (int n = 1; n <= 7; ++n) {
        case_tile[n] = add_sprite(kTiles[n].picture, at(kTiles[n].x, kTiles[n].y));
        case_tile[n]->setOpacity(kTiles[n].opacity);
    }
    // The lock copies the position of tile 3, so the tiles have to be placed first.
    rate_lock = add_sprite("lock.png", case_tile[3]->getPosition());
    home_btn = add_sprite("home.png", at(60, 720));
    log("2");

    star_particles = add_particles("blood_star.plist", at(512, 384));
    log("3");

    // Cases 6 and 7 are left to lockopen's first frame.
    for (int n = 2; n <= 5; ++n)
        if (*app::case_mirror(n) == app::kMirrorOpen) case_tile[n]->setOpacity(255);
    log("4");

    schedule(&case_screen::lockopen, "lockopen");
    schedule(&case_screen::Rate_lockopen, "Rate_lockopen");
    // With the rating already known from earlier in this run, the lock is gone before
    // Rate_lockopen first runs.
    if (get_rateus_item == 2) open_rate_lock();
    listen_touches();
    start_view_scale(0, 0);
    AdmobHelper::isDataConnection();
    log("TAG");
    return true;
}

// This changes only the looks. Tile 3 turns bright here even if its case key is still closed, and
// touch_case goes on checking the case mirror.
void case_screen::open_rate_lock() {
    case_tile[3]->setOpacity(255);
    rate_lock->setPosition(app::kParked);
}

// It only ever opens: a key with another value is skipped, and neither its mirror nor its tile is
// set back.
void case_screen::lockopen(float) {
    log("4.1");
    const SettingsStore& store = SettingsStore::shared();
    for (int n = 2; n <= 7; ++n) {
        if (store.getIntegerForKey(app::case_key(n)) != app::kCaseKeyOpen) continue;
        log("%s", kTiles[n].open_log);
        *app::case_mirror(n) = app::kMirrorOpen;
        case_tile[n]->setOpacity(255);
    }
}

// A stored rating from an earlier run reaches get_rateus_item here, so that touch_case stops
// offering the popup.
void case_screen::Rate_lockopen(float) {
    log("4.1");
    if (SettingsStore::shared().getIntegerForKey("chack_lock_level") != 2) return;
    log("5");
    get_rateus_item = 2;
    open_rate_lock();
}

// Case 1 has no lock to check. Case 3 needs an open mirror and get_rateus_item at 2: at 1 a tap
// brings the popup and stays here, and at any other value it only plays the sound.
void case_screen::touch_case(int case_no, Vec2 p) {
    if (case_no != 1 && *app::case_mirror(case_no) != app::kMirrorOpen) return;
    if (!case_tile[case_no]->getBoundingBox().containsPoint(p)) return;
    play_effect("gunsound.mp3");
    if (case_no == 3) {
        // Until rated, case 3 puts a new popup on top; nothing looks for an earlier one.
        if (get_rateus_item == 1)
            if (Rate_Us_Popup_screen* popup = Rate_Us_Popup_screen::create()) addChild(popup, 100);
        if (get_rateus_item != 2) return;
    }
    SceneManager::instance().replaceScene(kTiles[case_no].level_screen());
}

void case_screen::onTouchBegan(Touch* touch) {
    // With scale_y at 1 and a view scale other than 1, a touch at y = 400 is tested at 355; the
    // tile boxes themselves stay as they are.
    Vec2 p = touch->getLocation();
    // The layer's view scale moves every touch inside the window.
    if (p.y <= scale_y * 768 && scale_view != 1.0f) p.y = p.y + scale_y * -45.0f;
    if (home_btn->getBoundingBox().containsPoint(p)) {
        play_effect("click.mp3");
        SceneManager::instance().replaceScene(HelloWorld::createScene());
    }
    for (int n = 1; n <= 7; ++n) touch_case(n, p);
}

void case_screen::onKeyReleased(int keyCode) {
    if (keyCode != kKeyBack) return;
    log("You pressed back button");
    SceneManager::instance().replaceScene(HelloWorld::createScene());
}
