// Large, five pieces over "T_shirt.png", icons at 0.8 and piece 5 laid out where no other level
// lays it; the jail leaves its slots visible. Solving it opens level 3.
#include "levels/case6/case6_level2_playarea.h"

#include "app/globals.h"

namespace {

const play::piece_places kStarts = {{
    {580, 560},
    {580, 460},
    {814.503662, 623.606140},
    {947.285156, 392.985504},
    {700.285156, 392.985504},
}};

}  // namespace

const play::level_content case6_level2_playarea::content = play::late_case_scene(play::large_fail_left({
    .level = {.case_no = 6, .level_no = 2},
    .icon_scale = 0.8f,
    .piece_files = {"T_shirt_object_01.png", "T_shirt_object_02.png", "T_shirt_object_03.png", "T_shirt_object_04.png",
                    "T_shirt_object_05.png"},
    .slot_places = {{{841.459290, 402.969116},
                     {801.524902, 332.085724},
                     {795.534851, 335.080780},
                     {807.515137, 409.957581},
                     {765.584106, 427.928040}}},
    .piece_starts = &kStarts,
    .backdrop_file = "T_shirt.png",
    .done_mark_piece = 1,
    .box_files = {.closed = "c6_l2_box_03.png", .fail = "c6_l2_box_02.png", .solve = "c6_l2_box_01.png"},
    .solve_key = {"case_6_levelno_3", app::kLevelKeyOpen, &case6_level3_var},
    .jail_shows_slots = true,
}));
