// Small; solving it opens case 7.
#include "levels/case6/case6_level3_playarea.h"

#include "app/globals.h"

// Writes its boxes out by hand: they enter from opposite sides and swap halves, failing to x =
// 800, solving to 250. A chosen failing box stays and sends the other to -2000.
const play::level_content case6_level3_playarea::content = play::late_case_scene({
    .level = {.case_no = 6, .level_no = 3},
    .playarea_variant = play::small,
    .fail_box = play::box_staying(-500, 800, -2000),
    .solve_box = play::box_moving(1500, 250, 250, 2000),
    .box_files = {.closed = "c6_l3_box_03.png", .fail = "c6_l3_box_01.png", .solve = "c6_l3_box_02.png"},
    .solve_key = {"case7", app::kCaseKeyOpen, &case7_var},
});
