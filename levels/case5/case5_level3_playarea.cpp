// Large, four pieces over the shoes backdrop, panel icons at 0.8; solving it opens case 6 though
// its level button leads back to case 5. Its hint pulses and solved panel scale without the
// window factors, and its back key only logs.
#include "levels/case5/case5_level3_playarea.h"

#include "app/globals.h"

const play::level_content case5_level3_playarea::content = play::case5_scene(play::large_fail_right({
    .level = {.case_no = 5, .level_no = 3},
    .icon_scale = 0.8f,
    .piece_files = {"shoes_object_01.png", "shoes_object_02.png", "shoes_object_03.png", "shoes_object_04.png"},
    .slot_places =
        {{{771.574219, 350.056183}, {791.541382, 402.969116}, {899.363953, 354.049591}, {877.400208, 384.998657}}},
    .backdrop_file = "shoes.png",
    .done_mark_piece = 1,
    .back_key_scene = play::kNoScene,
    .box_files = {.closed = "c5_l3_box_03.png", .fail = "c5_l3_box_02.png", .solve = "c5_l3_box_01.png"},
    .solve_key = {"case6", app::kCaseKeyOpen, &case6_var},
    .plain_pulse_scales = true,
}));
