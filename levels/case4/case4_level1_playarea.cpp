// Large, five pieces; solving it opens level 2. Its timer resume also logs "vekmar_jnimethod_1".
#include "levels/case4/case4_level1_playarea.h"

#include "app/globals.h"

// Supplies this level's slot places and the table that copies them. Slot k is element k - 1, so
// the order must follow piece_files.
constexpr play::piece_places kSlotPlaces{{
    {755.600525, 466.863983},
    {812.506897, 469.859039},
    {739.62677, 392.985504},
    {807.515137, 404.96582},
    {791.541382, 373.018372},
}};

// The two wrappers set different fields: large_fail_right the variant and boxes, late_case_scene
// the switches, such as hint_count_start = 3.
const play::level_content case4_level1_playarea::content = play::late_case_scene(play::large_fail_right({
    .level = {.case_no = 4, .level_no = 1},
    .piece_files = {"body_01.png", "body_02.png", "body_03.png", "body_04.png", "body_05.png"},
    .slot_places = kSlotPlaces,
    .done_mark_piece = 4,
    .box_files = {.closed = "c4_l1_box_03.png", .fail = "c4_l1_box_02.png", .solve = "c4_l1_box_01.png"},
    .solve_key = {"case_4_levelno_2", app::kLevelKeyOpen, &case4_level2_var},
    .logs_jnimethod = true,
}));
