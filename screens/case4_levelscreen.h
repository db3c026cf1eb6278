/*
 * Fixes the shared level selection to case 4 at compile time.
 */
#pragma once
#include "screens/level_selection.h"

class case4_levelscreen : public level_screen<case4_levelscreen, 4> {};
