#pragma once
// Single-touch and keyboard dispatch. Touch listeners are ordered by scene-graph priority
// (front-most node first); a listener gets moved and ended only for a touch it accepted at
// began; a swallowing listener that accepts hides the touch from those below.
#include <functional>
#include <vector>

#include "engine/geometry.h"

namespace engine {

class Node;

class Touch {
public:
    Touch() = default;
    explicit Touch(Vec2 design) : location_(design) {}
    Vec2 getLocation() const { return location_; }  // design coordinates, origin bottom left
private:
    Vec2 location_;
};

class TouchListener {
public:
    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;
    bool swallowTouches = false;

    Node* node() const { return node_; }

private:
    friend class EventDispatcher;
    Node* node_ = nullptr;
    bool claimed_ = false;
    bool removed_ = false;
};

class KeyboardListener {
public:
    std::function<void(int keyCode)> onKeyReleased;
    Node* node() const { return node_; }

private:
    friend class EventDispatcher;
    Node* node_ = nullptr;
    bool removed_ = false;
};

class EventDispatcher {
public:
    static EventDispatcher& instance();

    // The dispatcher owns the listener; it lives until removed or until its node goes.
    TouchListener* addTouchListener(Node* node, TouchListener listener);
    KeyboardListener* addKeyboardListener(Node* node, KeyboardListener listener);
    void removeListener(TouchListener* listener);
    void removeListener(KeyboardListener* listener);
    void removeListenersFor(Node* node);

    // Design coordinates. Only listeners whose node is in the running scene take part.
    void touchBegan(Vec2 design);
    void touchMoved(Vec2 design);
    void touchEnded(Vec2 design);
    void touchCancelled(Vec2 design);
    void keyReleased(int keyCode);

    void clear();

private:
    std::vector<TouchListener*> byPriority() const;
    void finishTouch(Vec2 design, bool cancelled);
    void compact();

    std::vector<TouchListener*> touch_;
    std::vector<KeyboardListener*> keys_;
    int dispatching_ = 0;
};

// Key code the host sends for the back key.
inline constexpr int kKeyBack = 6;

}  // namespace engine
