// Small, its failing box sliding left, objects 6, 7 and 10 at places of their own; solving it opens level 3.
#include "levels/case4/case4_level2_playarea.h"

#include "app/globals.h"

constexpr play::object_places kObjPlaces{{
    {270.398712, 410.955963},
    {321.314941, 222.266357},
    {699.692505, 598.647217},
    {325.30838, 164.361633},
    {333.295227, 611.625854},
    {858.431396, 550.570007},
    {519.988159, 600.601196},
    {631.804138, 262.200653},
    {47.764942, 408.959259},
    {700, 477},
}};

const play::level_content case4_level2_playarea::content = play::late_case_scene(play::small_fail_left({
    .level = {.case_no = 4, .level_no = 2},
    .obj_places = &kObjPlaces,
    .box_files = {.closed = "c4_l2_box_03.png", .fail = "c4_l2_box_01.png", .solve = "c4_l2_box_02.png"},
    .solve_key = {"case_4_levelno_3", app::kLevelKeyOpen, &case4_level3_var},
}));
