/*
 * Fixes the shared level selection to case 1 at compile time.
 */
#pragma once
#include "screens/level_selection.h"

class case1_levelscreen : public level_screen<case1_levelscreen, 1> {};
