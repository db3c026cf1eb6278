// Large, four pieces over the newspaper backdrop, panel icons at 0.8; solving it opens level 2.
// Its back key only logs.
#include "levels/case5/case5_level1_playarea.h"

#include "app/globals.h"

const play::level_content case5_level1_playarea::content = play::case5_scene(play::large_fail_left({
    .level = {.case_no = 5, .level_no = 1},
    .icon_scale = 0.8f,
    .piece_files = {"paper_object_01.png", "paper_object_02.png", "paper_object_03.png", "paper_object_04.png"},
    .slot_places =
        {{{749.610352, 384.000305}, {775.567688, 436.913239}, {851.442871, 411.954315}, {812.506897, 337.077484}}},
    .backdrop_file = "newspaper.png",
    .done_mark_piece = 4,
    .back_key_scene = play::kNoScene,
    .box_files = {.closed = "c5_l1_box_03.png", .fail = "c5_l1_box_02.png", .solve = "c5_l1_box_01.png"},
    .solve_key = {"case_5_levelno_2", app::kLevelKeyOpen, &case5_level2_var},
}));
