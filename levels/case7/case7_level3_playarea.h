/*
 * Declares a level class that playarea_level fills from its own content.
 */
#pragma once
#include "play/playarea.h"

struct case7_level3_playarea : play::playarea_level<case7_level3_playarea> {
    static const play::level_content content;
};
