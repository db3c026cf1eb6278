#pragma once
#include <string>

#include "app/screen.h"

// Eleven language buttons on a sliding panel; the choice is stored and the home screen opens.
// No screen opens it yet.
class LanguageSelection : public app::Screen<LanguageSelection> {
public:
    static constexpr const char* kClassName = "LanguageSelection";
    static engine::Scene* scene() { return createScene(); }

    bool init() override;

    // Every item's callback: the close button by its tag 420, a language by its index.
    void Button_TouchMethod(engine::Node* sender);

    engine::MenuItemImage* backdrop_item = nullptr;
    engine::Menu* backdrop_menu = nullptr;
    engine::MenuItemImage* close_item = nullptr;
    engine::Menu* close_menu = nullptr;
    engine::MenuItemImage* lang_item[20] = {};
    engine::Menu* lang_menu[20] = {};

private:
    engine::MenuItemImage* make_item(const std::string& picture, int tag);
    engine::Menu* add_menu(engine::MenuItemImage* item, engine::Vec2 position);
};
