#pragma once
// What the benchmarks share: a folder removed when the program ends, a game on a fresh store,
// a quiet trace, the timing of a whole script in game seconds per wall second, and the runner
// program's peak memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "hosts/headless/runner.h"

extern char** environ;

namespace benchplay {

// The stores and scripts of one bench run, removed when the program ends.
inline const std::filesystem::path& bench_dir() {
    static const struct Dir {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("dravolin-bench-" + std::to_string(::getpid()));
        Dir() { std::filesystem::create_directories(path); }
        ~Dir() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } dir;
    return dir.path;
}

// Options for a game booted on a fresh store, straight into `start` when it is given.
inline headless::Options fresh_store(const std::string& name, const std::string& start = "") {
    headless::Options o;
    o.store = (bench_dir() / (name + ".txt")).string();
    o.start = start;
    std::filesystem::remove(o.store);
    return o;
}

// While it lives the trace is neither printed nor kept: the figures are the game's, not the
// cost of storing its trace.
struct QuietTrace {
    QuietTrace() {
        engine::trace().setSink(nullptr);
        engine::trace().setKeepLines(false);
    }
    ~QuietTrace() { engine::trace().setKeepLines(true); }
};

inline void play(headless::Runner& runner, const std::string& script) {
    headless::ScriptReader in(script, headless::kMaxScriptLine);
    std::ostringstream err;
    if (runner.run(in, err) != 0) throw std::runtime_error(err.str());
}

// Plays `script` on a fresh game in every iteration; booting is off the clock. Sets the counters
// game_s (per iteration) and game_s_per_wall_s, and returns the game seconds of one iteration.
inline double time_script(benchmark::State& state, const std::string& name, const std::string& start,
                          const std::string& script) {
    double game_seconds = 0;
    std::chrono::duration<double> wall{0};
    std::ostringstream out;
    std::optional<headless::Runner> runner;
    for (auto _ : state) {
        state.PauseTiming();
        runner.reset();
        runner.emplace(fresh_store(name, start), out);
        const QuietTrace quiet;
        const long first = engine::SceneManager::instance().frames();
        state.ResumeTiming();
        const auto begin = std::chrono::steady_clock::now();
        play(*runner, script);
        wall += std::chrono::steady_clock::now() - begin;
        game_seconds += double(engine::SceneManager::instance().frames() - first) / 60.0;
    }
    const double per_iteration = game_seconds / double(state.iterations());
    state.counters["game_s_per_wall_s"] = game_seconds / wall.count();
    state.counters["game_s"] = per_iteration;
    return per_iteration;
}

// One run of the headless runner in a process of its own, its trace to /dev/null.
struct ChildRun {
    long max_rss_kb = 0;  // its peak resident size
    double wall_s = 0;
};

inline ChildRun run_runner(std::vector<std::string> args) {
    std::string bin = DRAVOLIN_HEADLESS_BIN;
    std::vector<char*> argv{bin.data()};
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + bin);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string command = bin;
        for (const std::string& arg : args) command += " " + arg;
        throw std::runtime_error("the headless runner failed: " + command);
    }
    return {usage.ru_maxrss, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
}

}  // namespace benchplay
