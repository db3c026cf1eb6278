// The whole game played through its interface, from boot to the end panel of the last level:
// the runner's speed in game seconds per wall second (target over 1000) and the peak memory of
// the headless runner playing it (target under 16 MB). The script is recorded once by touching
// the nodes where they stand, then replayed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "app/globals.h"
#include "bench_play.h"
#include "hosts/headless/play_through.h"
#include "play/playarea.h"
#include "screens/HelloWorld.h"
#include "screens/case_screen.h"
#include "screens/level_selection.h"

namespace {

using benchplay::bench_dir;
using benchplay::fresh_store;

// Plays the game on a live runner and keeps every command it gave, to replay as a script.
class Recorder {
public:
    explicit Recorder(headless::Runner& runner) : runner_(runner) {}

    std::string play_whole_game() {
        give("wait 10");  // the loading screen
        player_.press(screen<HelloWorld>()->play_btn);
        for (int c = 1; c <= 7; ++c) {
            player_.open_case(c);
            for (int l = 1; l <= 3; ++l) {
                player_.press(screen<level_selection>()->level_tile[l]);
                player_.solve_level();
                player_.press(screen<play::playarea>()->level_btn);
            }
            if (c < 7 && !headless::PlayThrough::screen<case_screen>())
                player_.press(screen<level_selection>()->home_btn);
            give("frames 1");  // the case selection opens the next case in its first frame
        }
        for (int c = 1; c <= 7; ++c)
            for (int l = 2; l <= 3; ++l)
                if (engine::SettingsStore::shared().getIntegerForKey(app::level_key(c, l)) != app::kLevelKeyOpen)
                    throw std::runtime_error(engine::formatString("the walk left case %d level %d locked", c, l));
        return script_;
    }

private:
    void give(const std::string& line) {
        std::string error;
        if (!runner_.execute(line, error)) throw std::runtime_error(line + ": " + error);
        script_ += line + '\n';
    }
    template <class T>
    static T* screen() {
        if (T* t = headless::PlayThrough::screen<T>()) return t;
        throw std::runtime_error("the walk lost its way");
    }

    headless::Runner& runner_;
    std::string script_;
    headless::PlayThrough player_{[this](const std::string& line) { give(line); }};
};

std::string record_whole_game() {
    std::ostringstream out;
    headless::Runner runner(fresh_store("record"), out);
    const benchplay::QuietTrace quiet;
    return Recorder(runner).play_whole_game();
}

// The headless runner, in a process of its own, plays the script.
benchplay::ChildRun run_headless(const std::string& script) {
    const std::filesystem::path script_file = bench_dir() / "whole_game.script";
    std::ofstream(script_file) << script;
    return benchplay::run_runner({"--script", script_file.string(), "--store", fresh_store("child").store});
}

void BM_WholeGameWalk(benchmark::State& state) {
    const std::string script = record_whole_game();
    const double game_s = benchplay::time_script(state, "replay", "", script);
    const benchplay::ChildRun child = run_headless(script);
    state.counters["runner_game_s_per_wall_s"] = game_s / child.wall_s;
    state.counters["runner_peak_MB"] = double(child.max_rss_kb) / 1024.0;
    state.SetLabel("boot to the end panel of case 7 level 3: 21 levels solved, every menu on the way");
}
BENCHMARK(BM_WholeGameWalk)->Unit(benchmark::kMillisecond);

}  // namespace
