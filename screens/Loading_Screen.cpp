/*
 * Plays an animated opening scene for a fixed time and then moves on to the home screen. init
 * creates all sprites, starts their actions and sets a one-time timer, whose callback replaces the
 * scene. The timer waits for no result, so the length of the stay does not depend on any work
 * being finished. Places go through grid, which has its own portrait design area.
 */
#include "screens/Loading_Screen.h"

#include <string>
#include <vector>

#include "app/AdmobHelper.h"
#include "engine/action.h"
#include "engine/events.h"
#include "engine/log.h"
#include "screens/HelloWorld.h"

using namespace engine;

namespace {

std::vector<std::string> frames(const char* pattern, int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) names.push_back(formatString(pattern, i));
    return names;
}

Action* forever(const std::vector<Action*>& steps) { return RepeatForever::create(Sequence::create(steps)); }

}  // namespace

// Maps a 768 by 1024 design area onto the window, each axis with its own factor. In a window of
// 1536 by 2048, (384, 512) becomes (768, 1024), the centre.
Vec2 Loading_Screen::grid(double x, double y) const {
    const float fx = win_size.width / 768;
    const float fy = win_size.height / 1024;
    return {static_cast<float>(fx * x), static_cast<float>(fy * y)};
}

bool Loading_Screen::init() {
    if (!Layer::init()) return false;
    setAnchorPoint({0.5f, 1.0f});
    setKeypadEnabled(true);
    read_window();
    log("Loading_Start");

    bg_sprite = add_sprite("Loading_Background.png", grid(384, 512));

    struct Cloud {
        const char* picture;
        double x, y, to_x;
    };
    const Cloud clouds[] = {
        {"Cloud-1.png", 1000, 680, -200}, {"Cloud-2.png", -384, 830, 850}, {"Cloud-3.png", 1000, 950, -200}};
    for (int i = 1; i <= 3; ++i) {
        const Cloud& c = clouds[i - 1];
        cloud[i] = add_sprite(c.picture, grid(c.x, c.y));
        // Crosses in 12 seconds, then jumps back to the start while hidden, so the 0.1 second
        // return is not seen. Without Hide the cloud would flash across the picture.
        cloud[i]->runAction(forever({MoveTo::create(12, grid(c.to_x, c.y)), Hide::create(),
                                     MoveTo::create(0.1f, grid(c.x, c.y)), Show::create()}));
    }

    struct Tree {
        const char* picture;
        double x, y;
        float first, second;
    };
    const Tree trees[] = {{"Tree-1.png", 252.216034, 145.498505, -2, 2},
                          {"Tree-2.png", 396.978241, 180.454239, 2, -2},
                          {"Tree-3.png", 528.761841, 175.45752, -2, 2}};
    for (int i = 1; i <= 3; ++i) {
        const Tree& t = trees[i - 1];
        tree[i] = add_sprite(t.picture, grid(t.x, t.y));
        // Puts the turning point at the middle of the lower edge, so the tree sways about its
        // foot; the grid place is that of the foot as well.
        tree[i]->setAnchorPoint({0.5f, 0.0f});
        tree[i]->runAction(forever({RotateTo::create(1, t.first), RotateTo::create(1, t.second)}));
    }

    log("bird_Flyyyy");
    struct Bird {
        double x, y, to_x, to_y;
        float duration;
        double back_x, back_y;
    };
    // The back place differs from the first one, so later rounds fly another line: bird 1 starts
    // at x = -30 the first time and at x = -210 from the second round on.
    const Bird birds[] = {{-30, 650.772095, 770, 940, 5.0f, -210, 650},
                          {-120, 700.771973488625, 770, 740, 5.5f, -30, 650},
                          {-210, 500.772095, 770, 840, 6.0f, -120, 650}};
    for (int i = 1; i <= 3; ++i) {
        const Bird& b = birds[i - 1];
        bird[i] = add_sprite("Bird-1.png", grid(b.x, b.y));
        bird[i]->runAction(forever({MoveTo::create(b.duration, grid(b.to_x, b.to_y)), Hide::create(),
                                    MoveTo::create(0.1f, grid(b.back_x, b.back_y)), Show::create()}));
        // Runs beside the flight on the same sprite: this action changes only the picture, the
        // other only place and visibility.
        bird[i]->runAction(RepeatForever::create(Animate::create(frames("Bird-%d.png", 5), 0.2f)));
    }

    title_sprite = add_sprite("Loding_Plumo_Title.png", grid(384, 2000));

    log("Loading_Imageprogresssss");
    loading_anim = add_sprite("Loading-1.png", grid(384, 520));
    // Starts with no size, waits 3 seconds and grows for 3 more, so it is full after 6 seconds,
    // well before the scene changes.
    loading_anim->setScale(scale_x * 0, scale_y * 0);
    loading_anim->runAction(Sequence::create({DelayTime::create(3), ScaleTo::create(3, 1.0f)}));
    loading_anim->runAction(RepeatForever::create(Animate::create(frames("Loading-%d.png", 4), 0.5f)));

    boy_sprite = add_sprite("boy1.png", grid(800, 270));
    boy_sprite->runAction(MoveTo::create(2, grid(642.574829, 250)));
    boy_sprite->runAction(RepeatForever::create(Animate::create(frames("boy%d.png", 10), 0.5f)));

    log("girl1");
    girl_sprite = add_sprite("girl1.png", grid(-200, 234));
    // Waits until the boy's 2 second walk is over, so she arrives 4 seconds after the start.
    girl_sprite->runAction(Sequence::create({DelayTime::create(2), MoveTo::create(2, grid(135.414459, 234))}));
    girl_sprite->runAction(RepeatForever::create(Animate::create(frames("girl%d.png", 10), 0.5f)));

    // Each entrance above has to fit into these 10 seconds; a shorter time could cut off the
    // slowest one, which ends after 6.
    scheduleOnce(&Loading_Screen::Replace_scene, "Replace_scene", 10);
    listen_touches();
    setKeypadEnabled(true);
    setKeyboardEnabled(true);
    add_idle_keyboard_listener();
    start_view_scale(5, 1.0f);
    return true;
}

void Loading_Screen::Replace_scene(float) { SceneManager::instance().replaceScene(HelloWorld::createScene()); }

void Loading_Screen::onKeyReleased(int keyCode) {
    if (keyCode != kKeyBack) return;
    log("You pressed back button");
    AdmobHelper::exitDialog();
}
