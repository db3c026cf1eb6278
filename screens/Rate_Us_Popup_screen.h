#pragma once
#include "app/screen.h"

// The popup before case 3: Rate opens the rate-us lock, Cancel only takes the popup away.
// It lives on top of the case selection, never as a scene of its own.
class Rate_Us_Popup_screen : public app::Screen<Rate_Us_Popup_screen> {
public:
    static constexpr const char* kClassName = "Rate_Us_Popup_screen";

    bool init() override;
    void onKeyReleased(int keyCode) override;

    void rate_TouchMethod(engine::Node* sender);
    void cancel_TouchMethod(engine::Node* sender);
    void Button_TouchMethod(engine::Node* sender);

    engine::MenuItemImage* backdrop_item = nullptr;
    engine::Menu* backdrop_menu = nullptr;
    engine::MenuItemImage* rate_item = nullptr;
    engine::Menu* rate_menu = nullptr;
    engine::MenuItemImage* cancel_item = nullptr;
    engine::Menu* cancel_menu = nullptr;
    engine::Sprite* popup_sprite = nullptr;
    engine::Sprite* title_sprite = nullptr;

private:
    engine::MenuItemImage* add_item(const char* picture, void (Rate_Us_Popup_screen::*callback)(engine::Node*),
                                    float factor, int tag, engine::Vec2 position, engine::Menu** menu);
    // Both buttons take the visible nodes off the screen; the menus stay where they are.
    void park();
};
