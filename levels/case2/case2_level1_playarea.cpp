// Small, with panel icons at 1.3 and a second, idle keyboard listener; solving it opens level 2.
#include "levels/case2/case2_level1_playarea.h"

#include "app/globals.h"

const play::level_content case2_level1_playarea::content{
    .level = {.case_no = 2, .level_no = 1},
    .playarea_variant = play::small,
    .icon_scale = 1.3f,
    .fail_box = play::box_staying(-500, 800, -2000),
    .solve_box = play::box_moving(-1500, 250, 250, 2000),
    .box_files = {.closed = "c2_l1_box_03.png", .fail = "c2_l1_box_01.png", .solve = "c2_l1_box_02.png"},
    .solve_key = {"case_2_levelno_2", app::kLevelKeyOpen, &case2_level2_var},
    .idle_keyboard_listener = true,
};
