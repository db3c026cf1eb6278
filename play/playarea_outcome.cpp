// The outcomes: the jail sequence, the solved end with its progress write, the failed end.
#include "app/AdmobHelper.h"
#include "app/globals.h"
#include "engine/action.h"
#include "engine/settings_store.h"
#include "play/playarea.h"
#include "play/playarea_places.h"

namespace play {

using namespace engine;

// The two slides run on different sprites, so they play side by side for 2 seconds. What is
// cleared first depends on the variant: a large level parks its slots and its backdrop, a small
// one only the fail box.
void playarea::jail_come(float) {
    if (is_large()) {
        if (!content().jail_shows_slots)
            for (int k = 1; k <= piece_count(); ++k) paper_slot[k]->setVisible(false);
        for (int k = 1; k <= piece_count(); ++k) park(paper_slot[k]);
        if (puzzle_backdrop) park(puzzle_backdrop);
    } else {
        park(fail_box);
    }
    solve_box->setPosition(at(800, 384));
    character_sprite->runAction(MoveTo::create(2.0f, at(200, 382)));
    jail_sprite->runAction(MoveTo::create(2.0f, at(800, 384)));
    AdmobHelper::AppLovin_FullAd();
}

void playarea::case_solve(float) {
    park(solve_box);
    park(jail_sprite);
    park(character_sprite);
    // Gives {1, 1} where the content has plain_pulse_scales, otherwise the window factors, so the
    // solved panel can end at another size than the failed one, which takes the window factors.
    const Vec2 shown = pulse_scale(1.0f);
    scale_in(complete_popup, 1.0f, shown);
    scale_in(level_btn, 1.0f, shown);
    scale_in(home_btn, 1.0f, shown);
    const progress_key& key = content().solve_key;
    // A level without a key ends here: nothing is stored, and the mirror stays untouched too.
    if (!key.key) return;
    check_lock = &SettingsStore::shared();
    check_lock->setIntegerForKey(key.key, key.value);
    check_lock->flush();
    if (key.mirror) *key.mirror = app::kMirrorOpen;
}

void playarea::case_faield(float) {
    // timer_start reads this flag, so a late resume cannot start the countdown behind the fail
    // panel.
    level_failed = 1;
    park(fail_box);
    if (is_large()) {
        for (int k = 1; k <= piece_count(); ++k) park(paper_slot[k]);
        if (puzzle_backdrop) park(puzzle_backdrop);
    } else {
        park(solve_box);
    }
    scale_in(fail_popup, 1.0f);
    scale_in(level_btn, 1.0f);
    scale_in(home_btn, 1.0f);
}

}  // namespace play
