#include "app/AdmobHelper.h"

#include <cmath>

#include "app/globals.h"
#include "engine/java_bridge.h"
#include "engine/log.h"

namespace {

// Calls a "()V" host method if the host has it; a missing one is skipped silently.
void call_void(const char* method) {
    engine::JavaMethodInfo info;
    if (engine::JavaBridge::getStaticMethodInfo(info, AppActivityClassName, method, "()V")) {
        engine::JavaBridge::callStaticVoidMethod(info);
        engine::JavaBridge::deleteLocalRef(info);
    }
}

}  // namespace

void AdmobHelper::hint_rewarded() {
    call_void("callRewardedVideo");
    engine::log("Android callRewardedVideo");
}

void AdmobHelper::getScale_View() {
    engine::JavaMethodInfo info;
    if (!engine::JavaBridge::getStaticMethodInfo(info, AppActivityClassName, "getScaleLevel", "()F")) return;
    const float answer = engine::JavaBridge::callStaticFloatMethod(info);
    engine::JavaBridge::deleteLocalRef(info);
    // A scale that is not a positive finite number would collapse or flip every screen:
    // treat it as no answer, as if the host had no such method.
    if (!std::isfinite(answer) || answer <= 0.0f) return;
    scale_view = answer;
    engine::log("Get Scale Height %f", double(scale_view));
}

void AdmobHelper::isDataConnection() { call_void("isDataConnection"); }

void AdmobHelper::showAdFullScreen() {
    call_void("showFullAd");
    engine::log("Android full screen called");
}

void AdmobHelper::AppLovin_FullAd() {
    call_void("AppLovin_FullAd");
    engine::log("AppLovin_FullAd CALLED");
}

void AdmobHelper::moreGames() { call_void("moreGames"); }
void AdmobHelper::shareApp() { call_void("shareApp"); }

void AdmobHelper::showVideo() {
    call_void("displayVideoAds");
    engine::log("showVideo");
}

void AdmobHelper::rateUs() { call_void("rateUs"); }
void AdmobHelper::exitDialog() { call_void("extiDialog"); }
