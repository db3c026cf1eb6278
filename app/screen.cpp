/*
 * Implements the helpers that screen layers build on. read_window has to run before at, add_sprite
 * and add_particles, because the window factors start at 0 and would collapse positions and
 * scales. The view scaling is a chain of named timers, each step scheduling the next, with
 * scale_view carrying the host's answer between them.
 */
#include "app/screen.h"

#include "app/AdmobHelper.h"
#include "app/globals.h"
#include "engine/action.h"
#include "engine/audio.h"
#include "engine/log.h"

namespace app {

engine::ParticleSystem* ScreenLayer::add_particles(const char* file, engine::Vec2 position) {
    engine::ParticleSystem* particles = engine::ParticleSystem::create(file);
    particles->setPosition(position);
    particles->setScale(scale_x, scale_y);
    addChild(particles, 0);
    return particles;
}

void ScreenLayer::play_effect(const char* file) {
    engine::AudioPlayer::instance().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

// Factors are relative to a 1024 by 768 design: a 2048 by 1152 window gives 2 and 1.5.
void ScreenLayer::read_window() {
    win_size = engine::SceneManager::instance().getWinSize();
    scale_x = win_size.width / 1024;
    scale_y = win_size.height / 768;
}

engine::Vec2 ScreenLayer::at(double x, double y) const {
    return {static_cast<float>(x * scale_x), static_cast<float>(y * scale_y)};
}

// The position is used as given, so design coordinates must go through at() first; only the size
// gets the window factors.
engine::Sprite* ScreenLayer::add_sprite(std::string_view picture, engine::Vec2 position, float factor, int z) {
    engine::Sprite* sprite = engine::Sprite::create(picture);
    sprite->setPosition(position);
    sprite->setScale(scale_x * factor, scale_y * factor);
    addChild(sprite, z);
    return sprite;
}

// The duration is kept in a field because the timer callbacks receive only the elapsed time.
void ScreenLayer::start_view_scale(float delay, float duration) {
    view_scale_duration_ = duration;
    scheduleOnce(&ScreenLayer::delay_5_second, "delay_5_second", delay);
}

void ScreenLayer::delay_5_second(float) { schedule(&ScreenLayer::getscale_method, "getscale_method"); }

void ScreenLayer::getscale_method(float) {
    if (scale_view != 1.0f) {
        // Timers are cancelled by name, so this string must match the one given to schedule.
        unschedule("getscale_method");
        engine::log("not zero call= %f", double(scale_view));
        schedule(&ScreenLayer::view_scale, "view_scale");
        return;
    }
    // An answer stored by this call is acted on at the next tick, not in this one.
    AdmobHelper::getScale_View();
    engine::log("continues call= %f", double(scale_view));
}

void ScreenLayer::view_scale(float) {
    // While the layer's vertical scale is not 1 the timer stays scheduled and tries again next
    // tick.
    if (getScaleY() != 1.0f) return;
    const engine::Size size = engine::SceneManager::instance().getWinSize();
    // Only the height takes the host's factor: a 1024 by 768 window with scale_view 0.9 ends at
    // (1, 0.9).
    runAction(engine::ScaleTo::create(view_scale_duration_, size.width / 1024, size.height / 768 * scale_view));
    unschedule("view_scale");
    engine::log("vekmar_VIEW_SCALE= %f", double(scale_view));
}

void ScreenLayer::listen_touches() {
    // The handlers capture the bare layer pointer, so the listener must not outlive the layer.
    engine::TouchListener listener;
    listener.swallowTouches = false;
    listener.onTouchBegan = [this](engine::Touch* t) {
        onTouchBegan(t);
        return true;
    };
    listener.onTouchMoved = [this](engine::Touch* t) { onTouchMoved(t); };
    listener.onTouchEnded = [this](engine::Touch* t) { onTouchEnded(t); };
    engine::EventDispatcher::instance().addTouchListener(this, std::move(listener));
}

void ScreenLayer::onTouchEnded(engine::Touch* touch) {
    const engine::Vec2 p = touch->getLocation();
    engine::log("x= %f  y = %f", double(p.x), double(p.y));
}

void ScreenLayer::add_idle_keyboard_listener() {
    engine::KeyboardListener listener;
    listener.onKeyReleased = [](int) {};
    engine::EventDispatcher::instance().addKeyboardListener(this, std::move(listener));
}

}  // namespace app
