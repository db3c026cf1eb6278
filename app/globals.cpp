/*
 * Holds the process-wide state that the game shares and turns case and level numbers into it. One
 * pair of tables points at the run-time mirrors, a parallel pair holds the store keys, and the
 * numbers themselves are the indexes, so an accessor checks its range first and answers null
 * outside it. The store is neither read nor written here: keeping a mirror in step with its key is
 * up to the callers.
 */
#include "app/globals.h"

#include <array>
#include <cstdio>

int case2_var = 1, case3_var = 1, case4_var = 1, case5_var = 1, case6_var = 1, case7_var = 1;
int case1_level2_var = 1, case1_level3_var = 1;
int case2_level2_var = 1, case2_level3_var = 1;
int case3_level2_var = 1, case3_level3_var = 1;
int case4_level2_var = 1, case4_level3_var = 1;
int case5_level2_var = 1, case5_level3_var = 1;
int case6_level2_var = 1, case6_level3_var = 1;
int case7_level2_var = 1, case7_level3_var = 1;
int get_rateus_item = 1;

// Exactly 1.0 also means "no answer from the host yet": ScreenLayer::getscale_method keeps asking
// while it holds.
float scale_view = 1.0f;
bool is_timer_start = false;
engine::Label* hint_lbl = nullptr;
int LanguageID = 0;

// Borrowed pointers, null until assigned; start-up leaves temp and temp_rateus null when their
// keys already read 1.
engine::SettingsStore* check_lock = nullptr;
engine::SettingsStore* chack_lock_Rateus = nullptr;
engine::SettingsStore* temp = nullptr;
engine::SettingsStore* temp_rateus = nullptr;
engine::SettingsStore* set_language = nullptr;

const char* AppActivityClassName = DRAVOLIN_APP_ACTIVITY_CLASS;

namespace app {

namespace {
int* const kCaseMirrors[8] = {nullptr, nullptr, &case2_var, &case3_var, &case4_var, &case5_var, &case6_var, &case7_var};
// Row is the case, column the level: [3][2] is case3_level2_var. Keep the layout equal to
// kLevelKeys.
int* const kLevelMirrors[8][4] = {
    {},
    {nullptr, nullptr, &case1_level2_var, &case1_level3_var},
    {nullptr, nullptr, &case2_level2_var, &case2_level3_var},
    {nullptr, nullptr, &case3_level2_var, &case3_level3_var},
    {nullptr, nullptr, &case4_level2_var, &case4_level3_var},
    {nullptr, nullptr, &case5_level2_var, &case5_level3_var},
    {nullptr, nullptr, &case6_level2_var, &case6_level3_var},
    {nullptr, nullptr, &case7_level2_var, &case7_level3_var},
};
const char* const kCaseKeys[8] = {nullptr, nullptr, "case2", "case3", "case4", "case5", "case6", "case7"};
const char* const kLevelKeys[8][4] = {
    {},
    {nullptr, nullptr, "case_1_levelno_2", "case_1_levelno_3"},
    {nullptr, nullptr, "case_2_levelno_2", "case_2_levelno_3"},
    {nullptr, nullptr, "case_3_levelno_2", "case_3_levelno_3"},
    {nullptr, nullptr, "case_4_levelno_2", "case_4_levelno_3"},
    {nullptr, nullptr, "case_5_levelno_2", "case_5_levelno_3"},
    {nullptr, nullptr, "case_6_levelno_2", "case_6_levelno_3"},
    {nullptr, nullptr, "case_7_levelno_2", "case_7_levelno_3"},
};
bool valid_case(int c) { return c >= 1 && c <= 7; }
bool valid_level(int l) { return l == 2 || l == 3; }
}  // namespace

// Starts at 2 because case 1 has neither a mirror nor a key of its own.
int* case_mirror(int case_no) { return case_no >= 2 && case_no <= 7 ? kCaseMirrors[case_no] : nullptr; }
int* level_mirror(int case_no, int level_no) {
    return valid_case(case_no) && valid_level(level_no) ? kLevelMirrors[case_no][level_no] : nullptr;
}
const char* case_key(int case_no) { return case_no >= 2 && case_no <= 7 ? kCaseKeys[case_no] : nullptr; }
const char* level_key(int case_no, int level_no) {
    return valid_case(case_no) && valid_level(level_no) ? kLevelKeys[case_no][level_no] : nullptr;
}

// The loops dereference without a null check, so their bounds must stay inside the ranges the
// accessors accept.
void reset_globals() {
    for (int c = 2; c <= 7; ++c) *case_mirror(c) = 1;
    for (int c = 1; c <= 7; ++c)
        for (int l = 2; l <= 3; ++l) *level_mirror(c, l) = 1;
    get_rateus_item = 1;
    scale_view = 1.0f;
    is_timer_start = false;
    hint_lbl = nullptr;
    LanguageID = 0;
    check_lock = chack_lock_Rateus = temp = temp_rateus = set_language = nullptr;
}

}  // namespace app
