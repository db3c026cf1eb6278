#pragma once
// Runs the frame loop: timers, then actions, then functions queued from other threads,
// then a pending scene replacement, then drawing.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace engine {

class Scene;

enum class ResolutionPolicy { ExactFit };

struct ContextAttributes {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
    constexpr bool operator==(const ContextAttributes&) const = default;
};

// The drawing surface as the game sees it: window name, design resolution.
class View {
public:
    static View* create(std::string_view windowName);
    static void setContextAttributes(ContextAttributes attrs);
    static ContextAttributes contextAttributes();

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    const std::string& windowName() const { return name_; }

private:
    std::string name_;
    Size design_{1024, 768};
};

class SceneManager {
public:
    static SceneManager& instance();

    View* getView() const { return view_; }
    void setView(View* view);  // takes ownership
    // The host surface in pixels; design coordinates stretch over it (exact fit).
    void setFrameSize(Size pixels) { frameSize_ = pixels; }
    Size getFrameSize() const { return frameSize_; }
    Size getWinSize() const;
    Vec2 convertToDesign(Vec2 windowPixels) const;

    void setAnimationInterval(float seconds) { interval_ = seconds; }
    float getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool on) { stats_ = on; }
    bool isDisplayStats() const { return stats_; }

    void runWithScene(Scene* scene);
    // Applied at the next frame; the last request of one event wins, the others are
    // released without entering.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_; }
    // Applies a requested replacement now instead of at the next frame (hosts, at launch).
    void applyPendingScene() { applyPending(); }

    void stopAnimation();
    void startAnimation();
    // Ends the game loop for good: at the next frame the running scene exits and is released,
    // and no frame runs after it, whatever the host asks.
    void end() { ending_ = true; }
    bool hasEnded() const { return ended_; }

    // Thread-safe: fn runs on the engine thread at the next frame, in order.
    void performFunctionInMainThread(std::function<void()> fn);

    // One frame at the frame interval; does nothing while the loop is stopped.
    void mainLoop();
    long frames() const { return frames_; }

    // Ends the running scene and clears every engine registry (tests, process end).
    void reset();

private:
    void applyPending();
    void applyEnd();
    void releaseScenes();

    View* view_ = nullptr;
    Size frameSize_{1024, 768};
    float interval_ = 1.0f / 60.0f;
    bool stats_ = true;
    bool animating_ = true;
    bool ending_ = false;
    bool ended_ = false;
    long frames_ = 0;
    Scene* running_ = nullptr;
    Scene* pending_ = nullptr;
    std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace engine
