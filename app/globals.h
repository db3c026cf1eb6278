#pragma once
// State that outlives one screen: run-time mirrors of the progress keys and the other
// process-wide values every screen, play area and the host bridge share.
#include "engine/node.h"
#include "engine/settings_store.h"

namespace app {

// The stored value that opens a lock: a case key ("case2".."case7") opens at 1, a level key
// ("case_N_levelno_2/3") at 2. A run-time mirror of either kind holds kMirrorOpen once open.
inline constexpr int kCaseKeyOpen = 1;
inline constexpr int kLevelKeyOpen = 2;
inline constexpr int kMirrorOpen = 2;

}  // namespace app

// Run-time mirrors: 1 at process start, app::kMirrorOpen once the matching lock opens.
extern int case2_var, case3_var, case4_var, case5_var, case6_var, case7_var;
extern int case1_level2_var, case1_level3_var;
extern int case2_level2_var, case2_level3_var;
extern int case3_level2_var, case3_level3_var;
extern int case4_level2_var, case4_level3_var;
extern int case5_level2_var, case5_level3_var;
extern int case6_level2_var, case6_level3_var;
extern int case7_level2_var, case7_level3_var;
extern int get_rateus_item;

extern float scale_view;
extern bool is_timer_start;
// The hint-count label of the play area on screen, or null.
extern engine::Label* hint_lbl;
extern int LanguageID;

// All of these hold the one settings store once set.
extern engine::SettingsStore* check_lock;
extern engine::SettingsStore* chack_lock_Rateus;
extern engine::SettingsStore* temp;
extern engine::SettingsStore* temp_rateus;
extern engine::SettingsStore* set_language;

// Host activity class path, slash-separated (a build setting).
extern const char* AppActivityClassName;

namespace app {

// The mirror of a case key ("case2".."case7") or a level key (case 1..7, level 2..3).
int* case_mirror(int case_no);
int* level_mirror(int case_no, int level_no);
// The store key of a level lock: "case_%d_levelno_%d".
const char* level_key(int case_no, int level_no);
const char* case_key(int case_no);

// Back to process-start values (tests run several games in one process).
void reset_globals();

}  // namespace app
