// Small, its failing box sliding left; solving it opens level 2.
#include "levels/case3/case3_level1_playarea.h"

#include "app/globals.h"

const play::level_content case3_level1_playarea::content = play::late_case_scene(play::small_fail_left({
    .level = {.case_no = 3, .level_no = 1},
    .box_files = {.closed = "c3_l1_box_03.png", .fail = "c3_l1_box_01.png", .solve = "c3_l1_box_02.png"},
    .solve_key = {"case_3_levelno_2", app::kLevelKeyOpen, &case3_level2_var},
}));
