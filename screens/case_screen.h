#pragma once
#include "app/screen.h"

// The case selection: seven case tiles, locked ones dimmed, and the rate-us lock before case 3.
class case_screen : public app::Screen<case_screen> {
public:
    static constexpr const char* kClassName = "case_screen";

    bool init() override;
    void onKeyReleased(int keyCode) override;

    // Every frame: open the tiles whose case key reads app::kCaseKeyOpen, and the rate-us lock once rated.
    void lockopen(float dt);
    void Rate_lockopen(float dt);

    engine::Sprite* bg_sprite = nullptr;
    engine::Sprite* home_btn = nullptr;
    engine::Sprite* case_tile[8] = {};
    engine::Sprite* rate_lock = nullptr;
    engine::ParticleSystem* star_particles = nullptr;

protected:
    void onTouchBegan(engine::Touch* touch) override;

private:
    void open_rate_lock();
    // Tile `case_no` answers only while its mirror is app::kMirrorOpen; opens the case's level selection.
    void touch_case(int case_no, engine::Vec2 p);
};
