#pragma once
#include "engine/application.h"

// The one application object: sets up the view, the music and the first-run progress,
// and runs the loading screen.
class AppDelegate : public engine::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initGLContextAttrs() override;
};

namespace app {
// Called when the native library is loaded: one log line, then the application object.
void start_hook(void* java_env);
// The host's two native calls; both hand their work to the engine thread.
void callCppMethod();
void TimerStart();
}  // namespace app
