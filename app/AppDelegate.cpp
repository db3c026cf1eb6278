#include "app/AppDelegate.h"

#include <climits>

#include "app/globals.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "engine/settings_store.h"
#include "screens/Loading_Screen.h"

namespace {

constexpr float kFrameInterval = 1.0f / 60.0f;

struct FirstRunDefault {
    const char* key;
    int value;
};

// Written in this order on the first run, each flushed at once; "case7" is not among them.
constexpr FirstRunDefault kFirstRunDefaults[] = {
    {"temp", 1},
    {"caseno", 1},
    {"no_of_hint", 2},
    {"case2", 0},
    {"case3", 0},
    {"case4", 0},
    {"case5", 0},
    {"case6", 0},
    {"case_1_levelno_2", 1},
    {"case_1_levelno_3", 1},
    {"case_2_levelno_2", 1},
    {"case_2_levelno_3", 1},
    {"case_3_levelno_2", 1},
    {"case_3_levelno_3", 1},
    {"case_4_levelno_2", 1},
    {"case_4_levelno_3", 1},
    {"case_5_levelno_2", 1},
    {"case_5_levelno_3", 1},
    {"case_6_levelno_2", 1},
    {"case_6_levelno_3", 1},
    {"case_7_levelno_2", 1},
    {"case_7_levelno_3", 1},
};

void write_flushed(engine::SettingsStore* store, const char* key, int value) {
    store->setIntegerForKey(key, value);
    store->flush();
}

}  // namespace

void AppDelegate::initGLContextAttrs() { engine::View::setContextAttributes({8, 8, 8, 8, 24, 8}); }

bool AppDelegate::applicationDidFinishLaunching() {
    auto& manager = engine::SceneManager::instance();
    if (!manager.getView()) manager.setView(engine::View::create("dravolincase"));
    manager.setDisplayStats(false);
    manager.setAnimationInterval(kFrameInterval);
    manager.getView()->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);

    auto& audio = engine::AudioPlayer::instance();
    audio.preloadBackgroundMusic("dravolin_escape.mp3");
    audio.playBackgroundMusic("dravolin_escape.mp3", true);
    audio.setBackgroundMusicVolume(0.5f);
    audio.setEffectsVolume(1.0f);

    engine::SettingsStore* store = &engine::SettingsStore::shared();
    chack_lock_Rateus = store;
    if (store->getIntegerForKey("temp_rate") != 1) {
        temp_rateus = store;
        write_flushed(temp_rateus, "temp_rate", 1);
    }
    check_lock = store;
    if (store->getIntegerForKey("temp") != 1) temp = store;
    // A key that loaded is the player's: one damaged "temp" line must not reset progress. On a
    // real first run nothing is there and every default is written in its order; a first run
    // killed part way gets the rest.
    for (const FirstRunDefault& d : kFirstRunDefaults)
        if (!store->hasKey(d.key)) write_flushed(store, d.key, d.value);
    // A damaged file kept aside is written back clean, or every start would copy it again.
    if (store->cleanWritePending()) store->flush();

    manager.runWithScene(Loading_Screen::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::SceneManager::instance().stopAnimation();
    engine::AudioPlayer::instance().pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::SceneManager::instance().startAnimation();
    engine::AudioPlayer::instance().resumeBackgroundMusic();
}

namespace app {

void start_hook(void*) {
    engine::logTagged(engine::LogPriority::Debug, "main", "native library loaded");
    // Lives as long as the process; the application base registers itself.
    new AppDelegate;
}

void callCppMethod() {
    engine::SceneManager::instance().performFunctionInMainThread([] {
        auto& store = engine::SettingsStore::shared();
        engine::log("doNowt says Hiya before %d", store.getIntegerForKey("no_of_hint"));
        const int hints = store.getIntegerForKey("no_of_hint");
        // Stops at the limit instead of wrapping to a negative count.
        store.setIntegerForKey("no_of_hint", hints > INT_MAX - 2 ? INT_MAX : hints + 2);
        store.flush();
        engine::log("doNowt says Hiya  after %d", store.getIntegerForKey("no_of_hint"));
        if (hint_lbl) hint_lbl->setString(engine::formatString("%d ", store.getIntegerForKey("no_of_hint")));
    });
}

void TimerStart() {
    engine::SceneManager::instance().performFunctionInMainThread([] {
        is_timer_start = true;
        engine::log("vekmar_jnimethod");
    });
}

}  // namespace app

// Exported under the host activity's JNI names. The JNI calling convention on these
// targets is the plain C one, so the entry points need no JNI header.
#define DRAVOLIN_JNI_NAME2(cls, method) Java_##cls##_##method
#define DRAVOLIN_JNI_NAME(cls, method) DRAVOLIN_JNI_NAME2(cls, method)

extern "C" {
__attribute__((visibility("default"))) void DRAVOLIN_JNI_NAME(DRAVOLIN_APP_ACTIVITY_JNI, callCppMethod)(void*, void*) {
    app::callCppMethod();
}
__attribute__((visibility("default"))) void DRAVOLIN_JNI_NAME(DRAVOLIN_APP_ACTIVITY_JNI, TimerStart)(void*, void*) {
    app::TimerStart();
}
}
