// Large, four pieces, no backdrop; solving it opens case 5. Its back key only logs, and it keeps
// a second, idle keyboard listener.
#include "levels/case4/case4_level3_playarea.h"

#include "app/globals.h"

const play::level_content case4_level3_playarea::content = play::late_case_scene({
    .level = {.case_no = 4, .level_no = 3},
    .playarea_variant = play::large,
    .fail_box = play::box_moving(-1000, 800, 250, -2000),
    .solve_box = play::box_moving(2000, 250, 250, 2000),
    .piece_files = {"papper_01.png", "papper_02.png", "papper_03.png", "papper_04.png"},
    .slot_places =
        {{{678.72699, 439.908356}, {773.570923, 426.929688}, {791.541382, 369.024963}, {699.692505, 373.018372}}},
    .done_mark_piece = 1,
    .back_key_scene = play::kNoScene,
    .box_files = {.closed = "c4_l3_box_03.png", .fail = "c4_l3_box_02.png", .solve = "c4_l3_box_01.png"},
    .solve_key = {"case5", app::kCaseKeyOpen, &case5_var},
});
