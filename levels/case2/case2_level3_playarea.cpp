// Small, its failing box sliding right; solving it opens case 3.
#include "levels/case2/case2_level3_playarea.h"

#include "app/globals.h"

const play::level_content case2_level3_playarea::content = play::later_scene(play::small_fail_right({
    .level = {.case_no = 2, .level_no = 3},
    .box_files = {.closed = "c2_l3_box_03.png", .fail = "c2_l3_box_01.png", .solve = "c2_l3_box_02.png"},
    .solve_key = {"case3", app::kCaseKeyOpen, &case3_var},
}));
