#pragma once
// The running scene's nodes as text, for the runner's `dump` and the host's test aid.
#include <string>

namespace engine {

// One line a node, depth first, each ending in '\n':
// FRAME node DEPTH TYPE "NAME" x y w h sx sy visible opacity z. Empty without a running scene.
std::string dumpRunningScene();

}  // namespace engine
