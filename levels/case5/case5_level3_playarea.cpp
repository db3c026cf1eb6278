// Large, four pieces over the shoes backdrop, panel icons at 0.8; solving it opens case 6 though
// its level button leads back to case 5. Its hint pulses and solved panel scale without the
// window factors, and its back key only logs.
#include "levels/case5/case5_level3_playarea.h"

#include "app/globals.h"

const play::level_content case5_level3_playarea::content{
    .level = {.case_no = 5, .level_no = 3},
    .playarea_variant = play::large,
    .icon_scale = 0.8f,
    .fail_box = {.start = {-1000, 384}, .slide = {800, 384}, .chosen = {250, 384}, .other = {-2000, 384}},
    .solve_box = {.start = {-2000, 384}, .slide = {250, 384}, .chosen = {250, 384}, .other = {2000, 384}},
    .piece_files = {"shoes_object_01.png", "shoes_object_02.png", "shoes_object_03.png", "shoes_object_04.png"},
    .slot_places =
        {{{771.574219, 350.056183}, {791.541382, 402.969116}, {899.363953, 354.049591}, {877.400208, 384.998657}}},
    .backdrop_file = "shoes.png",
    .done_mark_piece = 1,
    .back_key_scene = play::kNoScene,
    .box_files = {.closed = "c5_l3_box_03.png", .fail = "c5_l3_box_02.png", .solve = "c5_l3_box_01.png"},
    .solve_key = {"case6", 1, &case6_var},
    .panel_switch_ad = true,
    .score_failure_every_frame = true,
    .hint_pulses_page_one_too = true,
    .hint_count_start = 3,
    .plain_pulse_scales = true,
};
