/*
 * Boots the game in process through the GameTest fixture and checks what start-up, lifecycle
 * changes, rewards and the host bridge leave behind. A test typically prepares the store file,
 * calls boot, drives the app with short text scripts through run, then compares the recorded event
 * trace and the stored values with what it expects. The tests share global state with the app,
 * such as the settings store, hint_lbl, is_timer_start and scale_view, so the order of boot, mark
 * and run matters. Work posted by the native calls takes effect only when a later frame runs.
 */
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>

#include "app/AdmobHelper.h"
#include "app/AppDelegate.h"
#include "app/globals.h"
#include "game_fixture.h"

namespace {

using gametest::GameTest;

// Order is part of the contract: the tests compare the trace with this list position by position,
// and the cut-short test treats its first N entries as what was saved before a kill. temp_rate is
// absent because launch writes it separately, ahead of these. case7 is absent because a first run
// must not store it.
const std::vector<std::string> kFirstRunWrites = {"temp",
                                                  "caseno",
                                                  "no_of_hint",
                                                  "case2",
                                                  "case3",
                                                  "case4",
                                                  "case5",
                                                  "case6",
                                                  "case_1_levelno_2",
                                                  "case_1_levelno_3",
                                                  "case_2_levelno_2",
                                                  "case_2_levelno_3",
                                                  "case_3_levelno_2",
                                                  "case_3_levelno_3",
                                                  "case_4_levelno_2",
                                                  "case_4_levelno_3",
                                                  "case_5_levelno_2",
                                                  "case_5_levelno_3",
                                                  "case_6_levelno_2",
                                                  "case_6_levelno_3",
                                                  "case_7_levelno_2",
                                                  "case_7_levelno_3"};

int first_run_value(const std::string& key) {
    if (key == "no_of_hint") return 2;
    // Searching backwards from position 0 makes this a prefix test. The length check limits it to
    // keys like case2, which start at 0; caseno has six characters and case_1_levelno_2 has more,
    // so both fall through to 1.
    if (key.rfind("case", 0) == 0 && key.size() == 5) return 0;
    return 1;
}

// Store lines of the trace: "set KEY VALUE" and "flush".
std::vector<std::string> store_events(const std::vector<std::string>& events) {
    // Keeps the trace order and drops the six-character prefix, so "store set temp 1" becomes "set
    // temp 1" and log, music or scene events vanish.
    std::vector<std::string> out;
    for (const auto& e : events)
        if (e.rfind("store ", 0) == 0) out.push_back(e.substr(6));
    return out;
}

// The temporary stream is destroyed at the end of the statement, which closes the file, so the
// text is on disk before a following boot reads it. Existing content is replaced.
void write_store(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

class AppShellTest : public GameTest {};

TEST_F(AppShellTest, FirstRunWritesEveryDefaultInOrderEachFlushed) {
    boot();
    // Comparing the whole list also rules out extra writes, and the flush after every set means a
    // kill can lose at most the key being written.
    std::vector<std::string> expected = {"set temp_rate 1", "flush"};
    for (const auto& key : kFirstRunWrites) {
        expected.push_back("set " + key + " " + std::to_string(first_run_value(key)));
        expected.push_back("flush");
    }
    EXPECT_EQ(store_events(events()), expected);
    // A key that is not stored reads as 0, so the value alone cannot show whether case7 was
    // written; the count on the next line settles that.
    EXPECT_EQ(stored("case7"), 0);
    EXPECT_EQ(engine::SettingsStore::shared().values().count("case7"), 0u);
    EXPECT_EQ(stored("no_of_hint"), 2);
}

TEST_F(AppShellTest, SecondLaunchWritesNothingAndKeepsProgress) {
    boot();
    run("frames 1");
    // 7 differs from the first-run value 2, so a second launch that wrote defaults again would
    // show up in the value as well as in the trace.
    engine::SettingsStore::shared().setIntegerForKey("no_of_hint", 7);
    engine::SettingsStore::shared().setIntegerForKey("case_1_levelno_2", app::kLevelKeyOpen);
    engine::SettingsStore::shared().flush();
    boot();  // the game started again on the same store
    // This relies on the trace covering only the latest boot, since the first one wrote every
    // default.
    EXPECT_TRUE(store_events(events()).empty());
    EXPECT_EQ(stored("no_of_hint"), 7);
    EXPECT_EQ(stored("case_1_levelno_2"), app::kLevelKeyOpen);
}

// One starting store and the writes launch should make for it. stored_text holds the marker lines
// placed ahead of the otherwise complete progress, and flushes is counted apart from the sets
// because a damaged line can cause a flush with no set.
struct MarkerCase {
    const char* name;
    const char* stored_text;
    bool writes_temp_rate;
    bool writes_temp;
    size_t flushes;
};

// Progress that loaded is never overwritten: a damaged or odd "temp" only gets what is missing.
TEST_F(AppShellTest, MarkerKeysDecideWhatLaunchWrites) {
    // With no temp and no temp_rate, launch sets both and flushes after each, giving 2 flushes and
    // 4 events. In the last case the broken case2 line is followed by a good case2=1 from the
    // progress text, so no key is missing and only the clean write-back remains.
    const MarkerCase cases[] = {
        {"no temp", "", true, true, 2},
        {"temp set, no temp_rate", "temp=1\n", true, false, 1},
        {"temp_rate set, temp 0", "temp=0\ntemp_rate=1\n", false, false, 0},
        {"temp 2", "temp=2\ntemp_rate=1\n", false, false, 0},
        {"temp -1", "temp=-1\ntemp_rate=1\n", false, false, 0},
        {"temp_rate 5 is rewritten", "temp=1\ntemp_rate=5\n", true, false, 1},
        {"both set", "temp=1\ntemp_rate=1\n", false, false, 0},
        {"damaged temp line", "temp=l\ntemp_rate=1\n", false, true, 1},
        // Kept aside, then written back clean once, so the next start copies nothing again.
        {"damaged line, every key there", "temp=1\ntemp_rate=1\ncase2=\n", false, false, 1},
    };
    // Every first-run key but "temp" is there, so a store whose "temp" is 1 is complete.
    std::string progress;
    // Hints are 9 and case2 to case6 are 1, unlike their defaults of 2 and 0, so these values
    // differ from what a first run would write.
    for (const auto& key : kFirstRunWrites)
        if (key != "temp") progress += key + "=" + (key == "no_of_hint" ? "9" : "1") + "\n";
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(options.store.c_str());
        write_store(options.store, std::string(c.stored_text) + progress);
        boot();
        const auto writes = store_events(events());
        EXPECT_EQ(count(writes, "set temp_rate 1"), c.writes_temp_rate ? 1u : 0u);
        EXPECT_EQ(count(writes, "set temp 1"), c.writes_temp ? 1u : 0u);
        EXPECT_EQ(count(writes, "flush"), c.flushes);
        // The total catches any write the three counts above do not name, such as a default set
        // over a key that had loaded.
        EXPECT_EQ(writes.size(), c.flushes + (c.writes_temp_rate ? 1u : 0u) + (c.writes_temp ? 1u : 0u));
        EXPECT_EQ(stored("no_of_hint"), 9);
        EXPECT_EQ(stored("case_7_levelno_3"), 1);
        boot();  // started again: nothing to write, nothing damaged to keep aside
        EXPECT_TRUE(store_events(events()).empty());
        for (const auto& e : events()) EXPECT_EQ(e.find("damaged file kept"), std::string::npos) << e;
    }
}

TEST_F(AppShellTest, FirstRunCutShortIsCompletedAtTheNextStart) {
    // The store as a kill after the first `written` writes of the first-run block leaves it.
    for (size_t written = 1; written <= kFirstRunWrites.size(); ++written) {
        SCOPED_TRACE(std::to_string(written) + " first-run writes made");
        // Since each first-run write is flushed before the next, a kill leaves a leading part of
        // the list, with temp already at 1. So temp being set cannot by itself mean that the first
        // run finished.
        std::string text = "temp_rate=1\n";
        for (size_t i = 0; i < written; ++i)
            text += kFirstRunWrites[i] + "=" + std::to_string(first_run_value(kFirstRunWrites[i])) + "\n";
        std::remove(options.store.c_str());
        write_store(options.store, text);
        boot();
        std::vector<std::string> expected;
        // With written at 3, the file holds temp, caseno and no_of_hint, so the expected writes
        // start at case2 and cover 19 keys. At 22 the list is empty and launch must write nothing.
        for (size_t i = written; i < kFirstRunWrites.size(); ++i) {
            expected.push_back("set " + kFirstRunWrites[i] + " " + std::to_string(first_run_value(kFirstRunWrites[i])));
            expected.push_back("flush");
        }
        EXPECT_EQ(store_events(events()), expected);
        for (const auto& key : kFirstRunWrites) EXPECT_EQ(stored(key), first_run_value(key)) << key;
        EXPECT_EQ(engine::SettingsStore::shared().values().count("case7"), 0u);
        boot();  // complete now: the start after writes nothing
        EXPECT_TRUE(store_events(events()).empty());
    }
}

TEST_F(AppShellTest, CompletingAFirstRunKeepsTheValuesThatAreThere) {
    write_store(options.store, "temp=1\ntemp_rate=1\nno_of_hint=9\ncase2=1\n");
    boot();
    const auto writes = store_events(events());
    EXPECT_EQ(count(writes, "set no_of_hint 2"), 0u);
    EXPECT_EQ(count(writes, "set case2 0"), 0u);
    // Three of the 22 listed keys are in the file: temp, no_of_hint and case2. The other 19 each
    // give a set and a flush, 38 events; temp_rate is already 1 and adds none.
    EXPECT_EQ(writes.size(), 2 * (kFirstRunWrites.size() - 3));
    EXPECT_EQ(stored("no_of_hint"), 9);
    EXPECT_EQ(stored("case2"), 1);
}

TEST_F(AppShellTest, LaunchSetsUpViewTimingAndMusicThenRunsTheLoadingScreen) {
    boot();
    const auto& m = engine::SceneManager::instance();
    EXPECT_EQ(m.getView()->windowName(), "dravolincase");
    EXPECT_FALSE(m.isDisplayStats());
    EXPECT_EQ(m.getAnimationInterval(), 1.0f / 60.0f);
    // Widening to double shows the exact float: 1/60 rounded to single precision is slightly above
    // the double result, so this pins the interval as a float division.
    EXPECT_EQ(double(m.getAnimationInterval()), 0.01666666753590107);
    EXPECT_EQ(m.getWinSize(), engine::Size(1024, 768));
    EXPECT_EQ(engine::View::contextAttributes(), (engine::ContextAttributes{8, 8, 8, 8, 24, 8}));
    EXPECT_TRUE(in_order(events(), {"log native library loaded", "music preload dravolin_escape.mp3",
                                    "music play dravolin_escape.mp3 loop", "music volume 0.5", "effects-volume 1",
                                    "store set temp_rate 1", "log Loading_Start", "scene Loading_Screen"}));
    EXPECT_EQ(scene_name(), "Loading_Screen");
    // Both globals must point at the one shared store, so code reading through either sees the
    // same values as the tests do.
    EXPECT_EQ(check_lock, &engine::SettingsStore::shared());
    EXPECT_EQ(chack_lock_Rateus, &engine::SettingsStore::shared());
}

TEST_F(AppShellTest, ExistingViewIsReused) {
    boot();
    auto& m = engine::SceneManager::instance();
    m.setView(engine::View::create("host view"));
    // Launch is called directly rather than through boot, so the view set just above is still in
    // place. Its name must survive while the design resolution is still applied to it.
    engine::Application::getInstance()->applicationDidFinishLaunching();
    EXPECT_EQ(m.getView()->windowName(), "host view");
    EXPECT_EQ(m.getView()->getDesignResolutionSize(), engine::Size(1024, 768));
}

TEST_F(AppShellTest, BackgroundAndForegroundStopAndRestartEveryTime) {
    boot();
    mark();
    // The 30 frames are requested while the loop is stopped, so they must not run. The second
    // background and foreground pair shows that the stop and restart are not one-time actions.
    run("background\nframes 30\nforeground\nbackground\nforeground");
    EXPECT_EQ(events_since_mark(),
              (std::vector<std::string>{"loop stop", "music pause", "loop start", "music resume", "loop stop",
                                        "music pause", "loop start", "music resume"}));
    EXPECT_EQ(engine::SceneManager::instance().frames(), 0);  // no frame ran while stopped
}

TEST_F(AppShellTest, RewardAddsTwoHintsOnTheEngineThreadAtTheNextFrame) {
    boot();
    mark();
    run("reward");
    EXPECT_EQ(stored("no_of_hint"), 2);  // handed to the engine thread, not applied yet
    // The first frame applies the waiting reward, 2 to 4, and the second reward is applied by the
    // next frame, 4 to 6.
    run("frames 1\nreward\nframes 1");
    EXPECT_EQ(stored("no_of_hint"), 6);
    EXPECT_TRUE(in_order(events_since_mark(), {"log doNowt says Hiya before 2", "store set no_of_hint 4", "store flush",
                                               "log doNowt says Hiya  after 4", "log doNowt says Hiya before 4",
                                               "log doNowt says Hiya  after 6"}));
}

// Under the thread sanitizer this is the race test of the host's threads against the frame loop:
// the native calls, a lifecycle flush and store reads, all while frames run.
TEST_F(AppShellTest, HostThreadsRacingTheFramesLoseNoRewardAndNoFlush) {
    boot();
    constexpr int kRounds = 100;
    auto& store = engine::SettingsStore::shared();
    std::atomic<long> frames_run = 0;
    // Each host thread lowers this once when its rounds are done, and the main thread keeps
    // running frames until it reaches 0. A host waiting for a frame has not lowered it yet, so the
    // wait always ends.
    std::atomic<int> hosts_left = 2;
    // Each round waits for a frame, so the calls land between and during many frames.
    auto after_next_frame = [&frames_run](long seen) {
        while (frames_run.load() == seen) std::this_thread::yield();
    };
    std::thread rewards([&] {
        for (int i = 0; i < kRounds; ++i) {
            // The counter is read before the calls; reading it afterwards could miss a frame that
            // had just finished and wait for one more than needed.
            const long seen = frames_run.load();
            app::callCppMethod();
            app::TimerStart();
            after_next_frame(seen);
        }
        --hosts_left;
    });
    std::thread lifecycle([&] {
        int last = 0;
        for (int i = 0; i < kRounds; ++i) {
            const long seen = frames_run.load();
            EXPECT_TRUE(store.flush());
            const int hints = store.getIntegerForKey("no_of_hint");
            // Rewards only add, so a smaller reading than the last would mean a lost or torn
            // update. Several rewards may land between two readings, hence no exact value here.
            EXPECT_GE(hints, last) << "hints only grow";
            last = hints;
            after_next_frame(seen);
        }
        --hosts_left;
    });
    while (hosts_left.load() > 0) {
        engine::Platform::frame();
        ++frames_run;
    }
    rewards.join();
    lifecycle.join();
    // A frame already under way when the last calls were made can satisfy the wait without having
    // picked them up, so one more frame runs after both threads have joined.
    run("frames 1");

    // 100 rounds of 2 hints on top of the starting 2 make 202; a single lost reward would leave
    // 200.
    EXPECT_EQ(stored("no_of_hint"), 2 + 2 * kRounds);
    EXPECT_EQ(count(events(), "log vekmar_jnimethod"), size_t(kRounds));
    EXPECT_TRUE(is_timer_start);
    std::ifstream file(options.store);
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    // The test does not flush after the last frame, so the file holds the final total only if the
    // reward itself saved it. The newline keeps a longer number with the same leading digits from
    // matching.
    EXPECT_NE(text.find("no_of_hint=" + std::to_string(2 + 2 * kRounds) + "\n"), std::string::npos) << text;
}

TEST_F(AppShellTest, RewardStopsAtTheIntegerLimit) {
    // One below the limit, so adding 2 would overflow a signed int. The first reward must stop at
    // INT_MAX, the second must leave it there, and the next boot must read it back unchanged.
    write_store(options.store, "temp=1\ntemp_rate=1\nno_of_hint=" + std::to_string(INT_MAX - 1) + "\n");
    boot();
    run("reward\nframes 1\nreward\nframes 1");
    EXPECT_EQ(stored("no_of_hint"), INT_MAX);
    boot();
    EXPECT_EQ(stored("no_of_hint"), INT_MAX);
}

TEST_F(AppShellTest, RewardUpdatesTheHintLabelOnlyWhileOneIsSet) {
    boot();
    engine::Label* label = engine::Label::createWithTTF("2 ", "arial.ttf", 20);
    // The test holds its own reference so the label outlives the frames and can still be read
    // after hint_lbl is cleared; the release at the end balances it.
    label->retain();
    hint_lbl = label;
    run("reward\nframes 1");
    EXPECT_EQ(label->getString(), "4 ");
    hint_lbl = nullptr;
    run("reward\nframes 1");
    EXPECT_EQ(label->getString(), "4 ");
    // Both rewards counted, 2 to 6, though the label still shows the text from the first: a
    // missing label skips the display, not the reward.
    EXPECT_EQ(stored("no_of_hint"), 6);
    label->release();
}

TEST_F(AppShellTest, TimerStartSetsTheFlagAtTheNextFrame) {
    boot();
    run("resume");
    EXPECT_FALSE(is_timer_start);
    run("frames 1");
    EXPECT_TRUE(is_timer_start);
    EXPECT_EQ(count(events(), "log vekmar_jnimethod"), 1u);
}

// Pairs a static bridge call with the method name the host is asked for, which often differs from
// the C++ name, and with the log text that follows it.
struct BridgeCase {
    void (*call)();
    const char* host_method;
    const char* log_text;  // written whether or not the host has the method; null: none
};

TEST_F(AppShellTest, EveryBridgeOperationCallsItsHostMethodAndLogsItsText) {
    const BridgeCase cases[] = {
        {AdmobHelper::hint_rewarded, "callRewardedVideo", "Android callRewardedVideo"},
        {AdmobHelper::isDataConnection, "isDataConnection", nullptr},
        {AdmobHelper::showAdFullScreen, "showFullAd", "Android full screen called"},
        {AdmobHelper::AppLovin_FullAd, "AppLovin_FullAd", "AppLovin_FullAd CALLED"},
        {AdmobHelper::moreGames, "moreGames", nullptr},
        {AdmobHelper::shareApp, "shareApp", nullptr},
        {AdmobHelper::showVideo, "displayVideoAds", "showVideo"},
        {AdmobHelper::rateUs, "rateUs", nullptr},
        {AdmobHelper::exitDialog, "extiDialog", nullptr},
    };
    boot();
    for (bool missing : {false, true}) {
        for (const BridgeCase& c : cases) {
            SCOPED_TRACE(std::string(c.host_method) + (missing ? " missing" : " present"));
            engine::JavaBridge::inProcessHost().setMissing(c.host_method, missing);
            // Marking inside the loop limits the comparison to this one call, so the exact match
            // also proves that no other host method ran and no extra line was logged.
            mark();
            c.call();
            std::vector<std::string> expected;
            if (!missing) expected.push_back(std::string("host ") + c.host_method);
            if (c.log_text) expected.push_back(std::string("log ") + c.log_text);
            EXPECT_EQ(events_since_mark(), expected);
        }
    }
}

struct ScaleCase {
    const char* name;
    bool missing;
    float answer;
    bool taken;
};

// Infinity is positive but still refused, and so is NaN. The missing-method case keeps a usable
// 1.25 in the host, so taking it would show.
TEST_F(AppShellTest, ViewScaleAnswerIsTakenOnlyWhenItIsAPositiveNumber) {
    const ScaleCase cases[] = {
        {"1.25", false, 1.25f, true},           {"exactly 1", false, 1.0f, true},
        {"no such method", true, 1.25f, false}, {"zero", false, 0.0f, false},
        {"negative", false, -1.0f, false},      {"not a number", false, std::nanf(""), false},
        {"infinite", false, INFINITY, false},
    };
    boot();
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, because an accepted answer such as 1.25 would otherwise carry over
        // and hide whether the next one was refused.
        scale_view = 1.0f;
        auto& host = engine::JavaBridge::inProcessHost();
        host.setMissing("getScaleLevel", c.missing);
        host.setScale(c.answer);
        mark();
        AdmobHelper::getScale_View();
        EXPECT_EQ(scale_view, c.taken ? c.answer : 1.0f);
        const auto logged = events_since_mark();
        // For an answer of exactly 1 the scale reads the same whether it was taken or not, so only
        // this log line tells the two apart.
        EXPECT_EQ(count(logged, engine::formatString("log Get Scale Height %f", double(c.answer))), c.taken ? 1u : 0u);
    }
}

}  // namespace
