#pragma once
// Play-area scenarios: the levels as a table of what their rules promise, and the script
// pieces that play them (find, miss, open the box, choose, drag the pieces).
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/globals.h"
#include "engine/engine.h"
#include "game_fixture.h"
#include "levels/case1/case1_level1_playarea.h"
#include "levels/case1/case1_level2_playarea.h"
#include "levels/case1/case1_level3_playarea.h"
#include "levels/case2/case2_level1_playarea.h"
#include "levels/case2/case2_level2_playarea.h"
#include "levels/case2/case2_level3_playarea.h"
#include "levels/case3/case3_level1_playarea.h"
#include "levels/case3/case3_level2_playarea.h"
#include "levels/case3/case3_level3_playarea.h"
#include "levels/case4/case4_level1_playarea.h"
#include "levels/case4/case4_level2_playarea.h"
#include "levels/case4/case4_level3_playarea.h"
#include "levels/case5/case5_level1_playarea.h"
#include "levels/case5/case5_level2_playarea.h"
#include "levels/case5/case5_level3_playarea.h"
#include "levels/case6/case6_level1_playarea.h"
#include "levels/case6/case6_level2_playarea.h"
#include "levels/case6/case6_level3_playarea.h"
#include "levels/case7/case7_level1_playarea.h"
#include "levels/case7/case7_level2_playarea.h"
#include "levels/case7/case7_level3_playarea.h"
#include "play/playarea.h"

