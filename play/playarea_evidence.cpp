// The evidence phase: the closed box, the choice of a box and the drag puzzle of the large
// variant. Like every touch test they run on every touch; the parked sprites keep them quiet.
#include "engine/action.h"
#include "play/playarea.h"
#include "play/playarea_places.h"

namespace play {

using namespace engine;

void playarea::test_closed_box(Vec2 p) {
    if (closed_box_state != kClosedBoxShut || !hits(closed_box, p)) return;
    closed_box_state = kClosedBoxOpened;
    closed_box->setPosition(kParked);
    evidence_bg->setPosition(at(512, 384));
    fail_box->runAction(Sequence::create({MoveTo::create(1.0f, at(content().fail_box.slide))}));
    solve_box->runAction(Sequence::create({MoveTo::create(1.0f, at(content().solve_box.slide))}));
}

void playarea::test_choice_boxes(Vec2 p) {
    // The failing box first: its move sends the solving box away before the solving test reads it.
    if (is_large()) {
        if (fail_box_state == kBoxOffered && hits(fail_box, p)) {
            fail_box_state = kBoxChosen;
            choose_box(false);
        }
        if (solve_box_state == kBoxOffered && hits(solve_box, p)) {
            solve_box_state = kBoxChosen;
            choose_box(true);
        }
        return;
    }
    // Small variant: the failing box has no state test; a second touch only sets the state again.
    if (hits(fail_box, p)) {
        fail_box_state = kBoxChosen;
        choose_box(false);
        schedule_failed_end();
    }
    if (solve_box_state == kBoxOffered && hits(solve_box, p)) {
        solve_box_state = kBoxChosen;
        choose_box(true);
        schedule_solved_end();
    }
}

void playarea::choose_box(bool solving) {
    if (puzzle_backdrop) puzzle_backdrop->setPosition(at(800, 384));
    // Both slides stop first, so the box sent away cannot slide back into reach.
    fail_box->stopAllActions();
    solve_box->stopAllActions();
    const choice_box& chosen = solving ? content().solve_box : content().fail_box;
    Sprite* chosen_box = solving ? solve_box : fail_box;
    Sprite* other_box = solving ? fail_box : solve_box;
    if (!chosen.stays) chosen_box->setPosition(at(chosen.chosen));
    other_box->setPosition(at(chosen.other));
    for (int k = 1; k <= piece_count(); ++k) paper_slot[k]->setPosition(at(content().slot_places[k - 1]));
    for (int k = 1; k <= piece_count(); ++k) paper_piece[k]->setPosition(at((*content().piece_starts)[k - 1]));
}

void playarea::test_pieces(Vec2 p) {
    const int n = piece_count();
    if (!n) return;
    for (int k = 1; k <= n; ++k) {
        if (!hits(paper_piece[k], p)) continue;
        paper_state[k] = kPaperHeld;
        // Placed only by a touch that begins on the piece while it overlaps its own slot.
        if (paper_piece[k]->getBoundingBox().intersectsRect(paper_slot[k]->getBoundingBox())) {
            paper_state[k] = kPaperPlaced;
            paper_slot[k]->setVisible(true);
            paper_piece[k]->setPosition(kParked);
        }
    }
    for (int k = 1; k <= n; ++k)
        if (paper_state[k] != kPaperPlaced) return;
    for (int k = 1; k <= n; ++k) paper_piece[k]->setVisible(false);
    paper_state[content().done_mark_piece] = kPaperDoneMark;
    if (fail_box_state == kBoxChosen) {
        fail_box_state = kBoxPuzzleDone;
        schedule_failed_end();
    }
    if (solve_box_state == kBoxChosen) {
        solve_box_state = kBoxPuzzleDone;
        schedule_solved_end();
    }
}

void playarea::schedule_failed_end() {
    // One level never schedules both outcomes; a level that timed out or failed by score still
    // ends on the wrong box.
    if (outcome == 1) return;
    outcome = 2;
    scheduleOnce(&playarea::case_faield, "case_faield", 2.0f);
}

void playarea::schedule_solved_end() {
    if (outcome == 2 || level_failed) return;
    outcome = 1;
    scheduleOnce(&playarea::jail_come, "jail_come", 2.0f);
    scheduleOnce(&playarea::case_solve, "case_solve", 7.0f);
}

}  // namespace play
