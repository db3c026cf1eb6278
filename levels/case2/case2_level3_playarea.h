/*
 * Binds the shared play area to this level's static content table.
 */
#pragma once
#include "play/playarea.h"

struct case2_level3_playarea : play::playarea_level<case2_level3_playarea> {
    static const play::level_content content;
};
