#pragma once
// Drives the whole game headlessly through the runner: boot, script lines, restart on
// the same store; then read the trace and the nodes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "hosts/headless/play_through.h"
#include "hosts/headless/runner.h"

namespace gametest {

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            std::filesystem::temp_directory_path() / ("dravolin-test-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        options.store = (dir_ / "settings.txt").string();
    }
    void TearDown() override {
        runner_.reset();
        std::filesystem::remove_all(dir_);
    }

    // Boots a fresh game process on the test's store (a second boot is a restart).
    void boot() {
        runner_.reset();
        out_.str("");
        runner_ = std::make_unique<headless::Runner>(options, out_);
        ASSERT_TRUE(runner_->booted());
    }
    void boot_at(std::string_view screen_class) {
        options.start = std::string(screen_class);
        boot();
        options.start.clear();
    }

    // Runs script lines (same commands as the runner's scripts); fails the test on a bad line.
    void run(std::string_view script) {
        std::istringstream in{std::string(script)};
        std::string line;
        while (std::getline(in, line)) {
            std::string error;
            ASSERT_TRUE(runner_->execute(line, error)) << line << ": " << error;
        }
    }

    // Trace lines without their frame number, e.g. "effect click.mp3".
    std::vector<std::string> events() const {
        std::vector<std::string> result;
        for (const std::string& line : engine::trace().lines()) result.push_back(line.substr(line.find(' ') + 1));
        return result;
    }
    // Trace lines recorded since mark() was last called.
    void mark() { mark_ = engine::trace().lines().size(); }
    std::vector<std::string> events_since_mark() const {
        auto all = events();
        return {all.begin() + static_cast<long>(std::min(mark_, all.size())), all.end()};
    }
    static size_t count(const std::vector<std::string>& lines, std::string_view event) {
        size_t n = 0;
        for (const auto& l : lines) n += l == event ? 1 : 0;
        return n;
    }
    // Frame of the first trace line equal to `event` (after skipping `skip` matches), or -1.
    long frame_of(std::string_view event, size_t skip = 0) const {
        for (const std::string& line : engine::trace().lines()) {
            const size_t sp = line.find(' ');
            if (std::string_view(line).substr(sp + 1) == event && skip-- == 0) return std::stol(line.substr(0, sp));
        }
        return -1;
    }
    // True when `expected` appear in this order (other lines may come between).
    static ::testing::AssertionResult in_order(const std::vector<std::string>& lines,
                                               const std::vector<std::string>& expected) {
        size_t at = 0;
        for (const auto& l : lines)
            if (at < expected.size() && l == expected[at]) ++at;
        if (at == expected.size()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "missing in order: \"" << expected[at] << "\"";
    }

    engine::Scene* scene() const { return engine::SceneManager::instance().getRunningScene(); }
    std::string scene_name() const { return scene() ? scene()->screenName() : ""; }
    // The screen layer of the running scene, as its class.
    template <class T>
    T* layer() const {
        return headless::PlayThrough::screen<T>();
    }
    int stored(std::string_view key) const { return engine::SettingsStore::shared().getIntegerForKey(key); }
    std::string output() const { return out_.str(); }

    headless::Options options;

private:
    std::filesystem::path dir_;
    std::ostringstream out_;
    std::unique_ptr<headless::Runner> runner_;
    size_t mark_ = 0;
};

}  // namespace gametest
