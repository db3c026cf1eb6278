// Small, with panel icons at 1.3 and a second, idle keyboard listener; solving it opens level 2.
#include "levels/case2/case2_level1_playarea.h"

#include "app/globals.h"

const play::level_content case2_level1_playarea::content{
    .level = {.case_no = 2, .level_no = 1},
    .playarea_variant = play::small,
    .icon_scale = 1.3f,
    .fail_box = {.start = {-500, 384}, .slide = {800, 384}, .stays = true, .other = {-2000, 384}},
    .solve_box = {.start = {-1500, 384}, .slide = {250, 384}, .chosen = {250, 384}, .other = {2000, 384}},
    .box_files = {.closed = "c2_l1_box_03.png", .fail = "c2_l1_box_01.png", .solve = "c2_l1_box_02.png"},
    .solve_key = {"case_2_levelno_2", 2, &case2_level2_var},
    .idle_keyboard_listener = true,
};
