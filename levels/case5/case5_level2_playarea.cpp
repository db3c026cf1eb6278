// Small; solving it opens level 3.
#include "levels/case5/case5_level2_playarea.h"

#include "app/globals.h"

const play::level_content case5_level2_playarea::content{
    .level = {.case_no = 5, .level_no = 2},
    .playarea_variant = play::small,
    .fail_box = {.start = {-500, 384}, .slide = {800, 384}, .stays = true, .other = {-2000, 384}},
    .solve_box = {.start = {1500, 384}, .slide = {250, 384}, .chosen = {250, 384}, .other = {2000, 384}},
    .box_files = {.closed = "c5_l2_box_03.png", .fail = "c5_l2_box_01.png", .solve = "c5_l2_box_02.png"},
    .solve_key = {"case_5_levelno_3", 2, &case5_level3_var},
    .panel_switch_ad = true,
    .score_failure_every_frame = true,
    .hint_pulses_page_one_too = true,
    .hint_count_start = 3,
};
