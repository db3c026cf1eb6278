#pragma once
#include "app/screen.h"

// The first scene: an animated picture for 10 s, then the home screen.
class Loading_Screen : public app::Screen<Loading_Screen> {
public:
    static constexpr const char* kClassName = "Loading_Screen";

    bool init() override;
    void onKeyReleased(int keyCode) override;

    void Replace_scene(float dt);

    engine::Sprite* bg_sprite = nullptr;
    engine::Sprite* bird[4] = {};
    engine::Sprite* boy_sprite = nullptr;
    engine::Sprite* girl_sprite = nullptr;
    engine::Sprite* loading_anim = nullptr;
    engine::Sprite* tree[4] = {};
    engine::Sprite* title_sprite = nullptr;
    engine::Sprite* cloud[4] = {};

private:
    // Nodes stand on a portrait grid: (width / 768 * x, height / 1024 * y).
    engine::Vec2 grid(double x, double y) const;
};
