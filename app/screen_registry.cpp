/*
 * Maps class names to functions that build the matching scene, so that a screen can be opened from
 * a string. One constant table pairs each name with a factory; find_screen searches it, and both
 * public functions go through that search, which keeps their answers in agreement. No scene is
 * built until create_scene calls the factory it found, so the table itself costs no screen set-up.
 * A new screen needs its header included above and a row in the table.
 */
#include "app/screen_registry.h"

#include "levels/case1/case1_level1_playarea.h"
#include "levels/case1/case1_level2_playarea.h"
#include "levels/case1/case1_level3_playarea.h"
#include "levels/case2/case2_level1_playarea.h"
#include "levels/case2/case2_level2_playarea.h"
#include "levels/case2/case2_level3_playarea.h"
#include "levels/case3/case3_level1_playarea.h"
#include "levels/case3/case3_level2_playarea.h"
#include "levels/case3/case3_level3_playarea.h"
#include "levels/case4/case4_level1_playarea.h"
#include "levels/case4/case4_level2_playarea.h"
#include "levels/case4/case4_level3_playarea.h"
#include "levels/case5/case5_level1_playarea.h"
#include "levels/case5/case5_level2_playarea.h"
#include "levels/case5/case5_level3_playarea.h"
#include "levels/case6/case6_level1_playarea.h"
#include "levels/case6/case6_level2_playarea.h"
#include "levels/case6/case6_level3_playarea.h"
#include "levels/case7/case7_level1_playarea.h"
#include "levels/case7/case7_level2_playarea.h"
#include "levels/case7/case7_level3_playarea.h"
#include "screens/HelloWorld.h"
#include "screens/LanguageSelection.h"
#include "screens/Loading_Screen.h"
#include "screens/Rate_Us_Popup_screen.h"
#include "screens/case1_levelscreen.h"
#include "screens/case2_levelscreen.h"
#include "screens/case3_levelscreen.h"
#include "screens/case4_levelscreen.h"
#include "screens/case5_levelscreen.h"
#include "screens/case6_levelscreen.h"
#include "screens/case7_levelscreen.h"
#include "screens/case_screen.h"

