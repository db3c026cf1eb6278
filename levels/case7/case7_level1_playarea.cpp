// Large, four pieces over "gun_05.png"; the jail leaves its slots visible. Solving it opens level 2.
#include "levels/case7/case7_level1_playarea.h"

#include "app/globals.h"

const play::level_content case7_level1_playarea::content = play::late_case_scene(play::large_fail_left({
    .level = {.case_no = 7, .level_no = 1},
    .piece_files = {"gun_01.png", "gun_02.png", "gun_03.png", "gun_04.png"},
    .slot_places =
        {{{867.416626, 361.038086}, {717.662903, 445.898468}, {786.549561, 446.896851}, {807.515137, 405.964172}}},
    .backdrop_file = "gun_05.png",
    .done_mark_piece = 1,
    .box_files = {.closed = "c7_l1_box_03.png", .fail = "c7_l1_box_02.png", .solve = "c7_l1_box_01.png"},
    .solve_key = {"case_7_levelno_2", app::kLevelKeyOpen, &case7_level2_var},
    .jail_shows_slots = true,
}));
