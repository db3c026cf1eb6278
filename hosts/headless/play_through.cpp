/*
 * Node positions read from the live scene become text commands for give_. A line must have been
 * played by the time give_ returns, because later steps look up screens and read positions that
 * earlier lines changed. open_case and solve_level give nothing when their layer is not on screen
 * at the start.
 */
#include "hosts/headless/play_through.h"

#include "engine/log.h"
#include "play/playarea.h"
#include "screens/Rate_Us_Popup_screen.h"
#include "screens/case_screen.h"

namespace headless {

engine::Vec2 PlayThrough::centre(const engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    // The box is in the parent's coordinates, so the parent converts it; the node must have one.
    return node->getParent()->convertToWorldSpace(
        {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2});
}

// A point at (512.5, 384) gives "tap 512.5000 384.0000".
void PlayThrough::tap(engine::Vec2 p) { give_(engine::formatString("tap %.4f %.4f", double(p.x), double(p.y))); }

void PlayThrough::press(const engine::Node* node) {
    tap(centre(node));
    give_("frames 1");
}

void PlayThrough::open_case(int c) {
    case_screen* cases = screen<case_screen>();
    if (!cases) return;
    press(cases->case_tile[c]);
    // The press may have replaced the selection screen, so the old pointer is not reused before a
    // fresh lookup.
    if (!(cases = screen<case_screen>())) return;
    Rate_Us_Popup_screen* popup = nullptr;
    for (engine::Node* child : cases->getChildren())
        if (auto* p = dynamic_cast<Rate_Us_Popup_screen*>(child)) popup = p;
    if (!popup) return;
    press(popup->rate_item);
    press(cases->case_tile[c]);
}

void PlayThrough::solve_level() {
    play::playarea* area = screen<play::playarea>();
    if (!area) return;
    for (int k = 1; k <= 10; ++k) {
        tap(centre(area->obj[k]));
        give_(k == 5 ? "wait 1.1" : "wait 0.7");  // after the fifth the panel turns to objects 6 to 10
    }
    give_("wait 4");  // the search ends; the closed box comes to the centre
    tap(centre(area->closed_box));
    give_("wait 1");
    tap(centre(area->solve_box));
    for (int k = 1; k <= area->content().piece_count(); ++k) {
        // Both ends are fixed before the touch goes down, so a piece moving with the drag cannot
        // shift them.
        const engine::Vec2 from = centre(area->paper_piece[k]), to = centre(area->paper_slot[k]);
        give_(engine::formatString("down %.4f %.4f", double(from.x), double(from.y)));
        give_(engine::formatString("move %.4f %.4f", double(to.x), double(to.y)));
        give_(engine::formatString("up %.4f %.4f", double(to.x), double(to.y)));
        tap(to);
    }
    give_("wait 10");  // jail sequence, progress write, the end panel scaling in
}

}  // namespace headless
