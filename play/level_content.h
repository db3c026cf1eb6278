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

// The progress write of a solved level: key, value and the run-time mirror set to 2 with it.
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

// Two box moves that small levels share. In both the failing box comes in from x = -500 and stays
// where it slid when chosen, the solving box is set at (250, 384) when chosen, and the box not
// chosen is set at (2000, 384). Failing box left: it slides to (250, 384) and the solving box comes
// from x = 1500 to (800, 384). Failing box right: it slides to (800, 384) and the solving box comes
// from x = -1500 to (250, 384).
constexpr level_content small_fail_left(level_content c) {
    c.playarea_variant = small;
    c.fail_box = {.start = {-500, 384}, .slide = {250, 384}, .stays = true, .other = {2000, 384}};
    c.solve_box = {.start = {1500, 384}, .slide = {800, 384}, .chosen = {250, 384}, .other = {2000, 384}};
    return c;
}
constexpr level_content small_fail_right(level_content c) {
    c.playarea_variant = small;
    c.fail_box = {.start = {-500, 384}, .slide = {800, 384}, .stays = true, .other = {2000, 384}};
    c.solve_box = {.start = {-1500, 384}, .slide = {250, 384}, .chosen = {250, 384}, .other = {2000, 384}};
    return c;
}

}  // namespace play
