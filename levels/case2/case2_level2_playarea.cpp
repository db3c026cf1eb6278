// Large, four pieces; solving it opens level 3.
#include "levels/case2/case2_level2_playarea.h"

#include "app/globals.h"

// Describes a puzzle whose slots 1 and 2 lie only about 20 design units apart. test_pieces checks
// a piece against its own slot alone, so that nearness cannot put it in the wrong one.
const play::level_content case2_level2_playarea::content = play::large_fail_left({
    .level = {.case_no = 2, .level_no = 2},
    .piece_files = {"prpar_01.png", "prpar_02.png", "prpar_03.png", "prpar_04.png"},
    .slot_places =
        {{{716.664612, 337.077484}, {726.648132, 320.105438}, {777.564331, 359.041382}, {856.434631, 294.148132}}},
    .done_mark_piece = 4,
    .box_files = {.closed = "c2_l2_box_03.png", .fail = "c2_l2_box_01.png", .solve = "c2_l2_box_02.png"},
    .solve_key = {"case_2_levelno_3", app::kLevelKeyOpen, &case2_level3_var},
});
