#pragma once
// What a host (the Android activity and renderer, the headless runner) does to drive the
// engine: surface created, frames, touches in window pixels, keys, pause and resume.
#include "engine/geometry.h"

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };

class Platform {
public:
    // First call: asks the application for its context attributes and launches it.
    static void surfaceCreated(int widthPixels, int heightPixels);
    static void frame();
    static void touch(TouchPhase phase, float xPixels, float yPixels);
    static void keyReleased(int keyCode);
    static void pause();
    static void resume();
    static void resetForTests();
};

}  // namespace engine
