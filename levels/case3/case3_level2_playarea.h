/*
 * Declares a level that inherits create() and createScene() from playarea_level.
 */
#pragma once
#include "play/playarea.h"

struct case3_level2_playarea : play::playarea_level<case3_level2_playarea> {
    static const play::level_content content;
};
