/*
 * Fixes the shared level selection to case 5 at compile time.
 */
#pragma once
#include "screens/level_selection.h"

class case5_levelscreen : public level_screen<case5_levelscreen, 5> {};
