/*
 * Routes touches and keys to listeners the dispatcher owns. A touch runs began, moved, then ended
 * or cancelled, tied together by each listener's claimed_ flag, while keys go out in order of
 * adding. Handlers may add or remove listeners: removal only sets removed_ while dispatching_ is
 * above zero, and compact() frees the marked ones when the outermost dispatch is over.
 */
#include "engine/events.h"

#include <algorithm>

#include "engine/node.h"
#include "engine/scene_manager.h"

namespace engine {

EventDispatcher& EventDispatcher::instance() {
    static EventDispatcher dispatcher;
    return dispatcher;
}

TouchListener* EventDispatcher::addTouchListener(Node* node, TouchListener listener) {
    auto* l = new TouchListener(std::move(listener));
    l->node_ = node;
    touch_.push_back(l);
    return l;
}

KeyboardListener* EventDispatcher::addKeyboardListener(Node* node, KeyboardListener listener) {
    auto* l = new KeyboardListener(std::move(listener));
    l->node_ = node;
    keys_.push_back(l);
    return l;
}

void EventDispatcher::removeListener(TouchListener* listener) {
    if (listener) listener->removed_ = true;
    compact();
}

void EventDispatcher::removeListener(KeyboardListener* listener) {
    if (listener) listener->removed_ = true;
    compact();
}

void EventDispatcher::removeListenersFor(Node* node) {
    for (TouchListener* l : touch_)
        if (l->node_ == node) l->removed_ = true;
    for (KeyboardListener* l : keys_)
        if (l->node_ == node) l->removed_ = true;
    compact();
}

void EventDispatcher::compact() {
    // Loops further up the stack may still hold these pointers; the last dispatch to finish calls
    // again with the count at zero.
    if (dispatching_) return;
    std::erase_if(touch_, [](TouchListener* l) {
        const bool gone = l->removed_;
        if (gone) delete l;
        return gone;
    });
    std::erase_if(keys_, [](KeyboardListener* l) {
        const bool gone = l->removed_;
        if (gone) delete l;
        return gone;
    });
}

namespace {
// Back-most first, in draw order (z-order, then order of adding; a child with negative z
// is drawn before its parent). Touch priority walks it in reverse.
void collectDrawOrder(Node* node, std::vector<Node*>& out) {
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collectDrawOrder(children[i], out);
    out.push_back(node);
    for (; i < children.size(); ++i) collectDrawOrder(children[i], out);
}
}  // namespace

std::vector<TouchListener*> EventDispatcher::byPriority() const {
    std::vector<TouchListener*> result;
    Scene* scene = SceneManager::instance().getRunningScene();
    if (!scene) return result;
    std::vector<Node*> order;
    collectDrawOrder(scene, order);
    // With children at z -1, 0 and 2, a node's draw order is -1, itself, 0, 2, so touches try 2,
    // 0, itself, -1. Listeners on one node keep their order of adding.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        for (TouchListener* l : touch_)
            if (!l->removed_ && l->node_ == *it && (*it)->isRunning()) result.push_back(l);
    return result;
}

void EventDispatcher::touchBegan(Vec2 design) {
    Touch touch(design);
    ++dispatching_;
    // A listener whose node left the scene mid-touch is not reached by finishTouch(), so its old
    // claim must be dropped here.
    for (TouchListener* l : touch_) l->claimed_ = false;
    for (TouchListener* l : byPriority()) {
        if (l->removed_ || !l->onTouchBegan) continue;
        const bool accepted = l->onTouchBegan(&touch);
        l->claimed_ = accepted;
        // A listener that accepts without swallowing claims the touch, and those below are still
        // asked.
        if (accepted && l->swallowTouches) break;
    }
    --dispatching_;
    compact();
}

void EventDispatcher::touchMoved(Vec2 design) {
    Touch touch(design);
    ++dispatching_;
    // The order is worked out anew, so a claimed listener whose node has left the running scene
    // hears nothing.
    for (TouchListener* l : byPriority())
        if (l->claimed_ && !l->removed_ && l->onTouchMoved) l->onTouchMoved(&touch);
    --dispatching_;
    compact();
}

void EventDispatcher::touchEnded(Vec2 design) { finishTouch(design, false); }
void EventDispatcher::touchCancelled(Vec2 design) { finishTouch(design, true); }

void EventDispatcher::finishTouch(Vec2 design, bool cancelled) {
    Touch touch(design);
    ++dispatching_;
    for (TouchListener* l : byPriority())
        if (l->claimed_ && !l->removed_) {
            // Dropped before the handler runs, so a touch ended from inside it is not delivered
            // twice.
            l->claimed_ = false;
            auto& handler = cancelled ? l->onTouchCancelled : l->onTouchEnded;
            if (handler) handler(&touch);
        }
    --dispatching_;
    compact();
}

void EventDispatcher::keyReleased(int keyCode) {
    ++dispatching_;
    // Listeners added by a handler hear the next key, not this one.
    const size_t count = keys_.size();
    // Indexes, not iterators: a handler that adds a listener can make keys_ reallocate. compact()
    // will not shrink it meanwhile, as dispatching_ is above zero.
    for (size_t i = 0; i < count; ++i) {
        KeyboardListener* l = keys_[i];
        if (!l->removed_ && l->node_ && l->node_->isRunning() && l->onKeyReleased) l->onKeyReleased(keyCode);
    }
    --dispatching_;
    compact();
}

void EventDispatcher::clear() {
    for (TouchListener* l : touch_) delete l;
    for (KeyboardListener* l : keys_) delete l;
    touch_.clear();
    keys_.clear();
}

}  // namespace engine
