#pragma once
#include <string>

#include "app/screen.h"

// What the seven level selections share: three level tiles of one case, locks over levels 2
// and 3 until each is open, a home button back to the case selection. They differ only by
// their case number and case 1's extra diagnostic logs.
class level_selection : public app::ScreenLayer {
public:
    bool init() override;
    void onKeyReleased(int keyCode) override;

    // At set-up and every frame: a level whose key reads app::kLevelKeyOpen opens.
    void lockopen(float dt);

    engine::Sprite* bg_sprite = nullptr;
    engine::Sprite* home_btn = nullptr;
    engine::Sprite* level_tile[4] = {};
    engine::Sprite* level_lock[4] = {};
    engine::ParticleSystem* star_particles = nullptr;

protected:
    explicit level_selection(int case_no) : case_no_(case_no) {}
    void onTouchBegan(engine::Touch* touch) override;

private:
    // Where the tile (and the lock) of a level stands.
    engine::Vec2 tile_place(int level_no) const;
    void case1_log(const char* text) const;
    int stored_key(int level_no) const;
    // Plays the tile's sound and opens the level's play area.
    void open_level(int level_no) const;

    int case_no_;
};

inline constexpr const char* kLevelScreenNames[8] = {nullptr,
                                                     "case1_levelscreen",
                                                     "case2_levelscreen",
                                                     "case3_levelscreen",
                                                     "case4_levelscreen",
                                                     "case5_levelscreen",
                                                     "case6_levelscreen",
                                                     "case7_levelscreen"};

// The level selection of case C as the screen class T.
template <class T, int C>
class level_screen : public app::Screen<T, level_selection> {
public:
    static constexpr const char* kClassName = kLevelScreenNames[C];

protected:
    level_screen() : app::Screen<T, level_selection>(C) {}
};
