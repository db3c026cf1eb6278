// Small; solving it opens level 3.
#include "levels/case5/case5_level2_playarea.h"

#include "app/globals.h"

// Spells out its box moves because no small preset matches them: small_fail_right starts the
// solving box at x = -1500, not 1500, and sends it to 2000, not -2000.
const play::level_content case5_level2_playarea::content = play::case5_scene({
    .level = {.case_no = 5, .level_no = 2},
    .playarea_variant = play::small,
    .fail_box = play::box_staying(-500, 800, -2000),
    .solve_box = play::box_moving(1500, 250, 250, 2000),
    .box_files = {.closed = "c5_l2_box_03.png", .fail = "c5_l2_box_01.png", .solve = "c5_l2_box_02.png"},
    .solve_key = {"case_5_levelno_3", app::kLevelKeyOpen, &case5_level3_var},
});
