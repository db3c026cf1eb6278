/*
 * Scene changes, queued functions and the end of the loop are requested first and checked after
 * stepping frames by hand, since they take effect only within a frame. Probe layers count their
 * entry and destruction in the fixture's integers, which shows whether a scene was shown and when
 * it was let go. The threaded tests queue from other threads while the frames themselves run on
 * the test's thread.
 */
#include <thread>
#include <vector>

#include "engine_fixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// A layer that reports its entry and its end.
struct Probe : Layer {
    // The counts live outside the probe because they are read after it has been destroyed.
    int* entered;
    int* destroyed;
    Probe(int* e, int* d) : entered(e), destroyed(d) {}
    ~Probe() override { ++*destroyed; }
    void onEnter() override {
        Layer::onEnter();
        ++*entered;
    }
};

// The scene holds the probe, so the destroyed count rises when the scene itself is released.
Scene* probe_scene(int* entered, int* destroyed) {
    Scene* scene = Scene::create();
    auto* probe = new Probe(entered, destroyed);
    probe->init();
    probe->autorelease();
    scene->addChild(probe);
    return scene;
}

class SceneManagerTest : public EngineTest {
protected:
    // Members, not locals: the probes outlive the test body until the fixture resets.
    int entered_a = 0, gone_a = 0, entered_b = 0, gone_b = 0;
};

TEST_F(SceneManagerTest, LastReplacementOfOneEventWinsAtTheNextFrame) {
    Scene* a = probe_scene(&entered_a, &gone_a);
    Scene* b = probe_scene(&entered_b, &gone_b);
    auto& m = SceneManager::instance();
    m.replaceScene(a);
    m.replaceScene(b);
    EXPECT_EQ(m.getRunningScene(), scene);  // nothing changes until the frame
    frames(1);
    EXPECT_EQ(m.getRunningScene(), b);
    EXPECT_EQ(entered_a, 0);
    EXPECT_EQ(gone_a, 1);  // released without entering
    EXPECT_EQ(entered_b, 1);
    EXPECT_EQ(gone_b, 0);
}

TEST_F(SceneManagerTest, OldSceneRunsItsTimersInTheFrameOfTheReplacement) {
    auto& m = SceneManager::instance();
    int ticks = 0;
    layer->schedule("tick", [&](float) { ++ticks; });
    // The replacement is applied after the timers of that frame, so the old layer ticks once more
    // and then stops.
    m.replaceScene(probe_scene(&entered_a, &gone_a));
    frames(1);
    EXPECT_EQ(ticks, 1);
    frames(5);
    EXPECT_EQ(ticks, 1);
}

TEST_F(SceneManagerTest, FunctionsQueuedFromOtherThreadsRunAtTheNextFrameInOrder) {
    auto& m = SceneManager::instance();
    std::vector<int> ran;
    const std::thread::id engine_thread = std::this_thread::get_id();
    bool all_on_engine_thread = true;
    constexpr int kThreads = 4, kEach = 500;
    std::vector<std::thread> hosts;
    for (int t = 0; t < kThreads; ++t)
        hosts.emplace_back([&, t] {
            // t and i are copied into each function, which runs after both loops have moved on or
            // ended.
            for (int i = 0; i < kEach; ++i)
                m.performFunctionInMainThread([&, t, i] {
                    all_on_engine_thread &= std::this_thread::get_id() == engine_thread;
                    // Packs thread and call into one number: call 7 of thread 2 is 2 * 500 + 7 =
                    // 1007, and 1007 / 500 and 1007 % 500 give 2 and 7 back.
                    ran.push_back(t * kEach + i);
                });
        });
    for (auto& h : hosts) h.join();
    EXPECT_TRUE(ran.empty());  // nothing runs before the frame
    frames(1);
    ASSERT_EQ(ran.size(), size_t(kThreads * kEach));
    EXPECT_TRUE(all_on_engine_thread);
    // Each thread's calls keep their order.
    std::vector<int> last(kThreads, -1);
    for (int v : ran) {
        // Calls of different threads may interleave, so the order is checked per thread; starting
        // from -1 lets call 0 pass.
        EXPECT_GT(v % kEach, last[size_t(v / kEach)]);
        last[size_t(v / kEach)] = v % kEach;
    }
}

TEST_F(SceneManagerTest, QueuedFunctionsRunWhileFramesRunConcurrently) {
    auto& m = SceneManager::instance();
    int ran = 0;
    std::thread host([&] {
        // ran needs no lock: the host thread only queues the increments, and they run inside
        // frames() on the test's thread.
        for (int i = 0; i < 2000; ++i) m.performFunctionInMainThread([&] { ++ran; });
    });
    for (int f = 0; f < 200; ++f) frames(1);
    host.join();
    // The host may have queued functions after the last of the 200 frames; one more frame after
    // the join runs them.
    frames(1);
    EXPECT_EQ(ran, 2000);
}

TEST_F(SceneManagerTest, StoppedLoopRunsNoFrames) {
    auto& m = SceneManager::instance();
    int ticks = 0;
    layer->schedule("tick", [&](float) { ++ticks; });
    m.stopAnimation();
    frames(10);
    EXPECT_EQ(ticks, 0);
    m.startAnimation();
    frames(10);
    // Exactly 10, so the frames skipped while stopped are not made up for.
    EXPECT_EQ(ticks, 10);
}

TEST_F(SceneManagerTest, EndReleasesTheSceneAtTheNextFrameAndRunsNoMore) {
    auto& m = SceneManager::instance();
    m.replaceScene(probe_scene(&entered_a, &gone_a));
    frames(1);
    int ticks = 0;
    m.getRunningScene()->schedule("tick", [&](float) { ++ticks; });
    // The replacement and the end are both pending for one frame; the end wins, and the new scene
    // is released without being shown.
    m.replaceScene(probe_scene(&entered_b, &gone_b));
    m.end();
    EXPECT_NE(m.getRunningScene(), nullptr) << "not before the frame";
    frames(1);
    EXPECT_EQ(ticks, 1) << "its last frame still runs";
    EXPECT_EQ(m.getRunningScene(), nullptr);
    EXPECT_EQ(gone_a, 1);
    EXPECT_EQ(entered_b, 0) << "a replacement asked for with the end never enters";
    EXPECT_EQ(gone_b, 1);
    EXPECT_TRUE(m.hasEnded());
    m.startAnimation();  // the host coming back does not revive it
    const long frames_run = m.frames();
    frames(5);
    // The frame counter stands still, which shows that no frame ran even without a scene whose
    // timers could tell.
    EXPECT_EQ(m.frames(), frames_run);
}

}  // namespace
