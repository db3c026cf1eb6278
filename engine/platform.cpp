/*
 * Turns host events into calls on the scene manager, the event dispatcher and the application.
 * Touches are converted to design coordinates before dispatch, while key codes pass through
 * unchanged.
 */
#include "engine/platform.h"

#include "engine/application.h"
#include "engine/events.h"
#include "engine/scene_manager.h"

namespace engine {

namespace {
// Stays true across later surfaces, so a recreated surface updates only the frame size. Without an
// application it stays false, and a later surface can still launch one.
bool g_launched = false;
}

void Platform::surfaceCreated(int widthPixels, int heightPixels) {
    auto& manager = SceneManager::instance();
    Application* app = Application::getInstance();
    if (!g_launched && app) app->initGLContextAttrs();  // before the surface exists
    // Set before the launch, so that the application already finds the real surface size there.
    manager.setFrameSize({float(widthPixels), float(heightPixels)});
    if (!g_launched && app) {
        // Set before the call, so a nested surfaceCreated would not launch twice.
        g_launched = true;
        app->applicationDidFinishLaunching();
    }
}

void Platform::frame() { SceneManager::instance().mainLoop(); }

void Platform::touch(TouchPhase phase, float xPixels, float yPixels) {
    const Vec2 design = SceneManager::instance().convertToDesign({xPixels, yPixels});
    auto& dispatcher = EventDispatcher::instance();
    switch (phase) {
        case TouchPhase::Began: dispatcher.touchBegan(design); break;
        case TouchPhase::Moved: dispatcher.touchMoved(design); break;
        case TouchPhase::Ended: dispatcher.touchEnded(design); break;
        case TouchPhase::Cancelled: dispatcher.touchCancelled(design); break;
    }
}

void Platform::keyReleased(int keyCode) { EventDispatcher::instance().keyReleased(keyCode); }

void Platform::pause() {
    if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
}

void Platform::resume() {
    if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
}

void Platform::resetForTests() {
    g_launched = false;
    SceneManager::instance().reset();
}

}  // namespace engine
