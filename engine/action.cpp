/*
 * Runs timed and instant changes on nodes. The manager retains an action, starts it on its target
 * and steps it on each update while the node is running; intervals turn elapsed time into a
 * fraction and pass it to their own update, instant actions apply at once. Composites own their
 * inner actions and drive them through the same start and step calls, passing unused time along.
 * An action must be started before it is stepped, since starting sets the target and captures the
 * node's current state.
 */
#include "engine/action.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"

namespace engine {

namespace {
template <class T, class... Args>
T* make(Args&&... args) {
    // Gives null when memory runs out. The autorelease leaves the caller without ownership, so
    // whoever keeps the action must retain it.
    T* action = new (std::nothrow) T(static_cast<Args&&>(args)...);
    if (action) action->autorelease();
    return action;
}
}  // namespace

void Action::startWithTarget(Node* target) {
    target_ = target;
    // Clearing this lets a finished action run again, which repeats depend on.
    done_ = false;
}

// --- interval ---

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

double ActionInterval::step(double dt) {
    elapsed_ += dt;
    // A zero duration jumps straight to the end and avoids a division by zero. With duration 0.5
    // and 0.4 elapsed, a step of 0.25 updates with t = 1 and returns 0.15.
    const double t = duration_ > 0 ? std::min(1.0, elapsed_ / duration_) : 1.0;
    update(static_cast<float>(t));
    if (elapsed_ >= duration_) {
        done_ = true;
        return elapsed_ - duration_;
    }
    return 0;
}

MoveTo* MoveTo::create(float duration, Vec2 target) { return make<MoveTo>(double(duration), target); }

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
    delta_ = end_ - start_;
}

void MoveTo::update(float t) {
    // A position set by someone else since the last step shifts the rest of the move.
    const Vec2 now = target_->getPosition();
    // Moving from x 0 to 100, the node stands at 50 when t is 0.5. If it is then pushed to 60, the
    // start becomes 10 and the move ends at 110. This also lets two moves on one node add up.
    start_ = start_ + (now - previous_);
    const Vec2 next = start_ + delta_ * t;
    target_->setPosition(next);
    previous_ = next;
}

MoveBy* MoveBy::create(float duration, Vec2 delta) { return make<MoveBy>(double(duration), delta); }

void MoveBy::startWithTarget(Node* target) {
    MoveTo::startWithTarget(target);
    // Replaces the delta the base start worked out from its unused zero end point, so this must
    // come second.
    delta_ = by_;
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy) { return make<ScaleTo>(double(duration), sx, sy); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) { target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t); }

RotateTo* RotateTo::create(float duration, float degrees) { return make<RotateTo>(double(duration), degrees); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = std::fmod(target->getRotation(), 360.0f);
    diff_ = end_ - start_;
    // Takes the shorter way round: from 350 to 10 the difference of -340 becomes 20, and the node
    // ends at 370. The fmod brings that back to 10 at the next start.
    if (diff_ > 180) diff_ -= 360;
    if (diff_ < -180) diff_ += 360;
}

