// Engine costs: a frame of a 500-node scene with actions and timers, and one store flush
// beside a bare write-and-fsync of the same bytes. The screens' frames and the runner's
// speed are in screens_bench and play_bench.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/engine.h"

namespace {

namespace fs = std::filesystem;

fs::path bench_dir() {
    fs::path dir = fs::temp_directory_path() / ("dravolin-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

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

void BM_StoreFlush(benchmark::State& state) {
    auto& store = engine::SettingsStore::shared();
    store.reset();
    store.open(bench_dir() / "flush.txt");
    for (int c = 1; c <= 7; ++c)
        for (int l = 2; l <= 3; ++l)
            store.setIntegerForKey("case_" + std::to_string(c) + "_levelno_" + std::to_string(l), 1);
    engine::trace().setKeepLines(false);
    int i = 0;
    for (auto _ : state) {
        store.setIntegerForKey("no_of_hint", ++i);
        benchmark::DoNotOptimize(store.flush());
    }
    engine::trace().setKeepLines(true);
}
BENCHMARK(BM_StoreFlush)->Unit(benchmark::kMicrosecond);

void BM_BareWriteAndFsync(benchmark::State& state) {
    const std::string path = (bench_dir() / "bare.txt").string();
    const std::string bytes = store_bytes();
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::fsync(fd);
        ::close(fd);
    }
}
BENCHMARK(BM_BareWriteAndFsync)->Unit(benchmark::kMicrosecond);

}  // namespace
