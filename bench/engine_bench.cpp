// Engine costs: a frame of a 500-node scene with actions and timers, and one store flush
// beside the same system calls done bare (write, fsync, rename, folder fsync) on the same
// bytes. The screens' frames and the runner's speed are in screens_bench and play_bench.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bench_play.h"
#include "engine/engine.h"

namespace {

namespace fs = std::filesystem;

using benchplay::bench_dir;

void BM_Synthetic500NodeFrame(benchmark::State& state) {
    engine::SceneManager::instance().reset();
    engine::AssetCatalog::instance().setSize("n.png", {40, 40});
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    scene->addChild(layer);
    long ticks = 0;
    for (int i = 0; i < 500; ++i) {
        engine::Sprite* s = engine::Sprite::create("n.png");
        s->setPosition(float(i % 25) * 40, float(i / 25) * 38);
        layer->addChild(s, i % 3);
        using namespace engine;
        s->runAction(
            RepeatForever::create(Sequence::create({MoveBy::create(1.0f, {10, 0}), MoveBy::create(1.0f, {-10, 0})})));
        s->runAction(
            RepeatForever::create(Sequence::create({ScaleTo::create(0.5f, 1.2f), ScaleTo::create(0.5f, 1.0f)})));
        s->schedule("every_frame", [&ticks](float) { ++ticks; });
        s->schedule(
            "every_second", [&ticks](float) { ticks += 2; }, 1.0f);
    }
    engine::SceneManager::instance().runWithScene(scene);
    for (auto _ : state) engine::SceneManager::instance().mainLoop();
    benchmark::DoNotOptimize(ticks);
    engine::SceneManager::instance().reset();
    state.SetLabel("500 sprites, 1000 actions, 1000 timers");
}
BENCHMARK(BM_Synthetic500NodeFrame);

std::string store_bytes() {
    std::string text;
    for (int c = 1; c <= 7; ++c)
        for (int l = 2; l <= 3; ++l) text += "case_" + std::to_string(c) + "_levelno_" + std::to_string(l) + "=1\n";
    return text + "case2=0\ncaseno=1\nno_of_hint=2\ntemp=1\ntemp_rate=1\n";
}

// The store as the game leaves it after a first run, open on a file in the bench folder.
engine::SettingsStore& first_run_store(const fs::path& file) {
    auto& store = engine::SettingsStore::shared();
    store.reset();
    store.open(file);
    for (int c = 1; c <= 7; ++c)
        for (int l = 2; l <= 3; ++l)
            store.setIntegerForKey("case_" + std::to_string(c) + "_levelno_" + std::to_string(l), 1);
    for (const char* key : {"caseno", "temp", "temp_rate"}) store.setIntegerForKey(key, 1);
    store.setIntegerForKey("case2", 0);
    return store;
}

// What a flush does, without the store: write a temp file, sync it, rename it over the file,
// sync the folder.
void bare_flush(const std::string& tmp, const std::string& file, const std::string& folder, const std::string& bytes) {
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
    ::fsync(fd);
    ::close(fd);
    ::rename(tmp.c_str(), file.c_str());
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dir);
    ::close(dir);
}

void BM_StoreFlush(benchmark::State& state) {
    auto& store = first_run_store(bench_dir() / "flush.txt");
    engine::trace().setKeepLines(false);
    int i = 0;
    for (auto _ : state) {
        store.setIntegerForKey("no_of_hint", ++i);
        benchmark::DoNotOptimize(store.flush());
    }
    engine::trace().setKeepLines(true);
}
BENCHMARK(BM_StoreFlush)->Unit(benchmark::kMicrosecond);

void BM_BareFlushSyscalls(benchmark::State& state) {
    const fs::path dir = bench_dir();
    const std::string file = (dir / "bare.txt").string(), tmp = file + ".tmp", bytes = store_bytes();
    for (auto _ : state) bare_flush(tmp, file, dir.string(), bytes);
}
BENCHMARK(BM_BareFlushSyscalls)->Unit(benchmark::kMicrosecond);

// The two taken in turns, so that the disk's mood weighs on both alike: flush_per_bare is the
// store's overhead on the system calls it cannot avoid.
void BM_StoreFlushBesideBare(benchmark::State& state) {
    const fs::path dir = bench_dir();
    auto& store = first_run_store(dir / "paired.txt");
    const std::string file = (dir / "paired-bare.txt").string(), tmp = file + ".tmp", bytes = store_bytes();
    engine::trace().setKeepLines(false);
    using clock = std::chrono::steady_clock;
    clock::duration flush{}, bare{};
    int i = 0;
    for (auto _ : state) {
        store.setIntegerForKey("no_of_hint", ++i);
        const auto t0 = clock::now();
        benchmark::DoNotOptimize(store.flush());
        const auto t1 = clock::now();
        bare_flush(tmp, file, dir.string(), bytes);
        const auto t2 = clock::now();
        flush += t1 - t0;
        bare += t2 - t1;
    }
    engine::trace().setKeepLines(true);
    const double n = double(state.iterations());
    const double flush_us = std::chrono::duration<double, std::micro>(flush).count() / n;
    const double bare_us = std::chrono::duration<double, std::micro>(bare).count() / n;
    state.counters["flush_us"] = flush_us;
    state.counters["bare_us"] = bare_us;
    state.counters["flush_per_bare"] = flush_us / bare_us;
}
BENCHMARK(BM_StoreFlushBesideBare)->Unit(benchmark::kMicrosecond);

}  // namespace
