// The timed steps: the countdown and its time-out, the score display and its failure, the turn
// of the panel, the end of a find, the end of the search and the resume after a rewarded video.
#include "app/AdmobHelper.h"
#include "app/globals.h"
#include "engine/action.h"
#include "engine/log.h"
#include "play/playarea.h"
#include "play/playarea_places.h"

namespace play {

using namespace engine;

void playarea::park(Node* node) const { node->setPosition(kParked); }

void playarea::scale_in(Node* node, float delay) const { scale_in(node, delay, {scale_x, scale_y}); }

void playarea::scale_in(Node* node, float delay, Vec2 to) const {
    if (delay > 0) {
        node->runAction(Sequence::create({DelayTime::create(delay), ScaleTo::create(1.0f, to.x, to.y)}));
    } else {
        node->runAction(ScaleTo::create(1.0f, to.x, to.y));
    }
}

Vec2 playarea::pulse_scale(float f) const {
    if (content().plain_pulse_scales) return {f, f};
    return {f * scale_x, f * scale_y};
}

void playarea::park_search_nodes(bool score_labels) {
    park(panel);
    for (int k = 1; k <= 10; ++k) park(obj[k]);
    for (int k = 1; k <= 10; ++k) park(panel_obj[k]);
    park(hint_count_label());
    park(hint_box);
    park(timer_lbl);
    if (!score_labels) return;
    park(score_title_lbl);
    park(score_lbl);
    park(score_fly_lbl);
}

void playarea::tick(float) {
    time_left = time_left - 1;
    if (time_left >= 0) {
        time_min = time_left / 60;
        time_sec = float(int(time_left) % 60);
        timer_lbl->setString(formatString("%.2d:%.2d", int(time_min), int(time_sec)));
        return;
    }
    unschedule("tick");
    AdmobHelper::AppLovin_FullAd();
    failure_display(false);
}

void playarea::failure_display(bool score_failure) {
    level_failed = 1;
    unschedule("tick");
    dim_bg->setPosition(at(512, 384));
    scale_in(fail_popup, 0);
    scale_in(level_btn, 1.0f);
    scale_in(replay_btn, 1.0f);
    // A small level's time-out leaves the score labels over the dimmed picture.
    park_search_nodes(score_failure || is_large());
}

void playarea::Score_display(float) {
    if (score < -30) {
        failure_display(true);
        if (!content().score_failure_every_frame) unschedule("Score_display");
        return;
    }
    score_lbl->setString(formatString("%d", score));
}

void playarea::clue_show(float) {
    for (int k = 1; k <= 5; ++k)
        if (obj_found[k] != kObjFound) return;
    obj_found[1] = kPageTurned;
    panel_page = 1;
    for (int s = 1; s <= 5; ++s) panel_obj[s + 5]->setPosition(at(kPanelSlots[s]));
    for (int s = 1; s <= 5; ++s) panel_obj[s]->setPosition(at(kIconParking[s]));
    if (content().panel_switch_ad) AdmobHelper::AppLovin_FullAd();
}

void playarea::obj_opacity(float) {
    for (int k = 1; k <= 10; ++k) {
        if (obj_found[k] != kObjFound) continue;
        touch_ready = 1;
        panel_obj[k]->setOpacity(k == 6 ? 100 : 80);
    }
}

void playarea::transparant(float) {
    if (obj_found[1] != kPageTurned) return;
    for (int k = 2; k <= 10; ++k)
        if (obj_found[k] != kObjFound) return;
    AdmobHelper::AppLovin_FullAd();
    obj_found[1] = kSearchOver;
    unschedule("tick");
    dim_bg->setPosition(at(512, 384));
    closed_box->runAction(MoveTo::create(1.0f, at(512, 384)));
    park_search_nodes(true);
}

void playarea::timer_start(float) {
    if (is_timer_start) {
        is_timer_start = false;
        unschedule("timer_start");
        // A late host call must not restart the countdown once the search is over or the level
        // has ended: it could time out the evidence phase or the end panel.
        if (!search_over() && !level_failed) schedule(&playarea::tick, "tick", 1.0f);
        if (content().logs_jnimethod) log("vekmar_jnimethod_1");
    }
    log("vekmar_timer_called");
}

}  // namespace play
