// The touch-began handler with its fixed list of tests: end-panel buttons, the search with its
// finds and misses, the hint button; and the touch-moved and touch-ended handlers.
#include "app/AdmobHelper.h"
#include "app/globals.h"
#include "engine/action.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "engine/settings_store.h"
#include "play/playarea.h"
#include "screens/HelloWorld.h"

namespace play {

using namespace engine;

void playarea::onTouchBegan(Touch* touch) {
    Vec2 p = touch->getLocation();
    if (p.y <= 768 * scale_y && scale_view != 1.0f) p.y = p.y + (-40 * scale_y);
    touch_probe->setPosition(p);
    // Every test runs on every touch, also after a button has asked for another scene: the
    // replacement only takes effect at the next frame.
    test_buttons(p);
    test_search(p);
    test_hint();
    test_closed_box(p);
    test_choice_boxes(p);
    test_pieces(p);
}

void playarea::test_buttons(Vec2 p) {
    auto& manager = SceneManager::instance();
    if (hits(home_btn, p)) {
        play_effect("gunsound.mp3");
        manager.replaceScene(HelloWorld::createScene());
    }
    if (hits(level_btn, p)) {
        play_effect("click.mp3");
        const char* target = content().level_btn_scene;
        open_screen(target ? target : formatString("case%d_levelscreen", content().level.case_no).c_str());
    }
    if (hits(replay_btn, p)) {
        play_effect("click.mp3");
        manager.replaceScene(new_copy());
    }
    // The second home test is intended: a small level asks for the home screen twice.
    if (!is_large() && hits(home_btn, p)) {
        play_effect("click.mp3");
        manager.replaceScene(HelloWorld::createScene());
    }
}

void playarea::test_search(Vec2 p) {
    if (touch_ready != 1 || (panel_page != 0 && panel_page != 1)) return;
    const int first = panel_page == 0 ? 1 : 6;
    const Rect probe = touch_probe->getBoundingBox();
    int found = 0;
    for (int k = first; k < first + 5 && !found; ++k)
        if (probe.intersectsRect(obj[k]->getBoundingBox())) found = k;
    if (found) {
        find_object(found, p);
    } else {
        bool sheltered = hits(panel, p);
        for (int k = first; k < first + 5; ++k) sheltered = sheltered || hits(obj[k], p);
        if (!sheltered && (panel_page == 0 || miss_penalty == 1)) miss(p);
    }
    if (panel_page == 0) scheduleOnce(&playarea::clue_show, "clue_show", 1.0f);
}

void playarea::find_object(int k, Vec2 p) {
    touch_ready = 2;
    play_effect("buttontap.mp3");
    obj_found[k] = kObjFound;
    // No test whether it was found before: an object still on its way is found and scores again.
    const Vec2 icon = panel_obj[k]->getPosition();
    obj[k]->runAction(Sequence::create({DelayTime::create(0.5f), MoveTo::create(0.5f, icon), DelayTime::create(0.1f),
                                        Hide::create(), MoveTo::create(0.1f, {icon.x, icon.y + 1000})}));
    find_particle = add_particles("Tool_Completion.plist", obj[k]->getPosition());
    score += 10;
    fly_score_label("+10", p, {255, 255, 0});
    scheduleOnce(&playarea::obj_opacity, "obj_opacity", 0.6f);
}

void playarea::miss(Vec2 p) {
    score -= 5;
    if (panel_page == 1 && obj_found[6] == kObjFound && obj_found[7] == kObjFound && obj_found[8] == kObjFound &&
        obj_found[9] == kObjFound && obj_found[10] == kObjFound)
        miss_penalty = 2;
    fly_score_label("-5", p, {255, 0, 0});
}

void playarea::fly_score_label(const char* text, Vec2 from, Color3B color) {
    score_fly_lbl->setString(text);
    score_fly_lbl->runAction(Sequence::create(
        {Show::create(), MoveTo::create(0, from), MoveTo::create(0.5f, score_lbl->getPosition()), Hide::create()}));
    score_fly_lbl->setColor(color);
}

void playarea::test_hint() {
    // Any phase: one touch can be a find or a miss and a hint at once.
    if (!touch_probe->getBoundingBox().intersectsRect(hint_box->getBoundingBox())) return;
    auto& store = SettingsStore::shared();
    const int hints = store.getIntegerForKey("no_of_hint");
    if (hints <= 0) {
        // Rewarded-video pause: the countdown waits until the host says play may go on.
        unschedule("tick");
        schedule(&playarea::timer_start, "timer_start", 1.0f);
        AdmobHelper::hint_rewarded();
        return;
    }
    play_effect("buttontap.mp3");
    store.setIntegerForKey("no_of_hint", hints - 1);
    store.flush();
    if (content().hint_count_start) --hint_count;
    // hint_lbl, not the own label: a copy that a replay touch has just built already holds it and
    // must show the count that is stored.
    if (hint_lbl) hint_lbl->setString(formatString("%d", store.getIntegerForKey("no_of_hint")));
    auto first_not_found = [this](int from) {
        for (int k = from; k < from + 5; ++k)
            if (obj_found[k] != kObjFound) return k;
        return 0;
    };
    if (panel_page == 0 || content().hint_pulses_page_one_too) pulse_hint_target(first_not_found(1));
    if (panel_page == 1) pulse_hint_target(first_not_found(6));
}

void playarea::pulse_hint_target(int k) {
    if (!k) return;
    const Vec2 half = pulse_scale(0.5f), whole = pulse_scale(1.0f);
    obj[k]->runAction(
        Sequence::create({ScaleTo::create(0.5f, half.x, half.y), ScaleTo::create(0.5f, whole.x, whole.y),
                          ScaleTo::create(0.5f, half.x, half.y), ScaleTo::create(0.5f, whole.x, whole.y)}));
    hint_particle = add_particles("expandingstars.plist", obj[k]->getPosition());
}

void playarea::onTouchMoved(Touch* touch) {
    const Vec2 q = touch->getLocation();
    for (int k = 1; k <= piece_count(); ++k)
        if (paper_state[k] == kPaperHeld) paper_piece[k]->setPosition(q);
}

void playarea::onTouchEnded(Touch* touch) {
    for (int k = 1; k <= piece_count(); ++k)
        if (paper_state[k] == kPaperHeld) paper_state[k] = kPaperLoose;
    scheduleOnce(&playarea::transparant, "transparant", 3.0f);
    const Vec2 p = touch->getLocation();
    log("x= %f  y = %f", double(p.x), double(p.y));
}

}  // namespace play
