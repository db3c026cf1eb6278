#include <vector>

#include "engine_fixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class SchedulerTest : public EngineTest {};

struct OnceCase {
    const char* name;
    float first_delay;
    int reschedule_at_frame;  // schedule the same key again at this frame, with delay 10
    int expect_fire_frame;
};

TEST_F(SchedulerTest, PendingOneShotKeepsItsFirstDueTime) {
    const OnceCase cases[] = {
        {"rescheduled while pending keeps first due time", 1.0f, 30, 60},
        {"rescheduled on the same frame", 1.0f, 0, 60},
        {"zero delay fires at the next update", 0.0f, 0, 1},
        {"ten seconds land on frame 600", 10.0f, 300, 600},
    };
    for (const OnceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = add(Node::create());
        const long base = SceneManager::instance().frames();
        long fired_at = -1;
        int fires = 0;
        auto callback = [&](float) {
            ++fires;
            fired_at = SceneManager::instance().frames() - base;
        };
        node->scheduleOnce("once", callback, c.first_delay);
        for (int f = 0; f < 700; ++f) {
            if (f == c.reschedule_at_frame) node->scheduleOnce("once", callback, 10.0f);
            frames(1);
        }
        EXPECT_EQ(fires, 1);
        EXPECT_EQ(fired_at, c.expect_fire_frame);
        node->removeFromParent();
    }
}

TEST_F(SchedulerTest, RepeatingKeyScheduledAgainKeepsRunningUnchanged) {
    Node* node = add(Node::create());
    std::vector<long> at;
    node->schedule(
        "tick", [&](float) { at.push_back(SceneManager::instance().frames()); }, 1.0f);
    frames(30);
    // A second schedule of the same key (even with another interval) changes nothing.
    node->schedule(
        "tick", [&](float) { at.push_back(-1); }, 0.0f);
    frames(150);
    EXPECT_EQ(at, (std::vector<long>{60, 120, 180}));
}

TEST_F(SchedulerTest, EveryFrameAndIntervalTimersKeepTheirPeriod) {
    Node* node = add(Node::create());
    int every_frame = 0, every_second = 0;
    node->schedule("frame", [&](float) { ++every_frame; });
    node->schedule(
        "second", [&](float) { ++every_second; }, 1.0f);
    frames(60 * 120);
    EXPECT_EQ(every_frame, 7200);
    EXPECT_EQ(every_second, 120);  // no drift over two minutes
}

TEST_F(SchedulerTest, CallbackCanUnscheduleItselfAndScheduleOthers) {
    Node* node = add(Node::create());
    int poll = 0, next = 0;
    node->schedule("poll", [&](float) {
        if (++poll == 3) {
            node->unschedule("poll");
            node->schedule("next", [&](float) { ++next; });
        }
    });
    frames(1);
    EXPECT_TRUE(node->isScheduled("poll"));
    frames(2);
    EXPECT_FALSE(node->isScheduled("poll"));
    EXPECT_TRUE(node->isScheduled("next"));
    EXPECT_EQ(next, 0);  // a timer added during an update starts counting at the next frame
    frames(5);
    EXPECT_EQ(poll, 3);
    EXPECT_EQ(next, 5);
}

TEST_F(SchedulerTest, UnscheduleThenScheduleAgainStartsAfresh) {
    Node* node = add(Node::create());
    int fired = 0;
    node->scheduleOnce(
        "once", [&](float) { ++fired; }, 1.0f);
    frames(50);
    node->unschedule("once");
    node->scheduleOnce(
        "once", [&](float) { ++fired; }, 1.0f);
    frames(59);
    EXPECT_EQ(fired, 0);
    frames(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, TimersAndActionsRunOnlyInTheRunningScene) {
    // A node that is not in the running scene, and one in a scene not yet shown.
    Node* loose = Node::create();
    loose->retain();
    Scene* next = Scene::create();
    Node* waiting = Node::create();
    next->addChild(waiting);
    next->retain();
    int loose_fires = 0, waiting_fires = 0;
    loose->schedule("t", [&](float) { ++loose_fires; });
    waiting->schedule("t", [&](float) { ++waiting_fires; });
    waiting->runAction(MoveTo::create(1.0f, {60, 0}));
    frames(10);
    EXPECT_EQ(loose_fires, 0);
    EXPECT_EQ(waiting_fires, 0);
    EXPECT_EQ(waiting->getPosition(), Vec2(0, 0));

    SceneManager::instance().replaceScene(next);
    frames(1);  // the replacement is applied at the end of this frame
    EXPECT_EQ(waiting_fires, 0);
    frames(30);
    EXPECT_EQ(waiting_fires, 30);
    EXPECT_NEAR(waiting->getPosition().x, 30, 0.01);
    // The old layer left the screen: nothing of it runs any more.
    loose->release();
    next->release();
}

}  // namespace
