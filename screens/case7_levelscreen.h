/*
 * Fixes the shared level selection to case 7 at compile time.
 */
#pragma once
#include "screens/level_selection.h"

class case7_levelscreen : public level_screen<case7_levelscreen, 7> {};
