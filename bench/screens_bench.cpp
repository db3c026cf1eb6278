// Menu-screen costs: one frame of the case selection (its two lock checks read seven keys and
// log two lines every frame; target under 20 us), of the loading screen (14 animated nodes) and
// of a level selection, and the runner's speed over the first minute (loading, then home).
#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>
#include <string>

#include "app/globals.h"
#include "bench_play.h"
#include "engine/engine.h"
#include "hosts/headless/runner.h"

namespace {

// A booted game on a fresh store with the trace neither kept nor printed, so the figures are
// the game's and not the trace's storage.
class QuietGame {
public:
    explicit QuietGame(const std::string& name) : runner_(benchplay::fresh_store(name), sink_) {}
    void run(const std::string& script) { benchplay::play(runner_, script); }

private:
    std::ostringstream sink_;
    headless::Runner runner_;
    benchplay::QuietTrace quiet_;  // after the runner, which points the trace at sink_
};

void open_every_case() {
    auto& store = engine::SettingsStore::shared();
    for (const char* key : {"case2", "case3", "case4", "case5", "case6", "case7"})
        store.setIntegerForKey(key, app::kCaseKeyOpen);
    store.setIntegerForKey("chack_lock_level", 2);
}

// One frame of `screen`. The host's view scale is known (as after the loading screen), so the
// scale poll is over. A screen that replaces itself is opened anew, off the clock, every
// `reopen_every` frames.
void screen_frame(benchmark::State& state, const std::string& screen, long reopen_every, void (*prepare)() = nullptr) {
    QuietGame game(screen);
    if (prepare) prepare();
    const std::string reopen = "goto " + screen + "\nframes 2\n";
    game.run("host-scale 1.1\n" + reopen + "frames 10\n");
    long frames = 0;
    for (auto _ : state) {
        if (++frames == reopen_every) {
            state.PauseTiming();
            game.run(reopen);
            frames = 0;
            state.ResumeTiming();
        }
        engine::Platform::frame();
    }
}

void BM_CaseScreenFrame(benchmark::State& state) {
    screen_frame(state, "case_screen", 0);
    state.SetLabel("fresh store: 2 lock checks, 2 log lines");
}
BENCHMARK(BM_CaseScreenFrame)->Unit(benchmark::kMicrosecond);

void BM_CaseScreenFrameAllOpen(benchmark::State& state) {
    screen_frame(state, "case_screen", 0, open_every_case);
    state.SetLabel("every case open: 9 log lines");
}
BENCHMARK(BM_CaseScreenFrameAllOpen)->Unit(benchmark::kMicrosecond);

void BM_LevelSelectionFrame(benchmark::State& state) {
    screen_frame(state, "case1_levelscreen", 0);
    state.SetLabel("case 1: lock check and its log line");
}
BENCHMARK(BM_LevelSelectionFrame)->Unit(benchmark::kMicrosecond);

void BM_LoadingScreenFrame(benchmark::State& state) {
    screen_frame(state, "Loading_Screen", 590);  // before its 10 s replacement
    state.SetLabel("14 animated nodes");
}
BENCHMARK(BM_LoadingScreenFrame)->Unit(benchmark::kMicrosecond);

// Game seconds per wall second over the first minute: 10 s of loading screen, 50 s of home.
void BM_FirstMinuteOfMenus(benchmark::State& state) {
    std::chrono::duration<double> wall{0};
    long runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QuietGame game("minute");
        game.run("wait 60\n");
        wall += std::chrono::steady_clock::now() - start;
        ++runs;
    }
    state.counters["game_s_per_wall_s"] = 60.0 * double(runs) / wall.count();
}
BENCHMARK(BM_FirstMinuteOfMenus)->Unit(benchmark::kMillisecond);

}  // namespace
