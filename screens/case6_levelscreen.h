/*
 * Fixes the shared level selection to case 6 at compile time.
 */
#pragma once
#include "screens/level_selection.h"

class case6_levelscreen : public level_screen<case6_levelscreen, 6> {};
