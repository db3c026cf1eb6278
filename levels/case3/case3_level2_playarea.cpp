// Small, its failing box sliding right; solving it opens level 3.
#include "levels/case3/case3_level2_playarea.h"

#include "app/globals.h"

const play::level_content case3_level2_playarea::content = play::late_case_scene(play::small_fail_right({
    .level = {.case_no = 3, .level_no = 2},
    .box_files = {.closed = "c3_l2_box_03.png", .fail = "c3_l2_box_01.png", .solve = "c3_l2_box_02.png"},
    .solve_key = {"case_3_levelno_3", app::kLevelKeyOpen, &case3_level3_var},
}));
