/*
 * Owns the view and the running and pending scenes, and advances the game one frame per mainLoop
 * call. A requested scene waits in pending_ until applyPending swaps it in, so the running scene
 * is not released in the middle of its own callbacks during a frame. Each scene pointer held here
 * carries one retained reference, given back on replacement, end or reset.
 */
#include "engine/scene_manager.h"

#include "engine/action.h"
#include "engine/events.h"
#include "engine/node.h"
#include "engine/ref.h"
#include "engine/scheduler.h"
#include "engine/trace.h"

namespace engine {

namespace {
ContextAttributes g_attrs;
}

View* View::create(std::string_view windowName) {
    auto* view = new View;
    view->name_ = std::string(windowName);
    return view;
}

void View::setContextAttributes(ContextAttributes attrs) { g_attrs = attrs; }
ContextAttributes View::contextAttributes() { return g_attrs; }

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy) { design_ = {width, height}; }

SceneManager& SceneManager::instance() {
    static SceneManager manager;
    return manager;
}

void SceneManager::setView(View* view) {
    // Setting the current view again must not delete it.
    if (view_ != view) delete view_;
    view_ = view;
}

Size SceneManager::getWinSize() const { return view_ ? view_->getDesignResolutionSize() : Size{1024, 768}; }

Vec2 SceneManager::convertToDesign(Vec2 px) const {
    // Exact fit: each axis stretched by its own factor; window origin is top left.
    const Size design = getWinSize();
    // A frame side that is not positive falls back to the design size, which avoids dividing by
    // zero. With a 1024x768 design on a 2048x1536 frame, pixel (512, 384) becomes (256, 576),
    // because y is flipped to point up.
    const double fw = frameSize_.width > 0 ? frameSize_.width : design.width;
    const double fh = frameSize_.height > 0 ? frameSize_.height : design.height;
    return {static_cast<float>(double(px.x) * design.width / fw),
            static_cast<float>((fh - double(px.y)) * design.height / fh)};
}

void SceneManager::runWithScene(Scene* scene) {
    if (!scene || running_) return;
    scene->retain();
    running_ = scene;
    running_->onEnter();
    trace().record("scene", running_->screenName());
}

void SceneManager::replaceScene(Scene* scene) {
    if (!scene) return;
    // Retained before the old request is released, so asking twice for the same scene cannot free
    // it.
    scene->retain();
    if (pending_) pending_->release();  // superseded: released without entering
    pending_ = scene;
}

void SceneManager::applyPending() {
    if (!pending_) return;
    Scene* next = pending_;
    // Cleared before the scene callbacks run, so a replaceScene made inside them stays pending for
    // a later call.
    pending_ = nullptr;
    if (running_) {
        running_->onExit();
        running_->release();
    }
    running_ = next;
    running_->onEnter();
    trace().record("scene", running_->screenName());
}

void SceneManager::releaseScenes() {
    if (pending_) {
        pending_->release();
        pending_ = nullptr;
    }
    if (running_) {
        running_->onExit();
        running_->release();
        running_ = nullptr;
    }
}

void SceneManager::applyEnd() {
    ending_ = false;
    ended_ = true;
    releaseScenes();
    stopAnimation();
}

void SceneManager::stopAnimation() {
    animating_ = false;
    trace().record("loop", "stop");
}

void SceneManager::startAnimation() {
    animating_ = true;
    trace().record("loop", "start");
}

void SceneManager::performFunctionInMainThread(std::function<void()> fn) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(fn));
}

void SceneManager::mainLoop() {
    // While stopped, the frame count stands still and queued functions wait.
    if (!animating_ || ended_) return;
    ++frames_;
    trace().setFrame(frames_);
    Scheduler::instance().update(interval_);
    ActionManager::instance().update(interval_);
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(queueMutex_);
        // Swapped out so the functions run without the lock; one that queues another does not
        // deadlock, and the new one runs next frame.
        batch.swap(queue_);
    }
    for (auto& fn : batch) fn();
    if (ending_) applyEnd();
    applyPending();
    // Drained last, so objects created during the frame live until whoever keeps them has retained
    // them.
    AutoreleasePool::instance().drain();
}

void SceneManager::reset() {
    // Scenes go first, so their onExit runs before the registries are cleared.
    releaseScenes();
    AutoreleasePool::instance().drain();
    Scheduler::instance().clear();
    ActionManager::instance().clear();
    EventDispatcher::instance().clear();
    {
        std::lock_guard lock(queueMutex_);
        queue_.clear();
    }
    setView(nullptr);
    frameSize_ = {1024, 768};
    interval_ = 1.0f / 60.0f;
    stats_ = true;
    animating_ = true;
    ending_ = false;
    ended_ = false;
    frames_ = 0;
}

}  // namespace engine
