#pragma once
// Screen classes by name, for hosts and tools that open a screen directly.
#include <string_view>

#include "engine/node.h"

namespace app {
// A new scene of the screen class, or null when the game has no class of that name.
engine::Scene* create_scene(std::string_view class_name);
// Whether the game has a screen class of that name; nothing is made.
bool has_screen(std::string_view class_name);
}  // namespace app
