#pragma once
#include "app/screen.h"

// The case selection (being built; for now an empty screen).
class case_screen : public app::Screen<case_screen> {
public:
    static constexpr const char* kClassName = "case_screen";
    bool init() override { return Layer::init(); }
};
