#include "app/screen_registry.h"

// Each class joins the table as soon as its header exists.
#if __has_include("screens/Loading_Screen.h")
#include "screens/Loading_Screen.h"
#define HAS_Loading_Screen 1
#endif
#if __has_include("screens/HelloWorld.h")
#include "screens/HelloWorld.h"
#define HAS_HelloWorld 1
#endif
#if __has_include("screens/case_screen.h")
#include "screens/case_screen.h"
#define HAS_case_screen 1
#endif
#if __has_include("screens/Rate_Us_Popup_screen.h")
#include "screens/Rate_Us_Popup_screen.h"
#define HAS_Rate_Us_Popup_screen 1
#endif
#if __has_include("screens/LanguageSelection.h")
#include "screens/LanguageSelection.h"
#define HAS_LanguageSelection 1
#endif
#if __has_include("screens/case1_levelscreen.h")
#include "screens/case1_levelscreen.h"
#define HAS_case1_levelscreen 1
#endif
#if __has_include("screens/case2_levelscreen.h")
#include "screens/case2_levelscreen.h"
#define HAS_case2_levelscreen 1
#endif
#if __has_include("screens/case3_levelscreen.h")
#include "screens/case3_levelscreen.h"
#define HAS_case3_levelscreen 1
#endif
#if __has_include("screens/case4_levelscreen.h")
#include "screens/case4_levelscreen.h"
#define HAS_case4_levelscreen 1
#endif
#if __has_include("screens/case5_levelscreen.h")
#include "screens/case5_levelscreen.h"
#define HAS_case5_levelscreen 1
#endif
#if __has_include("screens/case6_levelscreen.h")
#include "screens/case6_levelscreen.h"
#define HAS_case6_levelscreen 1
#endif
#if __has_include("screens/case7_levelscreen.h")
#include "screens/case7_levelscreen.h"
#define HAS_case7_levelscreen 1
#endif
#if __has_include("levels/case1/case1_level1_playarea.h")
#include "levels/case1/case1_level1_playarea.h"
#define HAS_case1_level1_playarea 1
#endif
#if __has_include("levels/case1/case1_level2_playarea.h")
#include "levels/case1/case1_level2_playarea.h"
#define HAS_case1_level2_playarea 1
#endif
#if __has_include("levels/case1/case1_level3_playarea.h")
#include "levels/case1/case1_level3_playarea.h"
#define HAS_case1_level3_playarea 1
#endif
#if __has_include("levels/case2/case2_level1_playarea.h")
#include "levels/case2/case2_level1_playarea.h"
#define HAS_case2_level1_playarea 1
#endif
#if __has_include("levels/case2/case2_level2_playarea.h")
#include "levels/case2/case2_level2_playarea.h"
#define HAS_case2_level2_playarea 1
#endif
#if __has_include("levels/case2/case2_level3_playarea.h")
#include "levels/case2/case2_level3_playarea.h"
#define HAS_case2_level3_playarea 1
#endif
#if __has_include("levels/case3/case3_level1_playarea.h")
#include "levels/case3/case3_level1_playarea.h"
#define HAS_case3_level1_playarea 1
#endif
#if __has_include("levels/case3/case3_level2_playarea.h")
#include "levels/case3/case3_level2_playarea.h"
#define HAS_case3_level2_playarea 1
#endif
#if __has_include("levels/case3/case3_level3_playarea.h")
#include "levels/case3/case3_level3_playarea.h"
#define HAS_case3_level3_playarea 1
#endif
#if __has_include("levels/case4/case4_level1_playarea.h")
#include "levels/case4/case4_level1_playarea.h"
#define HAS_case4_level1_playarea 1
#endif
#if __has_include("levels/case4/case4_level2_playarea.h")
#include "levels/case4/case4_level2_playarea.h"
#define HAS_case4_level2_playarea 1
#endif
#if __has_include("levels/case4/case4_level3_playarea.h")
#include "levels/case4/case4_level3_playarea.h"
#define HAS_case4_level3_playarea 1
#endif
#if __has_include("levels/case5/case5_level1_playarea.h")
#include "levels/case5/case5_level1_playarea.h"
#define HAS_case5_level1_playarea 1
#endif
#if __has_include("levels/case5/case5_level2_playarea.h")
#include "levels/case5/case5_level2_playarea.h"
#define HAS_case5_level2_playarea 1
#endif
#if __has_include("levels/case5/case5_level3_playarea.h")
#include "levels/case5/case5_level3_playarea.h"
#define HAS_case5_level3_playarea 1
#endif
#if __has_include("levels/case6/case6_level1_playarea.h")
#include "levels/case6/case6_level1_playarea.h"
#define HAS_case6_level1_playarea 1
#endif
#if __has_include("levels/case6/case6_level2_playarea.h")
#include "levels/case6/case6_level2_playarea.h"
#define HAS_case6_level2_playarea 1
#endif
#if __has_include("levels/case6/case6_level3_playarea.h")
#include "levels/case6/case6_level3_playarea.h"
#define HAS_case6_level3_playarea 1
#endif
#if __has_include("levels/case7/case7_level1_playarea.h")
#include "levels/case7/case7_level1_playarea.h"
#define HAS_case7_level1_playarea 1
#endif
#if __has_include("levels/case7/case7_level2_playarea.h")
#include "levels/case7/case7_level2_playarea.h"
#define HAS_case7_level2_playarea 1
#endif
#if __has_include("levels/case7/case7_level3_playarea.h")
#include "levels/case7/case7_level3_playarea.h"
#define HAS_case7_level3_playarea 1
#endif

