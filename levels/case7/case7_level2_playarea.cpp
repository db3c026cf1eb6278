// Small; solving it opens level 3.
#include "levels/case7/case7_level2_playarea.h"

#include "app/globals.h"

// Describes a level whose solving box slides to x = 250 and is set there again when chosen, so
// only the failing box jumps away.
const play::level_content case7_level2_playarea::content = play::late_case_scene(play::small_fail_right({
    .level = {.case_no = 7, .level_no = 2},
    .box_files = {.closed = "c7_l2_box_03.png", .fail = "c7_l2_box_01.png", .solve = "c7_l2_box_02.png"},
    .solve_key = {"case_7_levelno_3", app::kLevelKeyOpen, &case7_level3_var},
}));
