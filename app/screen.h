#pragma once
// What every screen layer shares: the window fields, the create pattern, the touch
// listener and the view-scale steps that scale the layer about its top edge.
#include <new>
#include <string_view>

#include "engine/events.h"
#include "engine/node.h"
#include "engine/scene_manager.h"

namespace app {

// Where a node goes when it leaves the picture: screens park nodes instead of removing them.
inline constexpr engine::Vec2 kParked{2000, 2000};

class ScreenLayer : public engine::Layer {
public:
    // The view-scale steps: delay_5_second schedules the poll, the poll asks the host while
    // scale_view is 1.0, then view_scale applies the scale once.
    void delay_5_second(float dt);
    void getscale_method(float dt);
    void view_scale(float dt);

protected:
    // Fills win_size, scale_x and scale_y from the engine's window.
    void read_window();
    // Starts the view-scale steps: after `delay` s, scaling over `duration` s (0: at once).
    void start_view_scale(float delay, float duration);
    // One single-touch listener on the layer, not swallowing; began always accepts.
    void listen_touches();
    virtual void onTouchBegan(engine::Touch* touch) { (void)touch; }
    virtual void onTouchMoved(engine::Touch* touch) { (void)touch; }
    virtual void onTouchEnded(engine::Touch* touch);
    // The extra keyboard listener some screens register: its key release does nothing.
    void add_idle_keyboard_listener();
    // A particle system scaled by the window factors, added at z-order 0.
    engine::ParticleSystem* add_particles(const char* file, engine::Vec2 position);
    // The game's effects are fire-and-forget: no loop, pitch 1.0, pan 0.0, gain 1.0.
    static void play_effect(const char* file);
    // A point hits a node when the node's box contains it, edges included.
    static bool hits(const engine::Node* node, engine::Vec2 p) { return node->getBoundingBox().containsPoint(p); }
    // Design-scaled point: (x * scale_x, y * scale_y).
    engine::Vec2 at(double x, double y) const;
    // A sprite at `position`, scaled (scale_x, scale_y) times `factor`, added at z-order `z`.
    engine::Sprite* add_sprite(std::string_view picture, engine::Vec2 position, float factor = 1, int z = 0);

    engine::Size win_size;
    float scale_x = 0;
    float scale_y = 0;

private:
    float view_scale_duration_ = 0;
};

// The create pattern of every screen class T: allocated without throwing, set up, handed to
// reference counting; a failed set-up destroys it and yields null.
template <class T>
T* create_screen() {
    T* layer = new (std::nothrow) T();
    if (!layer) return nullptr;
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// A new scene whose only child is a new T (no child when its set-up fails).
template <class T>
engine::Scene* create_screen_scene() {
    engine::Scene* scene = engine::Scene::create();
    if (T* layer = create_screen<T>()) scene->addChild(layer);
    return scene;
}

// create and createScene for a screen class T (T::kClassName names it in traces), built on
// ScreenLayer or on a shared screen base derived from it.
template <class T, class Base = ScreenLayer>
class Screen : public Base {
public:
    using Base::Base;
    static T* create() { return create_screen<T>(); }
    static engine::Scene* createScene() { return create_screen_scene<T>(); }
    const char* className() const override { return T::kClassName; }
};

}  // namespace app