namespace app {

namespace {
struct Entry {
    const char* name;
    engine::Scene* (*make)();
};

const Entry kScreens[] = {
#ifdef HAS_Loading_Screen
    {"Loading_Screen", [] { return static_cast<engine::Scene*>(Loading_Screen::createScene()); }},
#endif
#ifdef HAS_HelloWorld
    {"HelloWorld", [] { return static_cast<engine::Scene*>(HelloWorld::createScene()); }},
#endif
#ifdef HAS_case_screen
    {"case_screen", [] { return static_cast<engine::Scene*>(case_screen::createScene()); }},
#endif
#ifdef HAS_Rate_Us_Popup_screen
    {"Rate_Us_Popup_screen", [] { return static_cast<engine::Scene*>(Rate_Us_Popup_screen::createScene()); }},
#endif
#ifdef HAS_LanguageSelection
    {"LanguageSelection", [] { return static_cast<engine::Scene*>(LanguageSelection::scene()); }},
#endif
#ifdef HAS_case1_levelscreen
    {"case1_levelscreen", [] { return static_cast<engine::Scene*>(case1_levelscreen::createScene()); }},
#endif
#ifdef HAS_case2_levelscreen
    {"case2_levelscreen", [] { return static_cast<engine::Scene*>(case2_levelscreen::createScene()); }},
#endif
#ifdef HAS_case3_levelscreen
    {"case3_levelscreen", [] { return static_cast<engine::Scene*>(case3_levelscreen::createScene()); }},
#endif
#ifdef HAS_case4_levelscreen
    {"case4_levelscreen", [] { return static_cast<engine::Scene*>(case4_levelscreen::createScene()); }},
#endif
#ifdef HAS_case5_levelscreen
    {"case5_levelscreen", [] { return static_cast<engine::Scene*>(case5_levelscreen::createScene()); }},
#endif
#ifdef HAS_case6_levelscreen
    {"case6_levelscreen", [] { return static_cast<engine::Scene*>(case6_levelscreen::createScene()); }},
#endif
#ifdef HAS_case7_levelscreen
    {"case7_levelscreen", [] { return static_cast<engine::Scene*>(case7_levelscreen::createScene()); }},
#endif
#ifdef HAS_case1_level1_playarea
    {"case1_level1_playarea", [] { return static_cast<engine::Scene*>(case1_level1_playarea::createScene()); }},
#endif
#ifdef HAS_case1_level2_playarea
    {"case1_level2_playarea", [] { return static_cast<engine::Scene*>(case1_level2_playarea::createScene()); }},
#endif
#ifdef HAS_case1_level3_playarea
    {"case1_level3_playarea", [] { return static_cast<engine::Scene*>(case1_level3_playarea::createScene()); }},
#endif
#ifdef HAS_case2_level1_playarea
    {"case2_level1_playarea", [] { return static_cast<engine::Scene*>(case2_level1_playarea::createScene()); }},
#endif
#ifdef HAS_case2_level2_playarea
    {"case2_level2_playarea", [] { return static_cast<engine::Scene*>(case2_level2_playarea::createScene()); }},
#endif
#ifdef HAS_case2_level3_playarea
    {"case2_level3_playarea", [] { return static_cast<engine::Scene*>(case2_level3_playarea::createScene()); }},
#endif
#ifdef HAS_case3_level1_playarea
    {"case3_level1_playarea", [] { return static_cast<engine::Scene*>(case3_level1_playarea::createScene()); }},
#endif
#ifdef HAS_case3_level2_playarea
    {"case3_level2_playarea", [] { return static_cast<engine::Scene*>(case3_level2_playarea::createScene()); }},
#endif
#ifdef HAS_case3_level3_playarea
    {"case3_level3_playarea", [] { return static_cast<engine::Scene*>(case3_level3_playarea::createScene()); }},
#endif
#ifdef HAS_case4_level1_playarea
    {"case4_level1_playarea", [] { return static_cast<engine::Scene*>(case4_level1_playarea::createScene()); }},
#endif
#ifdef HAS_case4_level2_playarea
    {"case4_level2_playarea", [] { return static_cast<engine::Scene*>(case4_level2_playarea::createScene()); }},
#endif
#ifdef HAS_case4_level3_playarea
    {"case4_level3_playarea", [] { return static_cast<engine::Scene*>(case4_level3_playarea::createScene()); }},
#endif
#ifdef HAS_case5_level1_playarea
    {"case5_level1_playarea", [] { return static_cast<engine::Scene*>(case5_level1_playarea::createScene()); }},
#endif
#ifdef HAS_case5_level2_playarea
    {"case5_level2_playarea", [] { return static_cast<engine::Scene*>(case5_level2_playarea::createScene()); }},
#endif
#ifdef HAS_case5_level3_playarea
    {"case5_level3_playarea", [] { return static_cast<engine::Scene*>(case5_level3_playarea::createScene()); }},
#endif
#ifdef HAS_case6_level1_playarea
    {"case6_level1_playarea", [] { return static_cast<engine::Scene*>(case6_level1_playarea::createScene()); }},
#endif
#ifdef HAS_case6_level2_playarea
    {"case6_level2_playarea", [] { return static_cast<engine::Scene*>(case6_level2_playarea::createScene()); }},
#endif
#ifdef HAS_case6_level3_playarea
    {"case6_level3_playarea", [] { return static_cast<engine::Scene*>(case6_level3_playarea::createScene()); }},
#endif
#ifdef HAS_case7_level1_playarea
    {"case7_level1_playarea", [] { return static_cast<engine::Scene*>(case7_level1_playarea::createScene()); }},
#endif
#ifdef HAS_case7_level2_playarea
    {"case7_level2_playarea", [] { return static_cast<engine::Scene*>(case7_level2_playarea::createScene()); }},
#endif
#ifdef HAS_case7_level3_playarea
    {"case7_level3_playarea", [] { return static_cast<engine::Scene*>(case7_level3_playarea::createScene()); }},
#endif
};
}  // namespace

engine::Scene* create_scene(std::string_view class_name) {
    for (const Entry& e : kScreens)
        if (class_name == e.name) return e.make();
    return nullptr;
}

bool has_screen(std::string_view class_name) {
    for (const Entry& e : kScreens)
        if (class_name == e.name) return true;
    return false;
}

std::vector<std::string> screen_names() {
    std::vector<std::string> names;
    for (const Entry& e : kScreens) names.emplace_back(e.name);
    return names;
}

}  // namespace app
