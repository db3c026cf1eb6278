#pragma once
// Per-node timers. A timer counts only while its node is in the running scene.
// Scheduling a one-shot that is still pending keeps its first due time; scheduling a
// repeating key that is already scheduled leaves it as it is. A callback may unschedule
// itself and schedule others; timers added during an update start counting next frame.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static Scheduler& instance();

    void schedule(Node* target, std::string_view key, Callback callback, float interval);
    void scheduleOnce(Node* target, std::string_view key, Callback callback, float delay);
    void unschedule(Node* target, std::string_view key);
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, std::string_view key) const;

    // Advances the timers of running nodes by dt and calls those that are due; the scene
    // manager calls it once a frame, before the actions.
    void update(float dt);
    void clear();

private:
    struct Timer {
        Node* target;
        std::string key;
        Callback callback;
        double interval;
        double elapsed;
        bool once;
        bool removed;
    };
    Timer* find(const Node* target, std::string_view key);
    const Timer* find(const Node* target, std::string_view key) const;

    std::vector<Timer> timers_;
    bool updating_ = false;
    std::vector<Timer> added_;
};

}  // namespace engine
