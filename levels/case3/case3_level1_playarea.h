/*
 * Declares a level whose content is static because playarea keeps a reference.
 */
#pragma once
#include "play/playarea.h"

struct case3_level1_playarea : play::playarea_level<case3_level1_playarea> {
    static const play::level_content content;
};