namespace app {

namespace {
// One row of the table. Rows are constant and live as long as the process, which is why
// find_screen can hand out a pointer to one without any ownership passing to the caller.
struct Entry {
    // Spelled by hand as a string, so the compiler checks the class used in the factory but not
    // this text: a misspelt name still builds and is simply not found under the right one.
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything. Their
    // return type has to be exactly engine::Scene*, which the casts guarantee even where a class's
    // own function returns a derived type.
    engine::Scene* (*make)();
};

// Every screen and level class: one missing is a build error, not a silent tile.
const Entry kScreens[] = {
    {"Loading_Screen", [] { return static_cast<engine::Scene*>(Loading_Screen::createScene()); }},
    {"HelloWorld", [] { return static_cast<engine::Scene*>(HelloWorld::createScene()); }},
    {"case_screen", [] { return static_cast<engine::Scene*>(case_screen::createScene()); }},
    {"Rate_Us_Popup_screen", [] { return static_cast<engine::Scene*>(Rate_Us_Popup_screen::createScene()); }},
    {"LanguageSelection", [] { return static_cast<engine::Scene*>(LanguageSelection::scene()); }},
    {"case1_levelscreen", [] { return static_cast<engine::Scene*>(case1_levelscreen::createScene()); }},
    {"case2_levelscreen", [] { return static_cast<engine::Scene*>(case2_levelscreen::createScene()); }},
    {"case3_levelscreen", [] { return static_cast<engine::Scene*>(case3_levelscreen::createScene()); }},
    {"case4_levelscreen", [] { return static_cast<engine::Scene*>(case4_levelscreen::createScene()); }},
    {"case5_levelscreen", [] { return static_cast<engine::Scene*>(case5_levelscreen::createScene()); }},
    {"case6_levelscreen", [] { return static_cast<engine::Scene*>(case6_levelscreen::createScene()); }},
    {"case7_levelscreen", [] { return static_cast<engine::Scene*>(case7_levelscreen::createScene()); }},
    {"case1_level1_playarea", [] { return static_cast<engine::Scene*>(case1_level1_playarea::createScene()); }},
    {"case1_level2_playarea", [] { return static_cast<engine::Scene*>(case1_level2_playarea::createScene()); }},
    {"case1_level3_playarea", [] { return static_cast<engine::Scene*>(case1_level3_playarea::createScene()); }},
    {"case2_level1_playarea", [] { return static_cast<engine::Scene*>(case2_level1_playarea::createScene()); }},
    {"case2_level2_playarea", [] { return static_cast<engine::Scene*>(case2_level2_playarea::createScene()); }},
    {"case2_level3_playarea", [] { return static_cast<engine::Scene*>(case2_level3_playarea::createScene()); }},
    {"case3_level1_playarea", [] { return static_cast<engine::Scene*>(case3_level1_playarea::createScene()); }},
    {"case3_level2_playarea", [] { return static_cast<engine::Scene*>(case3_level2_playarea::createScene()); }},
    {"case3_level3_playarea", [] { return static_cast<engine::Scene*>(case3_level3_playarea::createScene()); }},
    {"case4_level1_playarea", [] { return static_cast<engine::Scene*>(case4_level1_playarea::createScene()); }},
    {"case4_level2_playarea", [] { return static_cast<engine::Scene*>(case4_level2_playarea::createScene()); }},
    {"case4_level3_playarea", [] { return static_cast<engine::Scene*>(case4_level3_playarea::createScene()); }},
    {"case5_level1_playarea", [] { return static_cast<engine::Scene*>(case5_level1_playarea::createScene()); }},
    {"case5_level2_playarea", [] { return static_cast<engine::Scene*>(case5_level2_playarea::createScene()); }},
    {"case5_level3_playarea", [] { return static_cast<engine::Scene*>(case5_level3_playarea::createScene()); }},
    {"case6_level1_playarea", [] { return static_cast<engine::Scene*>(case6_level1_playarea::createScene()); }},
    {"case6_level2_playarea", [] { return static_cast<engine::Scene*>(case6_level2_playarea::createScene()); }},
    {"case6_level3_playarea", [] { return static_cast<engine::Scene*>(case6_level3_playarea::createScene()); }},
    {"case7_level1_playarea", [] { return static_cast<engine::Scene*>(case7_level1_playarea::createScene()); }},
    {"case7_level2_playarea", [] { return static_cast<engine::Scene*>(case7_level2_playarea::createScene()); }},
    {"case7_level3_playarea", [] { return static_cast<engine::Scene*>(case7_level3_playarea::createScene()); }},
};

// Compares the whole name, case included: "case1_levelscreen" matches its row, while "case1" or
// "Case1_levelscreen" finds nothing. Should two rows share a name, the earlier one wins and the
// later can't be reached.
const Entry* find_screen(std::string_view class_name) {
    // The loop variable must stay a reference: its address is returned, and the address of a copy
    // would dangle once the loop ends.
    for (const Entry& e : kScreens)
        if (class_name == e.name) return &e;
    return nullptr;
}
}  // namespace

// Every successful call runs the factory again, so asking twice for one name does not share a
// scene. For classes built on app::Screen, a layer whose set-up fails still leaves a scene without
// children, so a non-null result does not prove that the screen came up.
engine::Scene* create_scene(std::string_view class_name) {
    const Entry* e = find_screen(class_name);
    // The null test comes first because an unknown name has no row, and so no factory to call.
    return e ? e->make() : nullptr;
}

// Answers from the table alone, so it can check a name before the current scene is given up, but
// it can't tell whether the screen's set-up would succeed.
bool has_screen(std::string_view class_name) { return find_screen(class_name) != nullptr; }

}  // namespace app
