/*
 * Keeps named timers per node and fires them from update, once per frame. Removal only marks a
 * timer while update runs, and timers scheduled meanwhile wait in added_, because erasing from or
 * growing timers_ would invalidate the loop's references. The end of update erases the marked
 * timers and appends the waiting ones, which first tick on the next update.
 */
#include "engine/scheduler.h"

#include <algorithm>

#include "engine/node.h"

namespace engine {

Scheduler& Scheduler::instance() {
    static Scheduler scheduler;
    return scheduler;
}

Scheduler::Timer* Scheduler::find(const Node* target, std::string_view key) {
    for (auto* list : {&timers_, &added_})
        for (Timer& t : *list)
            if (!t.removed && t.target == target && t.key == key) return &t;
    return nullptr;
}

const Scheduler::Timer* Scheduler::find(const Node* target, std::string_view key) const {
    return const_cast<Scheduler*>(this)->find(target, key);
}

void Scheduler::schedule(Node* target, std::string_view key, Callback callback, float interval) {
    if (find(target, key)) return;  // already scheduled: keeps running unchanged
    // A negative interval becomes 0, which means a call on every update.
    Timer t{target, std::string(key), std::move(callback), std::max(0.0, double(interval)), 0.0, false, false};
    (updating_ ? added_ : timers_).push_back(std::move(t));
}

void Scheduler::scheduleOnce(Node* target, std::string_view key, Callback callback, float delay) {
    if (find(target, key)) return;  // still pending: keeps its first due time
    Timer t{target, std::string(key), std::move(callback), std::max(0.0, double(delay)), 0.0, true, false};
    (updating_ ? added_ : timers_).push_back(std::move(t));
}

void Scheduler::unschedule(Node* target, std::string_view key) {
    if (Timer* t = find(target, key)) t->removed = true;
}

void Scheduler::unscheduleAll(Node* target) {
    for (auto* list : {&timers_, &added_})
        for (Timer& t : *list)
            if (t.target == target) t.removed = true;
    if (!updating_) std::erase_if(timers_, [](const Timer& t) { return t.removed; });
}

bool Scheduler::isScheduled(const Node* target, std::string_view key) const { return find(target, key) != nullptr; }

void Scheduler::update(float dt) {
    updating_ = true;
    const size_t count = timers_.size();
    for (size_t i = 0; i < count; ++i) {
        Timer& t = timers_[i];
        // A timer whose node is not running keeps its elapsed time and resumes from there.
        if (t.removed || !t.target->isRunning()) continue;
        t.elapsed += dt;
        if (t.once) {
            if (t.elapsed >= t.interval) {
                // Marked before the call, so the callback can schedule the same key again.
                t.removed = true;
                Callback fn = std::move(t.callback);
                fn(static_cast<float>(t.elapsed));
            }
        } else if (t.interval <= 0) {
            t.callback(dt);
            t.elapsed = 0;
        } else if (t.elapsed >= t.interval) {
            // One call per frame at most; the remainder carries so the period does not drift.
            t.elapsed -= t.interval;
            // With an interval of 1, an elapsed 1.25 leaves 0.25 to carry over, but 2.5 leaves
            // 1.5, which is dropped to 0 so that missed periods do not fire in a burst.
            if (t.elapsed > t.interval) t.elapsed = 0;
            Callback fn = t.callback;  // the callback may unschedule itself
            fn(static_cast<float>(t.interval));
        }
    }
    updating_ = false;
    std::erase_if(timers_, [](const Timer& t) { return t.removed; });
    for (Timer& t : added_)
        if (!t.removed) timers_.push_back(std::move(t));
    added_.clear();
}

void Scheduler::clear() {
    timers_.clear();
    added_.clear();
}

}  // namespace engine