void RotateTo::update(float t) { target_->setRotation(start_ + diff_ * t); }

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) { return make<FadeTo>(double(duration), opacity); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    const float v = float(start_) + (float(end_) - float(start_)) * t;
    target_->setOpacity(static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
}

DelayTime* DelayTime::create(float duration) { return make<DelayTime>(double(duration)); }

Animate* Animate::create(std::vector<std::string> frames, float delayPerFrame) {
    // An empty list would give index -1 in update and a division by zero in clone.
    if (frames.empty()) return nullptr;
    const double d = double(delayPerFrame) * double(frames.size());
    return make<Animate>(std::move(frames), d);
}

void Animate::update(float t) {
    const int n = static_cast<int>(frames_.size());
    // With four frames, t = 0.5 shows index 2; t = 1 would give 4, so it is held to the last, 3.
    int index = std::min(n - 1, static_cast<int>(std::floor(double(t) * n)));
    if (index == shown_ && t < 1.0f) return;
    shown_ = t >= 1.0f ? -1 : index;  // a restart shows frame 0 again
    if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setPicture(frames_[size_t(index)]);
}

// --- instant ---

double ActionInstant::step(double dt) {
    apply();
    // A callback may remove this node's actions, yet the action still exists here because the
    // manager puts off releases until its pass ends.
    done_ = true;
    return dt;
}

Show* Show::create() { return make<Show>(); }
void Show::apply() { target_->setVisible(true); }
Hide* Hide::create() { return make<Hide>(); }
void Hide::apply() { target_->setVisible(false); }
CallFunc* CallFunc::create(std::function<void()> fn) { return make<CallFunc>(std::move(fn)); }
void CallFunc::apply() {
    if (fn_) fn_();
}

// --- composites ---

Sequence* Sequence::create(const std::vector<Action*>& steps) {
    Sequence* s = make<Sequence>();
    if (!s) return nullptr;
    // Null steps are skipped, so the remaining ones still run.
    for (Action* a : steps)
        if (a) {
            a->retain();
            s->steps_.push_back(a);
        }
    return s;
}

Sequence::~Sequence() {
    for (Action* a : steps_) a->release();
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    current_ = 0;
    if (!steps_.empty()) steps_[0]->startWithTarget(target);
}

double Sequence::step(double dt) {
    // One call can finish several steps: a 0.1 delay given 0.25 hands 0.15 to the next. Each step
    // starts only once the one before is done, so it reads the node as that one left it.
    while (current_ < steps_.size()) {
        Action* a = steps_[current_];
        const double left = a->step(dt);
        if (!a->isDone()) return 0;
        dt = left;
        if (++current_ < steps_.size()) steps_[current_]->startWithTarget(target_);
    }
    done_ = true;
    return dt;
}

double Sequence::duration() const {
    double d = 0;
    for (const Action* a : steps_) d += a->duration();
    return d;
}

Action* Sequence::clone() const {
    std::vector<Action*> copies;
    for (const Action* a : steps_) copies.push_back(a->clone());
    return create(copies);
}

RepeatForever::RepeatForever(Action* inner) : inner_(inner) { inner_->retain(); }
RepeatForever* RepeatForever::create(Action* inner) { return inner ? make<RepeatForever>(inner) : nullptr; }
RepeatForever::~RepeatForever() { inner_->release(); }

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

// Never marks itself done, so steps placed after it in a sequence are not reached.
double RepeatForever::step(double dt) {
    double left = inner_->step(dt);
    // A zero-length body would spin; a bounded number of rounds per frame keeps it finite.
    for (int rounds = 0; inner_->isDone() && rounds < 64; ++rounds) {
        inner_->startWithTarget(target_);
        if (left <= 0) break;
        left = inner_->step(left);
    }
    return 0;
}

// --- manager ---

ActionManager& ActionManager::instance() {
    static ActionManager manager;
    return manager;
}

void ActionManager::add(Action* action, Node* target) {
    action->retain();
    action->startWithTarget(target);
    (updating_ ? added_ : entries_).push_back({action, target, false});
}

void ActionManager::removeAll(Node* target) {
    // During an update entries are only marked, because erasing would shift the list being walked
    // and could free the action now running. Targets are not retained here, so a node's entries
    // must be removed before it is destroyed.
    for (auto* list : {&entries_, &added_})
        for (Entry& e : *list)
            if (e.target == target) e.removed = true;
    if (!updating_) {
        for (auto* list : {&entries_, &added_})
            std::erase_if(*list, [](const Entry& e) {
                if (e.removed) e.action->release();
                return e.removed;
            });
    }
}

int ActionManager::count(const Node* target) const {
    int n = 0;
    for (auto* list : {&entries_, &added_})
        for (const Entry& e : *list) n += (!e.removed && e.target == target) ? 1 : 0;
    return n;
}

void ActionManager::update(float dt) {
    updating_ = true;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        // The removed flag is tested first, so a removed entry's target is not touched. Actions of
        // a node that isn't running stay listed and resume where they stopped.
        if (e.removed || !e.target->isRunning()) continue;
        Action* action = e.action;
        action->step(dt);
        if (action->isDone()) entries_[i].removed = true;
    }
    updating_ = false;
    std::erase_if(entries_, [](const Entry& e) {
        if (e.removed) e.action->release();
        return e.removed;
    });
    // Actions added during the pass join at the end, keeping start order, and get their first step
    // in the next update.
    for (Entry& e : added_) {
        if (e.removed)
            e.action->release();
        else
            entries_.push_back(e);
    }
    added_.clear();
}

void ActionManager::clear() {
    for (auto* list : {&entries_, &added_})
        for (Entry& e : *list) e.action->release();
    entries_.clear();
    added_.clear();
}

}  // namespace engine
