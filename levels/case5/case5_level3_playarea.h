/*
 * Declares a level that overrides no step, only supplying its content.
 */
#pragma once
#include "play/playarea.h"

struct case5_level3_playarea : play::playarea_level<case5_level3_playarea> {
    static const play::level_content content;
};
