/*
 * Checks the timing of node actions by stepping a running scene frame by frame and reading the
 * node's state in between. The expected values follow from 60 frames per second, so a duration of
 * 0.5 s means 30 frames. Most tests look just before and just after a boundary, where a lost or
 * doubled fraction of a frame would show.
 */
#include <cmath>

#include "engine_fixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class ActionTest : public EngineTest {};

// The move takes 30 frames and the delay 6, so the node must still be visible after frame 35 and
// hidden after frame 36.
TEST_F(ActionTest, SequenceHandsLeftoverTimeOnSoTimingsDoNotDrift) {
    // Moves for 0.5 s, then hides 0.1 s later: hidden 0.6 s after the start, to the frame.
    Node* node = add(Node::create());
    node->runAction(Sequence::create({MoveTo::create(0.5f, {100, 0}), DelayTime::create(0.1f), Hide::create()}));
    frames(35);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
    frames(1);
    EXPECT_FALSE(node->isVisible());
}

// A round is 726 frames, and the 7260 frames played hold ten hides, at 720, 1446 and so on up to
// 7254. Checking the last one exactly reveals even one frame of drift added up over nine rounds.
TEST_F(ActionTest, RepeatForeverRestartsWithTheLeftover) {
    // A cloud's round: 12 s across, hide, 0.1 s back, show: every 12.1 s, without drift.
    Node* node = add(Node::create());
    node->setPosition(1000, 0);
    node->runAction(RepeatForever::create(Sequence::create(
        {MoveTo::create(12, {-200, 0}), Hide::create(), MoveTo::create(0.1f, {1000, 0}), Show::create()})));
    int hides = 0;
    bool was_visible = true;
    long last_hide = 0;
    for (int f = 1; f <= 60 * 121; ++f) {
        frames(1);
        // Only the change from visible to hidden counts; the node stays hidden for several frames
        // each round.
        if (was_visible && !node->isVisible()) {
            ++hides;
            last_hide = f;
        }
        was_visible = node->isVisible();
    }
    EXPECT_EQ(hides, 10);
    EXPECT_EQ(last_hide, 720 + 9 * 726);  // 12 s, then every 12.1 s
}

// A function makes the action, so each row gets a fresh one for its own node.
struct ZeroCase {
    const char* name;
    Action* (*make)();
};

// In the sequence, both instant steps must finish within the same frame, and the finished action
// must leave the node's list.
TEST_F(ActionTest, ZeroDurationCompletesAtTheNextUpdate) {
    const ZeroCase cases[] = {
        {"scale-to 0 s", [] { return static_cast<Action*>(ScaleTo::create(0, 2.0f, 3.0f)); }},
        {"sequence of instants",
         [] {
             return static_cast<Action*>(Sequence::create({Hide::create(), ScaleTo::create(0, 2.0f, 3.0f)}));
         }},
    };
    for (const ZeroCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = add(Node::create());
        node->runAction(c.make());
        EXPECT_EQ(node->getScaleX(), 1.0f);  // nothing happens before a frame
        frames(1);
        EXPECT_EQ(node->getScaleX(), 2.0f);
        EXPECT_EQ(node->getScaleY(), 3.0f);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    }
}

TEST_F(ActionTest, PositionSetDuringAMoveShiftsTheRestOfTheMove) {
    Node* node = add(Node::create());
    node->runAction(MoveTo::create(1.0f, {100, 0}));
    frames(30);
    EXPECT_NEAR(node->getPosition().x, 50, 0.01);
    // Half of the move is still to come, so 50 is added to the new x and nothing to y: the move
    // advances by steps and does not pull the node to its absolute target.
    node->setPosition(2000, 2000);  // parked mid-move
    frames(30);
    EXPECT_NEAR(node->getPosition().x, 2050, 0.01);
    EXPECT_NEAR(node->getPosition().y, 2000, 0.01);
}

TEST_F(ActionTest, SeveralActionsRunOnOneNodeAtOnce) {
    Sprite* bird = add(Sprite::create("Bird-1.png"));
    bird->runAction(MoveTo::create(1.0f, {60, 0}));
    bird->runAction(RepeatForever::create(Animate::create({"Bird-1.png", "Bird-2.png", "Bird-3.png"}, 0.2f)));
    bird->runAction(RotateTo::create(0.5f, 10));
    // 13 frames are 0.2167 s: x has gone 13 of 60, the second picture has just begun at 0.2 s, and
    // the rotation is 13/30 of the way to 10.
    frames(13);
    EXPECT_NEAR(bird->getPosition().x, 13, 0.01);
    EXPECT_EQ(bird->picture(), "Bird-2.png");
    EXPECT_NEAR(bird->getRotation(), 13 * 10 / 30.0, 0.01);
    frames(24);  // 37 frames: 0.6167 s into a 0.6 s cycle: the first frame again
    EXPECT_EQ(bird->picture(), "Bird-1.png");
    EXPECT_FLOAT_EQ(bird->getRotation(), 10);
}

TEST_F(ActionTest, ScaleAndFadeReachTheirEndsExactly) {
    Node* node = add(Node::create());
    node->setScale(0);
    node->runAction(Sequence::create({DelayTime::create(3), ScaleTo::create(3, 1.0f)}));
    node->runAction(FadeTo::create(0.5f, 100));
    // The delay lasts 180 frames, so at 179 the scale must be exactly 0. One frame later a tiny
    // leftover may already have moved it, hence the tolerance there.
    frames(179);
    EXPECT_EQ(node->getScaleX(), 0.0f);
    frames(1);  // the delay ends; the scale starts with what the delay left over
    EXPECT_NEAR(node->getScaleX(), 0.0f, 1e-6);
    EXPECT_EQ(node->getOpacity(), 100);
    frames(180);
    // Exact equality: the final frame must land on the target itself, not on a rounded sum of
    // steps.
    EXPECT_EQ(node->getScaleX(), 1.0f);
}

// The callback stops the very sequence that is calling it, along with the second move. The 120
// frames would let either move finish, so x staying near 0 and y near the 10 reached in 0.1 s show
// that both really ended.
TEST_F(ActionTest, StoppingActionsFromACallbackIsSafe) {
    Node* node = add(Node::create());
    node->runAction(Sequence::create(
        {DelayTime::create(0.1f), CallFunc::create([node] { node->stopAllActions(); }), MoveTo::create(1, {100, 0})}));
    node->runAction(MoveTo::create(1, {0, 100}));
    frames(120);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    EXPECT_NEAR(node->getPosition().x, 0, 1e-3);
    EXPECT_LT(node->getPosition().y, 20);
}

}  // namespace
