/*
 * Keeps one process-wide pointer to the newest Application; a destructor clears only its own.
 */
#include "engine/application.h"

namespace engine {

namespace {
Application* g_app = nullptr;
}

Application::Application() { g_app = this; }

Application::~Application() {
    if (g_app == this) g_app = nullptr;
}

Application* Application::getInstance() { return g_app; }

}  // namespace engine
