// Large, four pieces; solving it opens level 3. Its back key only logs.
#include "levels/case1/case1_level2_playarea.h"

#include "app/globals.h"

// Sets up a level whose failing box slides to x = 800 and is set at 250 when chosen. Four files
// make piece_count() 4, so choose_box never reads the fifth, zero slot place.
const play::level_content case1_level2_playarea::content = play::large_fail_right({
    .level = {.case_no = 1, .level_no = 2},
    .piece_files = {"cap_01.png", "cap_02.png", "cap_03.png", "cap_04.png"},
    .slot_places =
        {{{830.477295, 476.847565}, {744.618591, 476.847565}, {740.625183, 396.978973}, {836.467529, 396.978973}}},
    .done_mark_piece = 1,
    .back_key_scene = play::kNoScene,
    .box_files = {.closed = "c1_l2_box_03.png", .fail = "c1_l2_box_02.png", .solve = "c1_l2_box_01.png"},
    .solve_key = {"case_1_levelno_3", app::kLevelKeyOpen, &case1_level3_var},
});
