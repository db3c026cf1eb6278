/*
 * Builds the level selection of whichever case number the constructor got, and opens a tapped
 * level's play area by a name made from case and level. Unlocking flows one way: lockopen reads
 * the level keys from the settings store, marks the matching mirrors open and parks the locks.
 * Touches consult the mirrors alone, so a level opened in a mirror can be played even if its key
 * is not set.
 */
#include "screens/level_selection.h"

#include <string>

#include "app/AdmobHelper.h"
#include "app/globals.h"
#include "app/screen_registry.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "screens/case_screen.h"

using namespace engine;

namespace {

// Tile (and lock) places of levels 1 to 3.
const double kTilePlaces[4][2] = {{}, {262.411835, 528.762207}, {757.597168, 528.762207}, {503.016052, 229.254852}};

}  // namespace

// level_no must be 1 to 3; row 0 of the table is a filler that keeps the index equal to the level
// number.
Vec2 level_selection::tile_place(int level_no) const { return at(kTilePlaces[level_no][0], kTilePlaces[level_no][1]); }

void level_selection::case1_log(const char* text) const {
    if (case_no_ == 1) log("%s", text);
}

// Reads the store anew on each call, so a key written while the screen is up is noticed on the
// next frame.
int level_selection::stored_key(int level_no) const {
    return SettingsStore::shared().getIntegerForKey(app::level_key(case_no_, level_no));
}

bool level_selection::init() {
    if (!Layer::init()) return false;
    setAnchorPoint({0.5f, 1.0f});
    case1_log("1");
    setKeypadEnabled(true);
    read_window();
    // Every build asks, also on the way back from a play area.
    AdmobHelper::showAdFullScreen();

    bg_sprite = add_sprite("level_complete_bg.png", {win_size.width / 2, win_size.height / 2});

    star_particles = add_particles("blood_star.plist", at(512, 384));
    case1_log("2");

    for (int l = 1; l <= 3; ++l) {
        level_tile[l] = add_sprite(formatString("case-%d-level-%d.png", case_no_, l), tile_place(l), 0.8f);
        if (l == 2) case1_log("3");
    }
    level_lock[2] = add_sprite("level_lock.png", tile_place(2), 0.8f);
    case1_log("4");
    level_lock[3] = add_sprite("level_lock.png", tile_place(3), 0.8f);
    home_btn = add_sprite("home.png", at(60, 720));
    case1_log("5");

    // Either source is enough to remove a lock here, whereas lockopen goes by the key alone and
    // would leave a level known only from its mirror covered.
    for (int l = 2; l <= 3; ++l)
        if (stored_key(l) == app::kLevelKeyOpen || *app::level_mirror(case_no_, l) == app::kMirrorOpen)
            level_lock[l]->setPosition(app::kParked);
    log("6");

    // The direct call brings the mirrors up to date before touches are listened to, instead of
    // waiting for the first scheduled frame.
    lockopen(0);
    schedule(&level_selection::lockopen, "lockopen");
    listen_touches();
    setKeypadEnabled(true);
    setKeyboardEnabled(true);
    add_idle_keyboard_listener();
    start_view_scale(0, 0);
    return true;
}

// Levels are never locked again here: a key that is not open leaves mirror and lock untouched.
void level_selection::lockopen(float) {
    case1_log("temp");
    for (int l = 2; l <= 3; ++l) {
        if (stored_key(l) != app::kLevelKeyOpen) continue;
        if (l == 2) case1_log("temp1");
        *app::level_mirror(case_no_, l) = app::kMirrorOpen;
        level_lock[l]->setPosition(app::kParked);
    }
}

void level_selection::open_level(int level_no) const {
    // Case 3, level 2 gives "case3_level2_playarea". The registry must know the scene under
    // exactly this spelling.
    const std::string name = formatString("case%d_level%d_playarea", case_no_, level_no);
    play_effect("gunsound.mp3");
    SceneManager::instance().replaceScene(app::create_scene(name));
}

void level_selection::onTouchBegan(Touch* touch) {
    Vec2 p = touch->getLocation();
    const float h = win_size.height;
    // Only the lower half of the window is shifted, and only under a view scale. For h = 1536 the
    // limit is 768 and the shift 60, so a touch at y = 700 is tested at 640.
    if (scale_view != 1.0f && p.y <= 384 * h / 768) p.y -= 30 * h / 768;
    if (home_btn->getBoundingBox().containsPoint(p)) {
        play_effect("gunsound.mp3");
        SceneManager::instance().replaceScene(case_screen::createScene());
    }
    for (int l = 1; l <= 3; ++l) {
        // Level 1 has neither lock nor mirror check.
        const bool open = l == 1 || *app::level_mirror(case_no_, l) == app::kMirrorOpen;
        if (open && level_tile[l]->getBoundingBox().containsPoint(p)) open_level(l);
    }
}

void level_selection::onKeyReleased(int keyCode) {
    if (keyCode != kKeyBack) return;
    log("You pressed back button");
    SceneManager::instance().replaceScene(case_screen::createScene());
}
