#pragma once
// Screen classes by name, for hosts and tools that open a screen directly.
#include <string>
#include <string_view>
#include <vector>

#include "engine/node.h"

namespace app {
// A new scene of the screen class, or null when no such class is built.
engine::Scene* create_scene(std::string_view class_name);
std::vector<std::string> screen_names();
// True when the class is built (a scene of it can be made).
bool has_screen(std::string_view class_name);
}  // namespace app
