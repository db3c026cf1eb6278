// Set-up of the play area, the back key, and the life of the hint-count label.
#include "app/globals.h"
#include "app/screen_registry.h"
#include "engine/action.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "engine/settings_store.h"
#include "play/playarea.h"
#include "play/playarea_places.h"

namespace play {

using engine::formatString;

// A small level gets a piece count of 0, so each loop from 1 to piece_count() simply does nothing
// and needs no test of the variant. The class name is built from the numbers: case 2, level 3
// gives "case2_level3_playarea".
playarea::playarea(const level_content& content)
    : content_(content),
      piece_count_(content.playarea_variant == large ? content.piece_count() : 0),
      class_name_(formatString("case%d_level%d_playarea", content.level.case_no, content.level.level_no)) {
    closed_box_state = kClosedBoxShut;
    fail_box_state = kBoxOffered;
    solve_box_state = kBoxOffered;
    miss_penalty = 1;
}

playarea::~playarea() {
    // Built but never shown (a replay superseded by another button of the same touch): give the
    // label back to the play area still on screen, if any, so it is never left pointing at this one.
    if (!own_hint_lbl_ || hint_lbl != own_hint_lbl_) return;
    // Cleared before the search, so the pointer stays null when no scene runs or the running scene
    // has no other play area. test_hint checks for null before it writes to the label.
    hint_lbl = nullptr;
    if (engine::Scene* running = engine::SceneManager::instance().getRunningScene())
        for (engine::Node* child : running->getChildren())
            if (auto* shown = dynamic_cast<playarea*>(child); shown && shown != this) hint_lbl = shown->own_hint_lbl_;
}

// A replay builds the new play area before this one leaves the screen, and the new one has then
// already put its own label into hint_lbl. The comparison keeps that newer pointer.
void playarea::onExit() {
    ScreenLayer::onExit();
    if (hint_lbl == own_hint_lbl_) hint_lbl = nullptr;
}

// The position must already be in window coordinates, since it is used as it comes; the factor is
// multiplied by the window factors here. A factor of 0 adds the label without any visible size.
engine::Label* playarea::add_label(const std::string& text, float font_size, engine::TextAlign align,
                                   engine::Vec2 position, float factor, int z) {
    engine::Label* label = engine::Label::createWithTTF(text, "arial.ttf", font_size, align);
    label->setPosition(position);
    label->setScale(scale_x * factor, scale_y * factor);
    addChild(label, z);
    return label;
}

// The order matters: read_window comes before the nodes, whose places and sizes depend on the
// window, and start_input comes last because the touch tests use the sprites without checking them
// for null.
bool playarea::init() {
    if (!Layer::init()) return false;
    setAnchorPoint({0.5f, 1.0f});
    setKeypadEnabled(true);
    read_window();
    touch_ready = 1;
    hint_count = content_.hint_count_start;
    // tick subtracts before it shows the time, so the first call shows 01:59 and the 120th 00:00.
    // The time-out comes with the 121st call, when the value reaches -1.
    time_left = 120.0f;
    time_min = 0.0f;
    time_sec = 0.0f;
    create_search_nodes();
    create_evidence_nodes();
    start_input();
    return true;
}

void playarea::create_search_nodes() {
    const level_number n = content_.level;
    level_bg = add_sprite(formatString("case-%d-level-%d-bg.png", n.case_no, n.level_no), at(512, 384), 1);
    panel = add_sprite("panel.png", at(kPanelPlace), 1);
    hint_box = add_sprite("hint-box.png", at(kHintPlace), 1);
    const double hint_scale = content_.hint_box_scale;
    hint_box->setScale(float(scale_x * hint_scale), float(scale_y * hint_scale));
    // Only the picture is hidden. test_hint compares bounding boxes and does not ask for
    // visibility, so the box still marks the area that takes a hint touch.
    hint_box->setVisible(false);

    const int hints = engine::SettingsStore::shared().getIntegerForKey("no_of_hint");
    own_hint_lbl_ = add_label(formatString("%d ", hints), 30, engine::TextAlign::Center, at(kHintPlace), 1);
    own_hint_lbl_->setColor({255, 255, 255});
    // The global pointer follows the play area built last. onExit and the destructor take it back,
    // and both compare it with own_hint_lbl_ first.
    hint_lbl = own_hint_lbl_;

    timer_lbl = add_label("2:00", 26, engine::TextAlign::Left, at(155.587601, 695.487915), 0.8f);
    timer_lbl->setColor({255, 255, 255});
    // The countdown is stopped elsewhere by the text "tick", so the name given here must match the
    // one passed to unschedule.
    schedule(&playarea::tick, "tick", 1.0f);

    score_title_lbl = add_label("Score", 18, engine::TextAlign::Left, at(249.433212, 695.487915), 0);
    score_title_lbl->setColor({255, 255, 255});
    score_lbl =
        add_label(formatString("%d ", score), 22, engine::TextAlign::Left, score_title_lbl->getPosition(), 1, 100);
    score_lbl->setColor({255, 255, 255});
    score_fly_lbl = add_label(formatString("%d ", score), 30, engine::TextAlign::Left, at(10000, 700), 1, 100);
    schedule(&playarea::Score_display, "Score_display");

    const object_places& places = content_.objects();
    for (int k = 1; k <= 10; ++k)
        obj[k] = add_sprite(formatString("case-%d-level-%d-obb-%d.png", n.case_no, n.level_no, k), kParked, 1);
    // The content's places count from 0 and the nodes from 1: obj[1] takes places[0], obj[10]
    // takes places[9].
    for (int k = 1; k <= 10; ++k) obj[k]->setPosition(at(places[k - 1]));
    for (int k = 1; k <= 10; ++k)
        panel_obj[k] = add_sprite(formatString("case-%d-level-%d-panel-obb-%d.png", n.case_no, n.level_no, k), kParked,
                                  content_.icon_scale);
    // Icons 1 to 5 start on the panel, 6 to 10 above it. For s = 2, icon 2 lies on slot 2 and icon
    // 7 waits on parking place 2; clue_show swaps the two groups once the first five objects are
    // found.
    for (int s = 1; s <= 5; ++s) {
        panel_obj[s]->setPosition(at(kPanelSlots[s]));
        panel_obj[s + 5]->setPosition(at(kIconParking[s]));
    }
}

void playarea::create_evidence_nodes() {
    const float h = win_size.height;
    // Whichever place is taken, the dimmer starts outside the picture. failure_display and
    // transparant later move it to (512, 384).
    dim_bg = add_sprite("blacktrans-bg.png", is_large() ? engine::Vec2{2000 * scale_x, h * 2000} : kParked, 1);
    closed_box = add_sprite(content_.box_files.closed, {512 * scale_x, h * 2000}, 1);
    evidence_bg = add_sprite("level_complete_bg.png", {2000 * scale_x, h * 2000}, 1);
    // The small variant takes the start's y as a multiple of the window height: far above the screen.
    auto start = [&](const choice_box& box) {
        return is_large() ? at(box.start) : engine::Vec2{float(box.start.x * scale_x), float(h * box.start.y)};
    };
    fail_box = add_sprite(content_.box_files.fail, start(content_.fail_box), 1);
    solve_box = add_sprite(content_.box_files.solve, start(content_.solve_box), 1);
    if (is_large() && content_.backdrop_file) puzzle_backdrop = add_sprite(content_.backdrop_file, at(2000, 384), 1);
    for (int k = 1; k <= piece_count_; ++k) {
        paper_slot[k] = add_sprite(content_.piece_files[k - 1], kParked, 1);
        paper_slot[k]->setVisible(false);
    }
    // Slot k and piece k use the same picture. The slots also start invisible, while the pieces
    // are merely parked and need no more than a new position to appear.
    for (int k = 1; k <= piece_count_; ++k) paper_piece[k] = add_sprite(content_.piece_files[k - 1], kParked, 1);
    jail_sprite = add_sprite("jail.png", kParked, 1);
    character_sprite = add_sprite("char_02.png", at(-500, 384), 1);
    // Scale 0 keeps the end panels and their buttons out of sight at their final places until
    // scale_in grows them. replay_btn and home_btn share (600, 300): failure_display grows the
    // first, case_solve and case_faield the second.
    complete_popup = add_sprite("Level-Complet.png", at(512, 500), 0);
    fail_popup = add_sprite("Level-fail1.png", at(500, 500), 0);
    level_btn = add_sprite("level_btn.png", at(400, 300), 0);
    replay_btn = add_sprite("replay_btn.png", at(600, 300), 0);
    home_btn = add_sprite("home.png", at(600, 300), 0);
    // This invisible sprite follows the finger. test_search compares its box, not just the touched
    // point, with the objects, so a touch slightly beside an object can still find it.
    touch_probe = add_sprite("CloseNormal.png", at(600, 300), 1, 5);
    touch_probe->setVisible(false);
}

void playarea::start_input() {
    listen_touches();
    setKeypadEnabled(true);
    setKeyboardEnabled(true);
    if (content_.idle_keyboard_listener) add_idle_keyboard_listener();
    start_view_scale(0, 0);
}

void playarea::open_screen(const char* class_name) const {
    engine::SceneManager::instance().replaceScene(app::create_scene(class_name));
}

void playarea::close_menu(engine::Node*) { engine::SceneManager::instance().end(); }

// The content picks one of three results: null opens the level screen of this case, such as
// "case2_levelscreen" for case 2; an empty string makes the key do nothing; other text names the
// screen to open.
void playarea::onKeyReleased(int keyCode) {
    if (keyCode != engine::kKeyBack) return;
    engine::log("You pressed back button");
    const char* target = content_.back_key_scene;
    if (!target) {
        open_screen(formatString("case%d_levelscreen", content_.level.case_no).c_str());
    } else if (*target) {
        open_screen(target);
    }
}

}  // namespace play
