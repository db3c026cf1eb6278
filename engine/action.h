#pragma once
// Actions change a node over time. Every action reports the time it did not use, and a
// sequence hands that leftover to its next step, so chained timings never drift.
#include <functional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    // Called when the action starts on a node (and again each time a repeat restarts it).
    virtual void startWithTarget(Node* target);
    // Advances by dt seconds; returns the part of dt left over once the action is done.
    virtual double step(double dt) = 0;
    bool isDone() const { return done_; }
    virtual double duration() const { return 0; }
    virtual Action* clone() const = 0;
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Node* target_ = nullptr;
    bool done_ = false;
    int tag_ = -1;
};

// An action with a duration that sets its effect from the fraction t of time elapsed.
class ActionInterval : public Action {
public:
    explicit ActionInterval(double duration) : duration_(duration) {}
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    double duration() const override { return duration_; }
    virtual void update(float t) = 0;

protected:
    double duration_;
    double elapsed_ = 0;
};

class MoveTo : public ActionInterval {
public:
    MoveTo(double d, Vec2 end) : ActionInterval(d), end_(end) {}
    static MoveTo* create(float duration, Vec2 target);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(static_cast<float>(duration_), end_); }

protected:
    Vec2 end_;
    Vec2 start_;
    Vec2 delta_;
    Vec2 previous_;
};

class MoveBy : public MoveTo {
public:
    MoveBy(double d, Vec2 by) : MoveTo(d, {}), by_(by) {}
    static MoveBy* create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    Action* clone() const override { return create(static_cast<float>(duration_), by_); }

private:
    Vec2 by_;
};

class ScaleTo : public ActionInterval {
public:
    ScaleTo(double d, float sx, float sy) : ActionInterval(d), endX_(sx), endY_(sy) {}
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(static_cast<float>(duration_), endX_, endY_); }

private:
    float endX_, endY_;
    float startX_ = 1, startY_ = 1;
};

class RotateTo : public ActionInterval {
public:
    RotateTo(double d, float deg) : ActionInterval(d), end_(deg) {}
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(static_cast<float>(duration_), end_); }

private:
    float end_;
    float start_ = 0;
    float diff_ = 0;
};

class FadeTo : public ActionInterval {
public:
    FadeTo(double d, std::uint8_t o) : ActionInterval(d), end_(o) {}
    static FadeTo* create(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(static_cast<float>(duration_), end_); }

private:
    std::uint8_t end_;
    std::uint8_t start_ = 255;
};

class DelayTime : public ActionInterval {
public:
    explicit DelayTime(double d) : ActionInterval(d) {}
    static DelayTime* create(float duration);
    void update(float) override {}
    Action* clone() const override { return create(static_cast<float>(duration_)); }

private:
};

// Shows the pictures in turn, each for delayPerFrame seconds (a sprite's frame animation).
class Animate : public ActionInterval {
public:
    Animate(std::vector<std::string> frames, double d) : ActionInterval(d), frames_(std::move(frames)) {}
    static Animate* create(std::vector<std::string> frames, float delayPerFrame);
    void update(float t) override;
    Action* clone() const override {
        return create(frames_, static_cast<float>(duration_ / static_cast<double>(frames_.size())));
    }

private:
    std::vector<std::string> frames_;
    int shown_ = -1;
};

// Instant actions: done at their first step, handing on all of dt.
class ActionInstant : public Action {
public:
    double step(double dt) override;
    virtual void apply() = 0;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void apply() override;
    Action* clone() const override { return create(); }
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void apply() override;
    Action* clone() const override { return create(); }
};

class CallFunc : public ActionInstant {
public:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    static CallFunc* create(std::function<void()> fn);
    void apply() override;
    Action* clone() const override { return create(fn_); }

private:
    std::function<void()> fn_;
};

class Sequence : public Action {
public:
    static Sequence* create(const std::vector<Action*>& steps);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    double duration() const override;
    Action* clone() const override;

private:
    std::vector<Action*> steps_;
    size_t current_ = 0;
};

class RepeatForever : public Action {
public:
    explicit RepeatForever(Action* inner);
    static RepeatForever* create(Action* inner);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    Action* clone() const override { return create(inner_->clone()); }

private:
    Action* inner_;
};

// Runs actions of nodes in the running scene, in the order they were started.
class ActionManager {
public:
    static ActionManager& instance();
    void add(Action* action, Node* target);
    void removeAll(Node* target);
    int count(const Node* target) const;
    // Every action still running, on any node.
    size_t size() const { return entries_.size() + added_.size(); }
    void update(float dt);
    void clear();

private:
    struct Entry {
        Action* action;
        Node* target;
        bool removed;
    };
    std::vector<Entry> entries_;
    std::vector<Entry> added_;
    bool updating_ = false;
};

}  // namespace engine
