#pragma once
// Scene graph: nodes own their children (retained); everything else holds plain pointers.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

class Action;

struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
};

class Node : public Ref {
public:
    Node() = default;
    static Node* create();
    ~Node() override;

    virtual bool init() { return true; }
    // Kind shown by the scene dump: node, sprite, label, particles, menu, item, layer, scene.
    virtual const char* typeName() const { return "node"; }
    // Name shown by the scene dump: picture file, label text, description file, class name.
    virtual std::string displayName() const { return {}; }

    // --- properties ---
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Vec2 getAnchorPoint() const { return anchor_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) {
        scaleX_ = sx;
        scaleY_ = sy;
    }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees) { rotation_ = degrees; }  // clockwise
    float getRotation() const { return rotation_; }
    void setOpacity(std::uint8_t o) { opacity_ = o; }
    std::uint8_t getOpacity() const { return opacity_; }
    void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setContentSize(Size s) { contentSize_ = s; }
    Size getContentSize() const { return contentSize_; }
    int getLocalZOrder() const { return z_; }
    // Layers and scenes place their bottom-left corner at the position and scale about the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }

    // --- hierarchy ---
    void addChild(Node* child, int z = 0);
    void addChild(Node* child, int z, int tag);
    void removeChild(Node* child);
    void removeFromParent();
    Node* getParent() const { return parent_; }
    // Children in draw order (z-order, then order of adding).
    const std::vector<Node*>& getChildren() const;

    // --- geometry ---
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    // The content rectangle moved by the anchor, scaled, rotated and placed, as an
    // axis-aligned box in the parent's space. At scale 0 it is the point at the position.
    Rect getBoundingBox() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;

    // --- life in the running scene ---
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }

    // --- actions ---
    Action* runAction(Action* action);
    void stopAllActions();
    int getNumberOfRunningActions() const;

    // --- timers (keyed by name; see Scheduler for the rules) ---
    using TimerCallback = std::function<void(float)>;
    void schedule(std::string_view key, TimerCallback callback, float interval = 0);
    void scheduleOnce(std::string_view key, TimerCallback callback, float delay);
    void unschedule(std::string_view key);
    bool isScheduled(std::string_view key) const;
    // Member-function forms: schedule(&T::tick, "tick", 1.0f).
    template <class T>
    void schedule(void (T::*method)(float), std::string_view key, float interval = 0) {
        T* self = static_cast<T*>(this);
        schedule(
            key, [self, method](float dt) { (self->*method)(dt); }, interval);
    }
    template <class T>
    void scheduleOnce(void (T::*method)(float), std::string_view key, float delay) {
        T* self = static_cast<T*>(this);
        scheduleOnce(
            key, [self, method](float dt) { (self->*method)(dt); }, delay);
    }

protected:
private:
    void sortChildren() const;

    Vec2 position_;
    Vec2 anchor_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    std::uint8_t opacity_ = 255;
    Color3B color_;
    bool visible_ = true;
    bool ignoreAnchor_ = false;
    bool running_ = false;
    int tag_ = -1;
    int z_ = 0;
    unsigned arrival_ = 0;
    Size contentSize_;
    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;
};

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* typeName() const override { return "scene"; }
    std::string displayName() const override;
    // Class name of the screen layer it holds (its first layer child), for the trace.
    std::string screenName() const;
};

class Layer : public Node {
public:
    static Layer* create();
    ~Layer() override;
    bool init() override;
    const char* typeName() const override { return "layer"; }
    std::string displayName() const override { return className(); }
    // The game's screen classes name themselves for the trace and the dump.
    virtual const char* className() const { return "Layer"; }

    // Keypad and keyboard share one listener, so enabling both (or one twice) still
    // delivers one call per key release.
    void setKeypadEnabled(bool on);
    void setKeyboardEnabled(bool on) { setKeypadEnabled(on); }
    virtual void onKeyReleased(int keyCode) { (void)keyCode; }

private:
    class KeyboardListener* keyListener_ = nullptr;
};

class Sprite : public Node {
public:
    static Sprite* create(std::string_view file);
    const char* typeName() const override { return "sprite"; }
    std::string displayName() const override { return file_; }
    // Shows another picture (frame animations); the content size follows the picture.
    void setPicture(std::string_view file);
    const std::string& picture() const { return file_; }

private:
    std::string file_;
};

enum class TextAlign { Left, Center, Right };

class Label : public Node {
public:
    static Label* createWithTTF(std::string_view text, std::string_view font, float fontSize,
                                TextAlign align = TextAlign::Center);
    const char* typeName() const override { return "label"; }
    std::string displayName() const override { return text_; }
    void setString(std::string_view text);
    const std::string& getString() const { return text_; }
    float fontSize() const { return fontSize_; }
    const std::string& font() const { return font_; }

private:
    void measure();
    std::string text_;
    std::string font_;
    float fontSize_ = 12;
    TextAlign align_ = TextAlign::Center;
};

class ParticleSystem : public Node {
public:
    static ParticleSystem* create(std::string_view descriptionFile);
    const char* typeName() const override { return "particles"; }
    std::string displayName() const override { return file_; }

private:
    std::string file_;
};

class MenuItemImage;

// Takes a touch that begins on one of its items before the listeners drawn below it and
// swallows it; the item's callback runs when the touch ends on that item.
class Menu : public Layer {
public:
    static Menu* create(const std::vector<MenuItemImage*>& items);
    static Menu* create(MenuItemImage* item) { return create(std::vector<MenuItemImage*>{item}); }
    ~Menu() override;
    const char* typeName() const override { return "menu"; }
    std::string displayName() const override { return {}; }

private:
    bool initWithItems(const std::vector<MenuItemImage*>& items);
    MenuItemImage* itemAt(Vec2 worldPoint) const;
    class TouchListener* listener_ = nullptr;
    MenuItemImage* selected_ = nullptr;
};

class MenuItemImage : public Node {
public:
    using Callback = std::function<void(Node* sender)>;
    static MenuItemImage* create(std::string_view normal, std::string_view selected, Callback callback);
    const char* typeName() const override { return "item"; }
    std::string displayName() const override { return normal_; }
    void activate();

private:
    std::string normal_;
    std::string selected_;
    Callback callback_;
};

}  // namespace engine
