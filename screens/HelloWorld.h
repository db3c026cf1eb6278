/*
 * Declares the home screen, whose init fills the sprite pointers that its touch handler later
 * tests, so init must have succeeded before a touch arrives.
 */
#pragma once
#include "app/screen.h"

// The home screen: Play, Share, video and the blinking piano for more games.
class HelloWorld : public app::Screen<HelloWorld> {
public:
    static constexpr const char* kClassName = "HelloWorld";

    bool init() override;
    void onKeyReleased(int keyCode) override;

    void moreapp(float dt);
    void apply_action(float dt);

    engine::Sprite* bg_sprite = nullptr;
    engine::Sprite* title_sprite = nullptr;
    engine::Sprite* play_btn = nullptr;
    engine::Sprite* main_char = nullptr;
    engine::Sprite* share_btn = nullptr;
    engine::Sprite* video_btn = nullptr;
    // The only piano that onTouchBegan tests; the red one lies at the same place and just
    // alternates with it.
    engine::Sprite* pink_piano_btn = nullptr;
    engine::Sprite* red_piano_btn = nullptr;
    engine::ParticleSystem* star_particles = nullptr;

protected:
    void onTouchBegan(engine::Touch* touch) override;
};
