#pragma once
// The play-area scene that every level shares: the two-page hidden-object search against the
// countdown and the score, hints and the rewarded-video pause, the closed box and the box choice,
// the drag puzzle of the large variant, the jail sequence and the end panels. A level is this
// scene filled with its level_content; its departures are switches of that record or overrides
// of the virtual steps below.
#include <string>

#include "app/screen.h"
#include "engine/node.h"
#include "play/level_content.h"

namespace play {

// Values of the int state fields below, kept as plain ints like the rest of the scene.

// obj_found[k] is 0 until object k is found, then kObjFound. Once objects 1 to 5 are found,
// obj_found[1] carries the search's phase instead: from the turn on, object 1 no longer reads as found.
inline constexpr int kObjFound = 1;
inline constexpr int kPageTurned = 2;  // objects 1 to 5 found: the panel shows objects 6 to 10
inline constexpr int kSearchOver = 3;  // all ten found: the closed box comes

// paper_state[k], a puzzle piece.
inline constexpr int kPaperLoose = 0;
inline constexpr int kPaperHeld = 1;      // the touch under way began on it: it follows the touch
inline constexpr int kPaperPlaced = 2;    // in its slot
inline constexpr int kPaperDoneMark = 3;  // every piece placed; set on content().done_mark_piece only

// closed_box_state.
inline constexpr int kClosedBoxShut = 1;    // until the touch that opens it
inline constexpr int kClosedBoxOpened = 2;  // the choice boxes slide in

// fail_box_state and solve_box_state.
inline constexpr int kBoxOffered = 1;
inline constexpr int kBoxChosen = 2;      // final in a small level; a large level's puzzle is still to do
inline constexpr int kBoxPuzzleDone = 3;  // large variant only: every piece placed, the box's end asked for

class playarea : public app::ScreenLayer {
public:
    ~playarea() override;

    bool init() override;
    const char* className() const override { return class_name_.c_str(); }
    void onKeyReleased(int keyCode) override;
    void onExit() override;

    // Scheduled members; each takes the elapsed time and ignores it.
    virtual void tick(float dt);
    virtual void Score_display(float dt);
    virtual void clue_show(float dt);
    virtual void obj_opacity(float dt);
    virtual void transparant(float dt);
    virtual void timer_start(float dt);
    virtual void jail_come(float dt);
    virtual void case_solve(float dt);
    virtual void case_faield(float dt);
    // Ends the game; a menu callback that no level registers.
    void close_menu(engine::Node* sender);

    const level_content& content() const { return content_; }
    bool is_large() const { return content_.playarea_variant == large; }
    // The level's own hint-count label; hint_lbl holds it while this play area is on screen.
    engine::Label* hint_count_label() const { return own_hint_lbl_; }

    // Fields in their declared order; arrays indexed from 1 with element 0 empty.
    float time_left = 0, time_min = 0, time_sec = 0;
    int hint_count = 0, touch_ready = 0, panel_page = 0;
    int obj_found[11] = {};
    int paper_state[kMaxPieces + 1] = {};
    int closed_box_state = 0, fail_box_state = 0, solve_box_state = 0;
    engine::Sprite *level_bg = nullptr, *panel = nullptr;
    engine::Sprite* obj[100] = {};
    engine::Sprite* panel_obj[100] = {};
    engine::Sprite *hint_box = nullptr, *closed_box = nullptr, *fail_box = nullptr, *solve_box = nullptr;
    engine::Sprite* paper_slot[kMaxPieces + 1] = {};
    engine::Sprite* paper_piece[kMaxPieces + 1] = {};
    engine::Sprite *character_sprite = nullptr, *jail_sprite = nullptr, *puzzle_backdrop = nullptr;
    engine::Label* timer_lbl = nullptr;
    engine::Sprite *complete_popup = nullptr, *fail_popup = nullptr;
    engine::Label *score_title_lbl = nullptr, *score_lbl = nullptr, *score_fly_lbl = nullptr;
    int score = 0, miss_penalty = 0;
    engine::ParticleSystem *hint_particle = nullptr, *find_particle = nullptr;
    engine::Sprite *dim_bg = nullptr, *evidence_bg = nullptr;
    engine::Sprite *level_btn = nullptr, *home_btn = nullptr, *replay_btn = nullptr, *touch_probe = nullptr;

    // 1 once the level has failed (time-out, score failure or the failed end): it can no longer be solved.
    int level_failed = 0;
    // 0 none yet, 1 the solving outcome, 2 the failing outcome is scheduled.
    int outcome = 0;

protected:
    explicit playarea(const level_content& content);

    // A new scene of the same level, for the replay button.
    virtual engine::Scene* new_copy() const = 0;

    // Set-up, in its order.
    virtual void create_search_nodes();
    virtual void create_evidence_nodes();
    virtual void start_input();

    // The tests of one touch began, in their order; p is the corrected touch point.
    void onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    virtual void test_buttons(engine::Vec2 p);
    virtual void test_search(engine::Vec2 p);
    virtual void test_hint();
    virtual void test_closed_box(engine::Vec2 p);
    virtual void test_choice_boxes(engine::Vec2 p);
    virtual void test_pieces(engine::Vec2 p);

    virtual void find_object(int k, engine::Vec2 p);
    virtual void miss(engine::Vec2 p);
    // The "+10" or "-5" label flies from the touch to the score and hides.
    void fly_score_label(const char* text, engine::Vec2 from, engine::Color3B color);
    virtual void pulse_hint_target(int k);
    virtual void choose_box(bool solving);
    // Time-out and score failure share it; only the time-out parks the score labels in a small level.
    virtual void failure_display(bool score_failure);

    // The guarded schedules of the two outcomes.
    void schedule_failed_end();
    void schedule_solved_end();

    bool search_over() const { return obj_found[1] == kSearchOver; }
    int piece_count() const { return piece_count_; }
    engine::Label* add_label(const std::string& text, float font_size, engine::TextAlign align, engine::Vec2 position,
                             float factor, int z = 0);
    void park(engine::Node* node) const;
    void park_search_nodes(bool score_labels);
    void scale_in(engine::Node* node, float delay) const;
    void scale_in(engine::Node* node, float delay, engine::Vec2 to) const;
    // Scale f times the window factors, or f alone in a level whose hint pulses and solved panel
    // ignore the factors.
    engine::Vec2 pulse_scale(float f) const;
    void open_screen(const char* class_name) const;
    engine::Vec2 at(place p) const { return ScreenLayer::at(p.x, p.y); }
    using ScreenLayer::at;

private:
    const level_content& content_;
    const int piece_count_;
    const std::string class_name_;
    engine::Label* own_hint_lbl_ = nullptr;
};

// create and createScene of a level class T, whose static T::content fills the scene.
template <class T>
class playarea_level : public playarea {
public:
    static T* create() { return app::create_screen<T>(); }
    static engine::Scene* createScene() { return app::create_screen_scene<T>(); }

protected:
    playarea_level() : playarea(T::content) {}
    engine::Scene* new_copy() const override { return createScene(); }
};

}  // namespace play
