// Play-area costs: one frame mid-search with a find and a hint in flight, and one frame of a
// score failure applied again in every frame (target under 20 us each); and the runner's speed
// playing a whole level from the first touch to its end panel, in game seconds per wall second
// (target over 1000).
#include <string>

#include "bench_play.h"
#include "levels/case1/case1_level1_playarea.h"
#include "levels/case1/case1_level3_playarea.h"
#include "levels/case4/case4_level1_playarea.h"

namespace {

using benchplay::fresh_store;
using benchplay::play;
using benchplay::QuietTrace;

std::string tap(play::place p) { return engine::formatString("tap %.6f %.6f\n", p.x, p.y); }

play::place object(const play::level_content& c, int k) { return c.objects()[k - 1]; }

// Every object, the closed box, the solving box and, in a large level, every piece dragged home.
std::string solve_script(const play::level_content& c) {
    std::string s;
    for (int k = 1; k <= 10; ++k) s += tap(object(c, k)) + (k == 5 ? "wait 1.1\n" : "wait 0.7\n");
    s += "wait 4\ntap 512 384\nwait 1\n" + tap(c.solve_box.slide);
    for (int k = 0; k < c.piece_count(); ++k) {
        const play::place from = (*c.piece_starts)[k], to = c.slot_places[k];
        s += engine::formatString("down %f %f\nmove %f %f\nup %f %f\n", from.x, from.y, to.x, to.y, to.x, to.y) +
             tap(to);
    }
    return s + "wait 10\n";
}

void frame_mid_search(benchmark::State& state, const std::string& name, const play::level_content& content) {
    std::ostringstream out;
    headless::Runner runner(fresh_store("frame", name), out);
    const QuietTrace quiet;
    engine::SettingsStore::shared().setIntegerForKey("no_of_hint", 1 << 30);
    // The host's view scale is known, as after the menus, so the scale poll is over.
    const std::string reopen =
        "goto " + name + "\nframes 2\n" + tap(object(content, 1)) + tap({804.520081, 695.487915});
    play(runner, "host-scale 1.1\n" + reopen);
    long frames = 0;
    for (auto _ : state) {
        // A fresh find and hint every second keep both in flight in every measured frame.
        if (++frames == 60) {
            state.PauseTiming();
            play(runner, reopen);
            frames = 0;
            state.ResumeTiming();
        }
        engine::Platform::frame();
    }
}

void BM_PlayAreaFrameMidSearch(benchmark::State& state) {
    frame_mid_search(state, "case1_level1_playarea", case1_level1_playarea::content);
    state.SetLabel("case 1 level 1: a find flying, a hint pulsing, countdown and score running");
}
BENCHMARK(BM_PlayAreaFrameMidSearch)->Unit(benchmark::kMicrosecond);

void BM_LaterLevelFrameMidSearch(benchmark::State& state) {
    frame_mid_search(state, "case4_level1_playarea", case4_level1_playarea::content);
    state.SetLabel("case 4 level 1: the same, with the later levels' switches on");
}
BENCHMARK(BM_LaterLevelFrameMidSearch)->Unit(benchmark::kMicrosecond);

void BM_PlayAreaFrameRepeatedScoreFailure(benchmark::State& state) {
    std::ostringstream out;
    headless::Runner runner(fresh_store("failure", "case5_level1_playarea"), out);
    const QuietTrace quiet;
    std::string misses;
    for (int i = 0; i < 7; ++i) misses += tap({512, 100});
    // A minute into the failure, so that the scale actions it starts in every frame are as many
    // as it also finishes.
    play(runner, "host-scale 1.1\n" + misses + "wait 60\n");
    for (auto _ : state) engine::Platform::frame();
    state.SetLabel("case 5 level 1 below -30: the failure applied again in every frame");
}
BENCHMARK(BM_PlayAreaFrameRepeatedScoreFailure)->Unit(benchmark::kMicrosecond);

void whole_level(benchmark::State& state, const char* name, const play::level_content& content) {
    benchplay::time_script(state, "level", name, solve_script(content));
}

void BM_WholeLargeLevel(benchmark::State& state) {
    whole_level(state, "case1_level1_playarea", case1_level1_playarea::content);
    state.SetLabel("case 1 level 1 solved: search, five pieces, jail, end panel");
}
BENCHMARK(BM_WholeLargeLevel)->Unit(benchmark::kMillisecond);

void BM_WholeSmallLevel(benchmark::State& state) {
    whole_level(state, "case1_level3_playarea", case1_level3_playarea::content);
    state.SetLabel("case 1 level 3 solved: search, box choice, jail, end panel");
}
BENCHMARK(BM_WholeSmallLevel)->Unit(benchmark::kMillisecond);

void BM_WholeLaterLargeLevel(benchmark::State& state) {
    whole_level(state, "case4_level1_playarea", case4_level1_playarea::content);
    state.SetLabel("case 4 level 1 solved: search with the panel-turn ad, five pieces, jail, end panel");
}
BENCHMARK(BM_WholeLaterLargeLevel)->Unit(benchmark::kMillisecond);

}  // namespace
