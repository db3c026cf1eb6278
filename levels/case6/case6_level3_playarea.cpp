// Small; solving it opens case 7.
#include "levels/case6/case6_level3_playarea.h"

#include "app/globals.h"

const play::level_content case6_level3_playarea::content = play::late_case_scene({
    .level = {.case_no = 6, .level_no = 3},
    .playarea_variant = play::small,
    .fail_box = {.start = {-500, 384}, .slide = {800, 384}, .stays = true, .other = {-2000, 384}},
    .solve_box = {.start = {1500, 384}, .slide = {250, 384}, .chosen = {250, 384}, .other = {2000, 384}},
    .box_files = {.closed = "c6_l3_box_03.png", .fail = "c6_l3_box_01.png", .solve = "c6_l3_box_02.png"},
    .solve_key = {"case7", 1, &case7_var},
});
