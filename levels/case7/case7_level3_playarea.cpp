// Small, the last level of the game: solving it stores nothing.
#include "levels/case7/case7_level3_playarea.h"

const play::level_content case7_level3_playarea::content = play::late_case_scene({
    .level = {.case_no = 7, .level_no = 3},
    .playarea_variant = play::small,
    .fail_box = {.start = {-500, 384}, .slide = {250, 384}, .stays = true, .other = {2000, 384}},
    .solve_box = {.start = {1500, 384}, .slide = {800, 384}, .chosen = {250, 384}, .other = {2000, 384}},
    .box_files = {.closed = "c7_l3_box_03.png", .fail = "c7_l3_box_01.png", .solve = "c7_l3_box_02.png"},
});
