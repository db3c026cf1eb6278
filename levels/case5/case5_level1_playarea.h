/*
 * Declares a level that adds only data to the shared scene.
 */
#pragma once
#include "play/playarea.h"

struct case5_level1_playarea : play::playarea_level<case5_level1_playarea> {
    static const play::level_content content;
};
