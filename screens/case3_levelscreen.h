/*
 * Fixes the shared level selection to case 3 at compile time.
 */
#pragma once
#include "screens/level_selection.h"

class case3_levelscreen : public level_screen<case3_levelscreen, 3> {};
