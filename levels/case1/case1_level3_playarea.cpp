// Small; solving it opens case 2, and its level button leads to the case selection.
#include "levels/case1/case1_level3_playarea.h"

#include "app/globals.h"

const play::level_content case1_level3_playarea::content{
    .level = {.case_no = 1, .level_no = 3},
    .playarea_variant = play::small,
    .fail_box = {.start = {-500, 384}, .slide = {250, 384}, .stays = true, .other = {2000, 384}},
    .solve_box = {.start = {1500, 384}, .slide = {800, 384}, .chosen = {250, 384}, .other = {2000, 384}},
    .level_btn_scene = "case_screen",
    .box_files = {.closed = "c1_l3_box_03.png", .fail = "c1_l3_box_01.png", .solve = "c1_l3_box_02.png"},
    .solve_key = {"case2", 1, &case2_var},
};