namespace playtest {

// An object that stands at a place of its own, not at its variant's shared place (k 0: none).
struct OwnPlace {
    int k = 0;
    play::place at{};
};

struct Level {
    const char* name;
    const play::level_content& content;  // where things lie, to know where to touch
    bool large;
    // What solving writes (no key: nothing), and where the level button and the back key lead
    // (null back key: it only logs).
    const char* solve_key;
    int solve_value;
    int* mirror;
    const char* level_btn_screen;
    const char* back_key_screen;
    // What the level does that not every level does.
    float icon_scale = 1;
    bool ad_at_panel_turn = false;           // the turn to objects 6 to 10 asks for an interstitial
    bool score_failure_repeats = false;      // the score failure runs again on every frame
    bool page_two_hint_two_targets = false;  // a page-2 hint also pulses object 1, parked
    bool logs_jnimethod_1 = false;           // the resume after a rewarded video logs it
    const char* backdrop = nullptr;          // the picture behind the puzzle
    bool jail_hides_slots = true;            // the jail sequence hides the slots it parks
    int hint_count_start = 0;                // hint_count at set-up (0: the level keeps none)
    double hint_box_scale = 1;               // the invisible hint button's size against the others'
    std::array<OwnPlace, 3> own_places{};    // objects placed apart from their variant's shared set
};

inline const Level kLevels[] = {
    {.name = "case1_level1_playarea",
     .content = case1_level1_playarea::content,
     .large = true,
     .solve_key = "case_1_levelno_2",
     .solve_value = app::kLevelKeyOpen,
     .mirror = &case1_level2_var,
     .level_btn_screen = "case1_levelscreen",
     .back_key_screen = "case1_levelscreen",
     .logs_jnimethod_1 = true},
    {.name = "case1_level2_playarea",
     .content = case1_level2_playarea::content,
     .large = true,
     .solve_key = "case_1_levelno_3",
     .solve_value = app::kLevelKeyOpen,
     .mirror = &case1_level3_var,
     .level_btn_screen = "case1_levelscreen",
     .back_key_screen = nullptr},
    {.name = "case1_level3_playarea",
     .content = case1_level3_playarea::content,
     .large = false,
     .solve_key = "case2",
     .solve_value = app::kCaseKeyOpen,
     .mirror = &case2_var,
     .level_btn_screen = "case_screen",
     .back_key_screen = "case1_levelscreen"},
    {.name = "case2_level1_playarea",
     .content = case2_level1_playarea::content,
     .large = false,
     .solve_key = "case_2_levelno_2",
     .solve_value = app::kLevelKeyOpen,
     .mirror = &case2_level2_var,
     .level_btn_screen = "case2_levelscreen",
     .back_key_screen = "case2_levelscreen",
     .icon_scale = 1.3f},
    {.name = "case2_level2_playarea",
     .content = case2_level2_playarea::content,
     .large = true,
     .solve_key = "case_2_levelno_3",
     .solve_value = app::kLevelKeyOpen,
     .mirror = &case2_level3_var,
     .level_btn_screen = "case2_levelscreen",
     .back_key_screen = "case2_levelscreen"},
    {.name = "case2_level3_playarea",
     .content = case2_level3_playarea::content,
     .large = false,
     .solve_key = "case3",
     .solve_value = app::kCaseKeyOpen,
     .mirror = &case3_var,
     .level_btn_screen = "case2_levelscreen",
     .back_key_screen = "case2_levelscreen",
     .score_failure_repeats = true,
     .page_two_hint_two_targets = true,
     .hint_count_start = 3},
    {.name = "case3_level1_playarea",
     .content = case3_level1_playarea::content,
     .large = false,
     .solve_key = "case_3_levelno_2",
     .solve_value = app::kLevelKeyOpen,
     .mirror = &case3_level2_var,
     .level_btn_screen = "case3_levelscreen",
     .back_key_screen = "case3_levelscreen",
     .ad_at_panel_turn = true,
     .score_failure_repeats = true,
     .page_two_hint_two_targets = true,
     .hint_count_start = 3},
    {.name = "case3_level2_playarea",
     .content = case3_level2_playarea::content,
     .large = false,
     .solve_key = "case_3_levelno_3",
     .solve_value = app::kLevelKeyOpen,
     .mirror = &case3_level3_var,
     .level_btn_screen = "case3_levelscreen",
     .back_key_screen = "case3_levelscreen",
     .ad_at_panel_turn = true,
     .score_failure_repeats = true,
     .page_two_hint_two_targets = true,
     .hint_count_start = 3},
    {.name = "case3_level3_playarea",
     .content = case3_level3_playarea::content,
     .large = false,
     .solve_key = "case4",
     .solve_value = app::kCaseKeyOpen,
     .mirror = &case4_var,
     .level_btn_screen = "case3_levelscreen",
     .back_key_screen = "case3_levelscreen",
     .ad_at_panel_turn = true,
     .score_failure_repeats = true,
     .page_two_hint_two_targets = true,
     .hint_count_start = 3,
     .hint_box_scale = 1.3},
    {.name = "case4_level1_playarea",
     .content = case4_level1_playarea::content,
     .large = true,
     .solve_key = "case_4_levelno_2",
     .solve_value = app::kLevelKeyOpen,
     .mirror = &case4_level2_var,
     .level_btn_screen = "case4_levelscreen",
     .back_key_screen = "case4_levelscreen",
     .ad_at_panel_turn = true,
     .score_failure_repeats = true,
     .page_two_hint_two_targets = true,
     .logs_jnimethod_1 = true,
     .hint_count_start = 3},
    {.name = "case4_level2_playarea",
     .content = case4_level2_playarea::content,
     .large = false,
     .solve_key = "case_4_levelno_3",
     .solve_value = app::kLevelKeyOpen,
     .mirror = &case4_level3_var,
     .level_btn_screen = "case4_levelscreen",
     .back_key_screen = "case4_levelscreen",
     .ad_at_panel_turn = true,
     .score_failure_repeats = true,
     .page_two_hint_two_targets = true,
     .hint_count_start = 3,
     .own_places = {{{6, {858.431396, 550.570007}}, {7, {519.988159, 600.601196}}, {10, {700, 477}}}}},
    {.name = "case4_level3_playarea",
     .content = case4_level3_playarea::content,
     .large = true,
     .solve_key = "case5",
     .solve_value = app::kCaseKeyOpen,
     .mirror = &case5_var,
     .level_btn_screen = "case4_levelscreen",
     .back_key_screen = nullptr,
     .ad_at_panel_turn = true,
     .score_failure_repeats = true,
     .page_two_hint_two_targets = true,
     .hint_count_start = 3},
    {.name = "case5_level1_playarea",
     .content = case5_level1_playarea::content,
     .large = true,
     .solve_key = "case_5_levelno_2",
     .solve_value = app::kLevelKeyOpen,
     .mirror = &case5_level2_var,
     .level_btn_screen = "case5_levelscreen",
     .back_key_screen = nullptr,
     .icon_scale = 0.8f,
     .ad_at_panel_turn = true,
     .score_failure_repeats = true,
     .page_two_hint_two_targets = true,
     .backdrop = "newspaper.png",
     .hint_count_start = 3},
    {.name = "case5_level2_playarea",
     .content = case5_level2_playarea::content,
     .large = false,
     .solve_key = "case_5_levelno_3",
     .solve_value = app::kLevelKeyOpen,
     .mirror = &case5_level3_var,
     .level_btn_screen = "case5_levelscreen",
     .back_key_screen = "case5_levelscreen",
     .ad_at_panel_turn = true,
     .score_failure_repeats = true,
     .page_two_hint_two_targets = true,
     .hint_count_start = 3},
    {.name = "case5_level3_playarea",
     .content = case5_level3_playarea::content,
     .large = true,
     .solve_key = "case6",
     .solve_value = app::kCaseKeyOpen,
     .mirror = &case6_var,
     .level_btn_screen = "case5_levelscreen",
     .back_key_screen = nullptr,
     .icon_scale = 0.8f,
     .ad_at_panel_turn = true,
     .score_failure_repeats = true,
     .page_two_hint_two_targets = true,
     .backdrop = "shoes.png",
     .hint_count_start = 3},

    {.name = "case6_level1_playarea",
     .content = case6_level1_playarea::content,
     .large = false,
     .solve_key = "case_6_levelno_2",
     .solve_value = app::kLevelKeyOpen,
     .mirror = &case6_level2_var,
     .level_btn_screen = "case6_levelscreen",
     .back_key_screen = "case6_levelscreen",
     .ad_at_panel_turn = true,
     .score_failure_repeats = true,
     .page_two_hint_two_targets = true,
     .hint_count_start = 3},
    {.name = "case6_level2_playarea",
     .content = case6_level2_playarea::content,
     .large = true,
     .solve_key = "case_6_levelno_3",
     .solve_value = app::kLevelKeyOpen,
     .mirror = &case6_level3_var,
     .level_btn_screen = "case6_levelscreen",
     .back_key_screen = "case6_levelscreen",
     .icon_scale = 0.8f,
     .ad_at_panel_turn = true,
     .score_failure_repeats = true,
     .page_two_hint_two_targets = true,
     .backdrop = "T_shirt.png",
     .jail_hides_slots = false,
     .hint_count_start = 3},
    {.name = "case6_level3_playarea",
     .content = case6_level3_playarea::content,
     .large = false,
     .solve_key = "case7",
     .solve_value = app::kCaseKeyOpen,
     .mirror = &case7_var,
     .level_btn_screen = "case6_levelscreen",
     .back_key_screen = "case6_levelscreen",
     .ad_at_panel_turn = true,
     .score_failure_repeats = true,
     .page_two_hint_two_targets = true,
     .hint_count_start = 3},
    {.name = "case7_level1_playarea",
     .content = case7_level1_playarea::content,
     .large = true,
     .solve_key = "case_7_levelno_2",
     .solve_value = app::kLevelKeyOpen,
     .mirror = &case7_level2_var,
     .level_btn_screen = "case7_levelscreen",
     .back_key_screen = "case7_levelscreen",
     .ad_at_panel_turn = true,
     .score_failure_repeats = true,
     .page_two_hint_two_targets = true,
     .backdrop = "gun_05.png",
     .jail_hides_slots = false,
     .hint_count_start = 3},
    {.name = "case7_level2_playarea",
     .content = case7_level2_playarea::content,
     .large = false,
     .solve_key = "case_7_levelno_3",
     .solve_value = app::kLevelKeyOpen,
     .mirror = &case7_level3_var,
     .level_btn_screen = "case7_levelscreen",
     .back_key_screen = "case7_levelscreen",
     .ad_at_panel_turn = true,
     .score_failure_repeats = true,
     .page_two_hint_two_targets = true,
     .hint_count_start = 3},
    {.name = "case7_level3_playarea",
     .content = case7_level3_playarea::content,
     .large = false,
     .solve_key = nullptr,
     .solve_value = 0,
     .mirror = nullptr,
     .level_btn_screen = "case7_levelscreen",
     .back_key_screen = "case7_levelscreen",
     .ad_at_panel_turn = true,
     .score_failure_repeats = true,
     .page_two_hint_two_targets = true,
     .hint_count_start = 3},
};
// The row of a level by class name.
inline const Level& level_row(std::string_view name) {
    for (const Level& level : kLevels)
        if (level.name == name) return level;
    throw std::invalid_argument(std::string(name));
}
inline const Level& kLarge = kLevels[0];
inline const Level& kSmall = kLevels[2];

// A spot outside the panel and every object of both pages, in every level.
inline const play::place kMissSpot{512, 100};
inline const play::place kPanelSpot{511, 711};
inline const play::place kHintSpot{804.520081, 695.487915};
inline const play::place kClosedBoxSpot{512, 384};

inline std::string at(const char* command, play::place p) {
    return engine::formatString("%s %.6f %.6f\n", command, p.x, p.y);
}
inline std::string tap(play::place p) { return at("tap", p); }

inline play::place object_place(const play::level_content& c, int k) { return c.objects()[k - 1]; }

// Finds objects first..last, each once touches are accepted again (0.6 s after a find).
inline std::string find(const Level& level, int first, int last) {
    std::string s;
    for (int k = first; k <= last; ++k) s += tap(object_place(level.content, k)) + "wait 0.7\n";
    return s;
}

// All ten, the panel turned in between; then the search ends and the closed box comes to the centre.
inline std::string find_all(const Level& level) {
    return find(level, 1, 5) + "wait 0.4\n" + find(level, 6, 10) + "wait 4\n";
}

// Opens the closed box and lets both boxes finish their slides.
inline std::string open_box() { return tap(kClosedBoxSpot) + "wait 1\n"; }

inline std::string choose(const Level& level, bool solving) {
    return tap(solving ? level.content.solve_box.slide : level.content.fail_box.slide);
}

// Drags every piece from where the choice laid it out onto its slot, lets go and touches it again.
inline std::string place_pieces(const Level& level) {
    std::string s;
    for (int k = 0; k < level.content.piece_count(); ++k) {
        const play::place from = (*level.content.piece_starts)[k], to = level.content.slot_places[k];
        s += at("down", from) + at("move", to) + at("up", to) + tap(to);
    }
    return s;
}

// From the first touch to the touch that decides the outcome.
inline std::string play_to_outcome(const Level& level, bool solving) {
    return find_all(level) + open_box() + choose(level, solving) + place_pieces(level);
}

class PlayTest : public gametest::GameTest {
protected:
    // A first run of the game on a fresh store, straight into a level.
    void first_run_at(const char* level) {
        std::filesystem::remove(options.store);
        boot_at(level);
    }
    play::playarea* area() const { return layer<play::playarea>(); }
    long frame() const { return engine::trace().frame(); }
    static engine::Vec2 pos(const engine::Node* node) { return node->getPosition(); }
    // The touch-ended log line of a touch at design point (x, y).
    static std::string touch_log(double x, double y) {
        return engine::formatString("log x= %f  y = %f", double(float(x)), double(float(y)));
    }
    // The frame of the first trace line equal to event at or after frame `from`, or -1.
    static long frame_from(std::string_view event, long from) {
        for (const std::string& line : engine::trace().lines()) {
            const size_t sp = line.find(' ');
            const long f = std::stol(line.substr(0, sp));
            if (f >= from && std::string_view(line).substr(sp + 1) == event) return f;
        }
        return -1;
    }
};

}  // namespace playtest
