// Small, the last level of the game: solving it stores nothing.
#include "levels/case7/case7_level3_playarea.h"

const play::level_content case7_level3_playarea::content = play::late_case_scene(play::small_fail_left({
    .level = {.case_no = 7, .level_no = 3},
    .box_files = {.closed = "c7_l3_box_03.png", .fail = "c7_l3_box_01.png", .solve = "c7_l3_box_02.png"},
}));
