// Small; solving it opens case 2, and its level button leads to the case selection.
#include "levels/case1/case1_level3_playarea.h"

#include "app/globals.h"

const play::level_content case1_level3_playarea::content = play::small_fail_left({
    .level = {.case_no = 1, .level_no = 3},
    .level_btn_scene = "case_screen",
    .box_files = {.closed = "c1_l3_box_03.png", .fail = "c1_l3_box_01.png", .solve = "c1_l3_box_02.png"},
    .solve_key = {"case2", app::kCaseKeyOpen, &case2_var},
});
