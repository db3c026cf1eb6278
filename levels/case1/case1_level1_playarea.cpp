// Large, five pieces; solving it opens level 2. Its timer resume also logs "vekmar_jnimethod_1".
#include "levels/case1/case1_level1_playarea.h"

#include "app/globals.h"

// Fills the shared scene with a five-piece puzzle: piece_count() counts the file names, so each
// needs a slot place at the same index. large_fail_left overwrites the variant and both boxes; a
// chosen solving box jumps from x = 800 to 250.
const play::level_content case1_level1_playarea::content = play::large_fail_left({
    .level = {.case_no = 1, .level_no = 1},
    .piece_files = {"pepar_01.png", "pepar_02.png", "pepar_03.png", "pepar_04.png", "pepar_05.png"},
    .slot_places = {{{773.570923, 327.093933},
                     {812.506897, 350.056183},
                     {749.610352, 351.054504},
                     {813.505249, 424.932953},
                     {741.623535, 423.934631}}},
    .done_mark_piece = 4,
    .box_files = {.closed = "box_04.png", .fail = "box_02.png", .solve = "box_01.png"},
    .solve_key = {"case_1_levelno_2", app::kLevelKeyOpen, &case1_level2_var},
    .logs_jnimethod = true,
});
