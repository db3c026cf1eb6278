/*
 * Builds the home screen and turns touches on its pictures into host calls or a change to the case
 * screen. init places the sprites, gives them endless actions and then starts touch and key input.
 * From there onTouchBegan does the work by testing the point against the bounding boxes of the
 * button sprites, which are plain sprites and no menu items. One second after init a one-time
 * timer also calls the same host function as the piano button.
 */
#include "screens/HelloWorld.h"

#include "app/AdmobHelper.h"
#include "app/globals.h"
#include "engine/action.h"
#include "engine/log.h"
#include "screens/case_screen.h"

using namespace engine;

namespace {

Action* forever(const std::vector<Action*>& steps) { return RepeatForever::create(Sequence::create(steps)); }

// wait; 0.9; wait 0.3; 1.0; 0.8: the pulse of the Play and Share buttons.
Action* button_pulse(float first_wait) {
    // The first wait is part of the loop, so it returns in every round. The other steps take 1.1
    // seconds, which makes a round of 1.3 seconds for Play (wait 0.2) and 3.1 seconds for Share
    // (wait 2.0).
    return forever({DelayTime::create(first_wait), ScaleTo::create(0.2f, 0.9f), DelayTime::create(0.3f),
                    ScaleTo::create(0.2f, 1.0f), ScaleTo::create(0.4f, 0.8f)});
}

}  // namespace

bool HelloWorld::init() {
    if (!Layer::init()) return false;
    setAnchorPoint({0.5f, 1.0f});
    setKeypadEnabled(true);
    scheduleOnce(&HelloWorld::moreapp, "moreapp", 1);
    read_window();

    bg_sprite = add_sprite("main-screen-bg.png", {win_size.width / 2, win_size.height / 2}, 1);

    star_particles = add_particles("blood_star.plist", at(512, 384));

    log("Crash....... OR Not........");
    title_sprite = add_sprite("Language_title_3.png", at(670.786072, 640.678406), 1);
    title_sprite->runAction(forever({RotateTo::create(0.5f, -3), RotateTo::create(0.5f, 3)}));

    main_char = add_sprite("maiin_char.png", at(260.385559, 324.098846), 0.85f);

    play_btn = add_sprite("play.png", at(520, 300), 0.8f);
    play_btn->runAction(button_pulse(0.2f));

    share_btn = add_sprite("share.png", at(950, 180), 0.8f);
    share_btn->runAction(button_pulse(2.0f));

    // Placed and sized in design units on purpose, unlike its neighbours.
    video_btn = Sprite::create("video_ads.png");
    video_btn->setPosition(950, 350);
    video_btn->setScale(1.0f);
    addChild(video_btn, 100);
    video_btn->runAction(forever({ScaleTo::create(0.8f, 0.8f), ScaleTo::create(0.5f, 1.0f)}));

    pink_piano_btn = add_sprite("pink_pian_btn.png", at(80, 710), 0.8f);
    pink_piano_btn->setVisible(true);
    pink_piano_btn->runAction(forever({DelayTime::create(1), Hide::create(), DelayTime::create(1), Show::create()}));
    pink_piano_btn->runAction(forever({ScaleTo::create(0.5f, 0.7f), ScaleTo::create(0.5f, 0.9f)}));

    // Shares its place with the pink piano and runs the opposite cycle: pink shows during the
    // first second, red during the second, and so on. Both loops must keep equal waits, or the two
    // would drift into showing together or not at all.
    red_piano_btn = add_sprite("red_piano_btn.png", at(80, 710), 0.8f);
    red_piano_btn->setVisible(false);
    red_piano_btn->runAction(forever({DelayTime::create(1), Show::create(), DelayTime::create(1), Hide::create()}));
    red_piano_btn->runAction(forever({ScaleTo::create(0.5f, 0.7f), ScaleTo::create(0.5f, 0.9f)}));

    setKeypadEnabled(true);
    setKeyboardEnabled(true);
    listen_touches();
    scheduleOnce(&HelloWorld::apply_action, "apply_action", 2);
    setKeypadEnabled(true);
    setKeyboardEnabled(true);
    add_idle_keyboard_listener();
    start_view_scale(0, 0);
    return true;
}

void HelloWorld::moreapp(float) { AdmobHelper::moreGames(); }

void HelloWorld::apply_action(float) {}

void HelloWorld::onTouchBegan(Touch* touch) {
    Vec2 p = touch->getLocation();
    // Corrects the point only while the view is scaled, and only in the lower half of the window.
    // In a window 1536 high, a touch at y = 700 is tested at 640, one at y = 800 stays as it is.
    if (scale_view != 1.0f && p.y <= 384 * win_size.height / 768) p.y -= 30 * win_size.height / 768;
    // Stands for both piano pictures: the test ignores visibility, so it also answers while the
    // red one is showing. The four tests are independent, and a point inside two boxes sets off
    // both actions.
    if (pink_piano_btn->getBoundingBox().containsPoint(p)) {
        play_effect("bomb.mp3");
        AdmobHelper::moreGames();
    }
    if (video_btn->getBoundingBox().containsPoint(p)) {
        play_effect("bomb.mp3");
        AdmobHelper::showVideo();
    }
    if (play_btn->getBoundingBox().containsPoint(p)) {
        play_effect("gunshot_1.wav");
        SceneManager::instance().replaceScene(case_screen::createScene());
    }
    if (share_btn->getBoundingBox().containsPoint(p)) {
        play_effect("bomb.mp3");
        AdmobHelper::shareApp();
    }
}

void HelloWorld::onKeyReleased(int keyCode) {
    if (keyCode != kKeyBack) return;
    log("You pressed back button");
    AdmobHelper::exitDialog();
}
