// Small, its failing box sliding left and its hint button 1.3 times as large; solving it opens case 4.
#include "levels/case3/case3_level3_playarea.h"

#include "app/globals.h"

const play::level_content case3_level3_playarea::content = play::late_case_scene(play::small_fail_left({
    .level = {.case_no = 3, .level_no = 3},
    .hint_box_scale = 1.3,
    .box_files = {.closed = "c3_l3_box_03.png", .fail = "c3_l3_box_01.png", .solve = "c3_l3_box_02.png"},
    .solve_key = {"case4", app::kCaseKeyOpen, &case4_var},
}));
