#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "game_fixture.h"

namespace {

using gametest::GameTest;

struct Result {
    int status;
    std::string out;
    std::string err;
};

// Runs the real runner program on a script.
Result run_program(const std::string& args, const std::string& script, const std::string& dir) {
    const std::string script_file = dir + "/script.txt", out_file = dir + "/out.txt", err_file = dir + "/err.txt";
    std::ofstream(script_file) << script;
    const std::string cmd = std::string(DRAVOLIN_HEADLESS_BIN) + " " + args + " --script " + script_file + " >" +
                            out_file + " 2>" + err_file;
    const int raw = std::system(cmd.c_str());
    auto slurp = [](const std::string& f) {
        std::ifstream in(f);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out_file), slurp(err_file)};
}

class RunnerTest : public GameTest {
protected:
    std::string dir() const { return std::filesystem::path(options.store).parent_path().string(); }
};

struct BadLine {
    const char* script;
    int line;
    const char* says;
};

TEST_F(RunnerTest, BadLineStopsWithItsNumberAndStatusTwo) {
    const BadLine cases[] = {
        {"frames 2\nfly 1 2\n", 2, "unknown command fly"},
        {"# comment\n\ntap 10\n", 3, "tap takes 2 arguments"},
        {"frames -1\n", 1, "frames wants"},
        {"wait soon\n", 1, "not a number"},
        {"goto NoSuchScreen\n", 1, "no screen class NoSuchScreen"},
        {"frames 1\nkey back\n", 2, "key wants a key code"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.script);
        const Result r = run_program("--store " + options.store, c.script, dir());
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("line " + std::to_string(c.line) + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST_F(RunnerTest, SecondRunOnOneStoreWritesNothing) {
    const Result first = run_program("--store " + options.store, "frames 1\n", dir());
    const Result second = run_program("--store " + options.store, "frames 1\n", dir());
    ASSERT_EQ(first.status, 0);
    ASSERT_EQ(second.status, 0);
    // Launch writes happen before the first frame: "0 store set KEY VALUE" and "0 store flush".
    auto count_lines = [](const std::string& text, std::string_view prefix) {
        int n = 0;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    };
    const std::string_view set_line = "0 store set ", flush_line = "0 store flush";
    EXPECT_EQ(count_lines(first.out, set_line), 23);  // "temp_rate", then the 22 first-run writes
    EXPECT_EQ(count_lines(first.out, flush_line), 23);
    EXPECT_EQ(count_lines(second.out, set_line), 0);
    EXPECT_EQ(count_lines(second.out, flush_line), 0);
}

TEST_F(RunnerTest, WaitRoundsUpToWholeFramesAndTraceCountsFrames) {
    boot();
    run("wait 1");
    EXPECT_EQ(engine::SceneManager::instance().frames(), 60);
    run("wait 0.01");
    EXPECT_EQ(engine::SceneManager::instance().frames(), 61);
    run("wait 10");
    EXPECT_EQ(frame_of("scene HelloWorld"), 600);
}

TEST_F(RunnerTest, DumpListsEveryNodeOfTheRunningScene) {
    boot();
    run("frames 1\ndump");
    const std::string out = output();
    EXPECT_NE(out.find("1 node 0 scene \"Loading_Screen\" 0 0 1024 768 1 1 1 255 0\n"), std::string::npos);
    EXPECT_NE(out.find("1 node 1 layer \"Loading_Screen\" 0 0 1024 768 1 1 1 255 0\n"), std::string::npos);
    // The title stands far above the top edge on purpose.
    EXPECT_NE(out.find("node 2 sprite \"Loding_Plumo_Title.png\" 512 1500 "), std::string::npos);
}

TEST_F(RunnerTest, StartOptionOpensAScreenInPlaceOfTheLoadingScreen) {
    boot_at("HelloWorld");
    EXPECT_EQ(scene_name(), "HelloWorld");
    run("wait 1");
    EXPECT_EQ(count(events(), "host moreGames"), 1u);
}

TEST_F(RunnerTest, HostMissingAndHostScaleChangeWhatTheGameHears) {
    boot_at("HelloWorld");
    run("host-missing getScaleLevel\nframes 3");
    EXPECT_EQ(count(events(), "host getScaleLevel"), 0u);
    run("host-missing moreGames\nhost-scale 1.5\nframes 60");
    EXPECT_EQ(count(events(), "host moreGames"), 0u);
}

TEST_F(RunnerTest, WindowSizeScalesTouchesToDesignCoordinates) {
    options.width = 2048;
    options.height = 1536;
    boot_at("HelloWorld");
    mark();
    run("tap 300 200");
    EXPECT_EQ(count(events_since_mark(), "log x= 300.000000  y = 200.000000"), 1u);
}

}  // namespace
