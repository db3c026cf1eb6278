/*
 * Builds the scene graph on reference counts: create() leaves a node to the autorelease pool,
 * addChild() retains it and removeChild() releases it. running_ follows the tree through onEnter()
 * and onExit(). Each node's transform maps its space to its parent's; chaining them up to the root
 * gives world positions, and the inverse serves the menu's hit tests. Layers and menus register
 * listeners that capture this, so their destructors take them out again.
 */
#include "engine/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/action.h"
#include "engine/assets.h"
#include "engine/events.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "engine/scheduler.h"

namespace engine {

namespace {
// Grows with each addChild() on any parent, so of two siblings with equal z the later one has the
// higher number.
unsigned g_arrival = 0;

template <class T>
T* initOrNull(T* node) {
    if (node && !node->init()) {
        // The pool holds the only reference; it frees the node at the next drain.
        return nullptr;
    }
    return node;
}
}  // namespace

Node* Node::create() { return initOrNull(makeAutoreleased<Node>()); }

Node::~Node() {
    // Timers, actions and listeners refer to this node by its address, so all must go before the
    // memory does.
    Scheduler::instance().unscheduleAll(this);
    ActionManager::instance().removeAll(this);
    EventDispatcher::instance().removeListenersFor(this);
    for (Node* child : children_) {
        // A child that someone else retains outlives this node and must not point back to it.
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::addChild(Node* child, int z) {
    // A child that already has a parent is left where it is; remove it from there first to move
    // it.
    if (!child || child->parent_) return;
    child->retain();
    child->parent_ = this;
    child->z_ = z;
    child->arrival_ = ++g_arrival;
    children_.push_back(child);
    childrenDirty_ = true;
    // Comes last, so that onEnter() finds the child linked to its parent.
    if (running_) child->onEnter();
}

void Node::addChild(Node* child, int z, int tag) {
    if (child) child->tag_ = tag;
    addChild(child, z);
}

void Node::removeChild(Node* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // The child hears onExit() while still in the tree; release() comes last because it may free
    // the child.
    if (child->running_) child->onExit();
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void Node::sortChildren() const {
    // Sorting waits until the list is read, so many adds cost one sort. With z 1, 0, 0 added in
    // that order, the list becomes second, third, first.
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildren();
    return children_;
}

Affine Node::nodeToParentTransform() const {
    const double px = static_cast<double>(anchor_.x) * contentSize_.width;
    const double py = static_cast<double>(anchor_.y) * contentSize_.height;
    // The minus sign makes positive degrees turn clockwise with y pointing up: at 90, the point 1,
    // 0 goes to 0, -1.
    const double radians = -static_cast<double>(rotation_) * std::numbers::pi / 180.0;
    const double cs = rotation_ == 0 ? 1.0 : std::cos(radians);
    const double sn = rotation_ == 0 ? 0.0 : std::sin(radians);
    Affine t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    // p' = position (+ pivot when the anchor is ignored) + R*S*(p - pivot)
    double ox = position_.x, oy = position_.y;
    if (ignoreAnchor_) {
        ox += px;
        oy += py;
    }
    // Chosen so that the pivot lands on ox, oy. With pivot x 50, scale 2 and position x 200, tx is
    // 200 - 100 = 100, and 2*50 + 100 is 200 again. With the anchor ignored, ox is 250 and tx 150.
    t.tx = ox - (t.a * px + t.c * py);
    t.ty = oy - (t.b * px + t.d * py);
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = t.then(p->nodeToParentTransform());
    return t;
}

Rect Node::getBoundingBox() const {
    const Affine t = nodeToParentTransform();
    // All four corners count, as rotation can make any of them the outermost: a 100 by 50 node
    // turned by 90 degrees gets a box 50 by 100, in its parent's space.
    const Vec2 corners[4] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}), t.apply({0, contentSize_.height}),
                             t.apply({contentSize_.width, contentSize_.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// If a zero scale on the way up leaves no inverse, inverted() gives identity and the point comes
// back unchanged.
Vec2 Node::convertToNodeSpace(Vec2 world) const { return nodeToWorldTransform().inverted().apply(world); }
Vec2 Node::convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }

void Node::onEnter() {
    running_ = true;
    for (Node* child : getChildren()) child->onEnter();
}

void Node::onExit() {
    for (Node* child : getChildren()) child->onExit();
    running_ = false;
}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    ActionManager::instance().add(action, this);
    return action;
}

void Node::stopAllActions() { ActionManager::instance().removeAll(this); }
int Node::getNumberOfRunningActions() const { return ActionManager::instance().count(this); }

void Node::schedule(std::string_view key, TimerCallback callback, float interval) {
    Scheduler::instance().schedule(this, key, std::move(callback), interval);
}
void Node::scheduleOnce(std::string_view key, TimerCallback callback, float delay) {
    Scheduler::instance().scheduleOnce(this, key, std::move(callback), delay);
}
void Node::unschedule(std::string_view key) { Scheduler::instance().unschedule(this, key); }
bool Node::isScheduled(std::string_view key) const { return Scheduler::instance().isScheduled(this, key); }

// --- Scene ---

Scene* Scene::create() { return initOrNull(makeAutoreleased<Scene>()); }

bool Scene::init() {
    // Position then places the lower left corner, at scale 1 and unrotated, while scaling and
    // rotation still work about the centre.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(SceneManager::instance().getWinSize());
    return true;
}

std::string Scene::screenName() const {
    // getChildren() is sorted, so the lowest Layer in z-order names the scene.
    for (Node* child : getChildren())
        if (auto* layer = dynamic_cast<Layer*>(child)) return layer->className();
    return "Scene";
}

std::string Scene::displayName() const { return screenName(); }

// --- Layer ---

Layer* Layer::create() { return initOrNull(makeAutoreleased<Layer>()); }

Layer::~Layer() {
    if (keyListener_) EventDispatcher::instance().removeListener(keyListener_);
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(SceneManager::instance().getWinSize());
    return true;
}

void Layer::setKeypadEnabled(bool on) {
    auto& dispatcher = EventDispatcher::instance();
    // keyListener_ doubles as the on/off state, so repeating a call adds no second listener.
    if (on && !keyListener_) {
        KeyboardListener listener;
        listener.onKeyReleased = [this](int code) { onKeyReleased(code); };
        keyListener_ = dispatcher.addKeyboardListener(this, std::move(listener));
    } else if (!on && keyListener_) {
        dispatcher.removeListener(keyListener_);
        keyListener_ = nullptr;
    }
}

// --- Sprite ---

Sprite* Sprite::create(std::string_view file) {
    Sprite* sprite = makeAutoreleased<Sprite>();
    if (!sprite) return nullptr;
    sprite->setAnchorPoint({0.5f, 0.5f});
    sprite->setPicture(file);
    return initOrNull(sprite);
}

void Sprite::setPicture(std::string_view file) {
    file_ = std::string(file);
    if (auto size = AssetCatalog::instance().sizeOf(file)) {
        setContentSize(*size);
    } else {
        // A missing picture must not keep the size of the one before.
        setContentSize({0, 0});
        log("missing picture: %s", file_.c_str());
    }
}

// --- Label ---

Label* Label::createWithTTF(std::string_view text, std::string_view font, float fontSize, TextAlign align) {
    Label* label = makeAutoreleased<Label>();
    if (!label) return nullptr;
    label->setAnchorPoint({0.5f, 0.5f});
    label->font_ = std::string(font);
    label->fontSize_ = fontSize;
    label->align_ = align;
    // Must follow fontSize_, because measure() multiplies by it.
    label->setString(text);
    return initOrNull(label);
}

void Label::setString(std::string_view text) {
    text_ = std::string(text);
    measure();
}

void Label::measure() {
    // No font rasteriser here: an even advance of 0.6 em a character and one line height.
    size_t longest = 0, current = 0, lines = 1;
    for (char ch : text_) {
        if (ch == '\n') {
            ++lines;
            current = 0;
        } else {
            longest = std::max(longest, ++current);
        }
    }
    // At size 20, a line of 2 and a line of 3 characters give 0.6*20*3 = 36 wide and 20*2 = 40
    // high. Empty text is still one line high.
    setContentSize({0.6f * fontSize_ * static_cast<float>(longest), fontSize_ * static_cast<float>(lines)});
}

// --- ParticleSystem ---

ParticleSystem* ParticleSystem::create(std::string_view descriptionFile) {
    ParticleSystem* system = makeAutoreleased<ParticleSystem>();
    if (!system) return nullptr;
    system->file_ = std::string(descriptionFile);
    system->setAnchorPoint({0.5f, 0.5f});
    return initOrNull(system);
}

// --- Menu ---

Menu* Menu::create(const std::vector<MenuItemImage*>& items) {
    Menu* menu = makeAutoreleased<Menu>();
    if (!menu || !menu->Layer::init() || !menu->initWithItems(items)) return nullptr;
    return menu;
}

Menu::~Menu() {
    if (listener_) EventDispatcher::instance().removeListener(listener_);
}

bool Menu::initWithItems(const std::vector<MenuItemImage*>& items) {
    // addChild() skips null items and those that already have a parent.
    for (MenuItemImage* item : items) addChild(item);
    TouchListener listener;
    listener.swallowTouches = true;
    listener.onTouchBegan = [this](Touch* touch) {
        // The dispatcher does not look at visibility, so a menu hidden by itself or by an ancestor
        // refuses the touch here, leaving it to listeners below.
        if (!isVisible()) return false;
        for (const Node* p = getParent(); p; p = p->getParent())
            if (!p->isVisible()) return false;
        selected_ = itemAt(touch->getLocation());
        return selected_ != nullptr;
    };
    listener.onTouchMoved = [this](Touch* touch) { selected_ = itemAt(touch->getLocation()); };
    listener.onTouchEnded = [this](Touch* touch) {
        // Tested again at the point of release, so sliding to another item activates that one, and
        // letting go outside activates none. activate() comes last: the callback may tear down the
        // menu, and nothing here uses it afterwards.
        MenuItemImage* item = itemAt(touch->getLocation());
        selected_ = nullptr;
        if (item) item->activate();
    };
    listener.onTouchCancelled = [this](Touch*) { selected_ = nullptr; };
    listener_ = EventDispatcher::instance().addTouchListener(this, std::move(listener));
    return true;
}

MenuItemImage* Menu::itemAt(Vec2 worldPoint) const {
    // Item boxes are in the menu's space, their parent's. Walking backwards finds the front-most
    // item where boxes overlap.
    const Vec2 local = convertToNodeSpace(worldPoint);
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(*it);
        if (item && item->isVisible() && item->getBoundingBox().containsPoint(local)) return item;
    }
    return nullptr;
}

MenuItemImage* MenuItemImage::create(std::string_view normal, std::string_view selected, Callback callback) {
    MenuItemImage* item = makeAutoreleased<MenuItemImage>();
    if (!item) return nullptr;
    item->normal_ = std::string(normal);
    item->selected_ = std::string(selected);
    item->callback_ = std::move(callback);
    item->setAnchorPoint({0.5f, 0.5f});
    if (auto size = AssetCatalog::instance().sizeOf(normal)) {
        item->setContentSize(*size);
    } else {
        log("missing picture: %s", item->normal_.c_str());
    }
    return initOrNull(item);
}

void MenuItemImage::activate() {
    if (callback_) callback_(this);
}

}  // namespace engine
