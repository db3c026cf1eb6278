/*
 * Declares a level whose replay scene reads the same static content.
 */
#pragma once
#include "play/playarea.h"

struct case4_level1_playarea : play::playarea_level<case4_level1_playarea> {
    static const play::level_content content;
};
