/*
 * Fixes the shared level selection to case 2 at compile time.
 */
#pragma once
#include "screens/level_selection.h"

class case2_levelscreen : public level_screen<case2_levelscreen, 2> {};
