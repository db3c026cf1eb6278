// Small; solving it opens level 2.
#include "levels/case6/case6_level1_playarea.h"

#include "app/globals.h"

// Describes a level without pieces, so choose_box moves only the boxes, and test_choice_boxes
// schedules the outcome as soon as one is touched.
const play::level_content case6_level1_playarea::content = play::late_case_scene(play::small_fail_left({
    .level = {.case_no = 6, .level_no = 1},
    .box_files = {.closed = "c6_l1_box_03.png", .fail = "c6_l1_box_01.png", .solve = "c6_l1_box_02.png"},
    .solve_key = {"case_6_levelno_2", app::kLevelKeyOpen, &case6_level2_var},
}));
