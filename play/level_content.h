#pragma once
// What one level gives the shared play-area scene: its pictures, places, box moves, puzzle,
// progress key and target screens, plus the few switches by which single levels depart.
#include <array>

namespace play {

// A design position. Kept in double until the window factors are applied, then rounded to float.
struct place {
    double x = 0;
    double y = 0;
};

enum class variant { large, small };
inline constexpr variant large = variant::large;
inline constexpr variant small = variant::small;

// Case and level digits: they name the class, its pictures and its case's level selection.
struct level_number {
    int case_no = 0;
    int level_no = 0;
};

// One choice box: where it is created, where it slides when the closed box opens, where it is set
// when it is chosen (or that it stays where it is) and where the other box is set then.
struct choice_box {
    place start{};
    place slide{};
    place chosen{};
    bool stays = false;
    place other{};
};

// The pictures of the closed box and of the two choice boxes.
struct box_pictures {
    const char* closed = nullptr;
    const char* fail = nullptr;
    const char* solve = nullptr;
};

// The progress write of a solved level: key, the value that opens it (app::kCaseKeyOpen or
// app::kLevelKeyOpen) and the run-time mirror set to app::kMirrorOpen with it.
struct progress_key {
    const char* key = nullptr;
    int value = 0;
    int* mirror = nullptr;
};

inline constexpr int kMaxPieces = 5;
using object_places = std::array<place, 10>;
using piece_places = std::array<place, kMaxPieces>;

// The places every large level and every small level share, object k at element k - 1.
extern const object_places kLargeObjPlaces;
extern const object_places kSmallObjPlaces;
// Where a choice lays out the pieces in every large level, piece k at element k - 1.
extern const piece_places kPieceStarts;

// back_key_scene value of a level whose back key only logs.
inline constexpr const char* kNoScene = "";

struct level_content {
    level_number level{};
    variant playarea_variant = small;
    const object_places* obj_places = nullptr;  // none: the variant's shared set
    float icon_scale = 1.0f;
    double hint_box_scale = 1.0;  // times the window factors in double, then stored as float
    choice_box fail_box{};
    choice_box solve_box{};
    // Large variant: piece k and slot k show piece_files[k - 1]; the count of files is piece_count.
    std::array<const char*, kMaxPieces> piece_files{};
    piece_places slot_places{};
    const piece_places* piece_starts = &kPieceStarts;
    const char* backdrop_file = nullptr;
    // The piece whose paper_state turns kPaperDoneMark once the last piece is placed. No longer
    // reading placed, it latches the puzzle's end: the all-placed test fails on every later touch,
    // so hiding the pieces and advancing the chosen box run once. 0 in the small levels, which have
    // no pieces.
    int done_mark_piece = 0;
    const char* level_btn_scene = nullptr;  // none: the case's level selection
    const char* back_key_scene = nullptr;   // none: the case's level selection; kNoScene: the key only logs
    box_pictures box_files{};
    progress_key solve_key{};
    bool panel_switch_ad = false;

    // Departures of single levels.
    bool logs_jnimethod = false;             // timer_start also logs "vekmar_jnimethod_1" when it resumes
    bool idle_keyboard_listener = false;     // a second keyboard listener that does nothing
    bool score_failure_every_frame = false;  // the score failure runs again on every frame
    bool hint_pulses_page_one_too = false;   // on page 2 a hint also pulses the first of objects 1 to 5 not at 1
    int hint_count_start = 0;                // hint_count at set-up; 0: the level keeps no hint_count
    bool jail_shows_slots = false;           // the jail sequence parks the slots without hiding them
    bool plain_pulse_scales = false;         // hint pulses and the solved panel scale to 0.5 and 1 without the factors

    // Where objects 1 to 10 stand, object k at element k - 1.
    const object_places& objects() const {
        if (obj_places) return *obj_places;
        return playarea_variant == large ? kLargeObjPlaces : kSmallObjPlaces;
    }

    int piece_count() const {
        int n = 0;
        while (n < kMaxPieces && piece_files[n]) ++n;
        return n;
    }
};

// The scene as the levels from case 2 level 3 on run it: the score failure again on every frame,
// a page-2 hint that also pulses object 1, hint_count kept from 3 and a second keyboard listener
// that does nothing.
constexpr level_content later_scene(level_content c) {
    c.idle_keyboard_listener = true;
    c.score_failure_every_frame = true;
    c.hint_pulses_page_one_too = true;
    c.hint_count_start = 3;
    return c;
}

// ... and as every level of cases 3 to 7 runs it, with an ad at the panel turn as well.
constexpr level_content late_case_scene(level_content c) {
    c = later_scene(c);
    c.panel_switch_ad = true;
    return c;
}

// ... and as case 5 runs it: its levels set up without the second keyboard listener.
constexpr level_content case5_scene(level_content c) {
    c = late_case_scene(c);
    c.idle_keyboard_listener = false;
    return c;
}

// A variant and the moves of both choice boxes that several levels share, laid over a level's
// table: `play::small_fail_left({...})`.
struct shared_box_moves {
    variant playarea_variant;
    choice_box fail_box, solve_box;
    constexpr level_content operator()(level_content c) const {
        c.playarea_variant = playarea_variant;
        c.fail_box = fail_box;
        c.solve_box = solve_box;
        return c;
    }
};

// Choice boxes on the line y = 384: one that stays where it slid when chosen, and one that is
// set at chosen_x then; other_x is where the box not chosen goes.
constexpr choice_box box_staying(double start_x, double slide_x, double other_x) {
    return {.start = {start_x, 384}, .slide = {slide_x, 384}, .stays = true, .other = {other_x, 384}};
}
constexpr choice_box box_moving(double start_x, double slide_x, double chosen_x, double other_x) {
    return {.start = {start_x, 384}, .slide = {slide_x, 384}, .chosen = {chosen_x, 384}, .other = {other_x, 384}};
}

// Small levels: the failing box comes in from x = -500 and slides to the left (250) or the right
// (800); the solving box comes from x = 1500 or x = -1500 to the other place.
inline constexpr shared_box_moves small_fail_left{small, box_staying(-500, 250, 2000),
                                                  box_moving(1500, 800, 250, 2000)};
inline constexpr shared_box_moves small_fail_right{small, box_staying(-500, 800, 2000),
                                                   box_moving(-1500, 250, 250, 2000)};
// Large levels: the failing box comes in from x = -1000; on the left it stays where it slid, on
// the right it is set at 250 when chosen and sends the solving box to -2000.
inline constexpr shared_box_moves large_fail_left{large, box_staying(-1000, 250, 2000),
                                                  box_moving(2000, 800, 250, 2000)};
inline constexpr shared_box_moves large_fail_right{large, box_moving(-1000, 800, 250, -2000),
                                                   box_moving(-2000, 250, 250, 2000)};

}  // namespace play
