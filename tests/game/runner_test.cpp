#include <fcntl.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game_fixture.h"

namespace {

using gametest::GameTest;
using namespace std::string_literals;

struct Result {
    int status;
    std::string out;
    std::string err;
};

std::string slurp(const std::string& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the real runner program with these arguments and shell redirections, and these
// environment variables (NAME=VALUE ...).
Result run_command(const std::string& args, const std::string& dir, const std::string& out_file,
                   const std::string& env = "") {
    const std::string err_file = dir + "/err.txt";
    const std::string cmd = env + " " + DRAVOLIN_HEADLESS_BIN + " " + args + " >" + out_file + " 2>" + err_file;
    const int raw = std::system(cmd.c_str());
    // A device such as /dev/full reads as endless zeros.
    const std::string out = std::filesystem::is_regular_file(out_file) ? slurp(out_file) : "";
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out, slurp(err_file)};
}

// Runs the real runner program on a script.
Result run_program(const std::string& args, const std::string& script, const std::string& dir) {
    const std::string script_file = dir + "/script.txt";
    std::ofstream(script_file) << script;
    return run_command(args + " --script " + script_file, dir, dir + "/out.txt");
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Trace lines without their frame numbers, e.g. "scene HelloWorld".
std::vector<std::string> events_of(const std::string& out) {
    std::vector<std::string> events = lines_of(out);
    for (std::string& l : events) l = l.substr(l.find(' ') + 1);
    return events;
}

// Every line of the trace is "FRAME KIND DETAIL": nothing a name holds splits one in two.
::testing::AssertionResult one_event_a_line(const std::string& out) {
    for (const std::string& line : lines_of(out)) {
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0])) || line.find(' ') == std::string::npos)
            return ::testing::AssertionFailure() << "not a trace line: " << line;
    }
    return ::testing::AssertionSuccess();
}

size_t count_starting(const std::vector<std::string>& lines, std::string_view prefix) {
    return static_cast<size_t>(
        std::count_if(lines.begin(), lines.end(), [prefix](const std::string& l) { return l.starts_with(prefix); }));
}

struct FailedRun {
    std::string name;
    std::string args;  // before the store option
    std::string out;   // where standard output goes
    int status;
    std::string says;
    bool boots;            // false: stopped before the store was touched
    std::string env = "";  // shell words before the command: variables, limits, another user
    bool store = true;     // false: no --store, the runner makes its own
    std::function<void()> setup = [] {};
};

class RunnerTest : public GameTest {
protected:
    std::string dir() const { return std::filesystem::path(options.store).parent_path().string(); }
    // A script of one frame in the test's folder; its path.
    std::string one_frame_script() const {
        const std::string script = dir() + "/script.txt";
        std::ofstream(script) << "frames 1\n";
        return script;
    }
    void expect_failed_run(const FailedRun& c);
};

void RunnerTest::expect_failed_run(const FailedRun& c) {
    SCOPED_TRACE(c.name);
    const std::string d = dir();
    std::filesystem::remove(options.store);
    c.setup();
    const Result r = run_command(c.args + (c.store ? " --store " + options.store : ""), d, c.out, c.env);
    std::filesystem::permissions(d, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(std::filesystem::exists(options.store), c.boots);
    if (!c.boots) {
        EXPECT_EQ(r.out.find(" scene "), std::string::npos) << "the game never started";
    }
    // One message, after a bad option its usage line; the trace one event a line.
    EXPECT_EQ(lines_of(r.err).size() - count_starting(lines_of(r.err), "usage: "), 1u) << r.err;
    EXPECT_TRUE(one_event_a_line(r.out));
}

struct BadLine {
    std::string script;
    int line;
    std::string says;
};

TEST_F(RunnerTest, BadLineStopsWithItsNumberAndStatusTwo) {
    const BadLine cases[] = {
        {"frames 2\nfly 1 2\n", 2, "unknown command fly"},
        {"# comment\n\ntap 10\n", 3, "tap takes 2 arguments"},
        {"frames -1\n", 1, "frames wants"},
        {"wait soon\n", 1, "not a number"},
        {"goto NoSuchScreen\n", 1, "no screen class NoSuchScreen"},
        {"frames 1\nkey back\n", 2, "key wants a key code"},
        // What a frame count cannot hold, or more than a day of game time.
        {"wait 1e300\n", 1, "wait asks for more than a day of game time"},
        {"wait 86400.001\n", 1, "wait asks for more than a day of game time"},
        {"frames 5184001\n", 1, "frames asks for more than a day of game time"},
        {"frames 99999999999999999999\n", 1, "frames wants"},
        // Key codes outside the engine's int.
        {"key 4294967302\n", 1, "key wants a key code from -2147483648 to 2147483647"},
        {"key -2147483649\n", 1, "key wants a key code"},
        // Coordinates that overflow the float a touch carries.
        {"tap 1e39 1e39\n", 1, "not a finite coordinate: 1e39"},
        {"down 10 -3.5e38\n", 1, "not a finite coordinate"},
        {"move 3.5e38 10\n", 1, "not a finite coordinate"},
        {"up 1 1e400\n", 1, "not a number"},
        // A number is plain decimal text, all of it: no hexadecimal, nothing after a NUL.
        {"wait 0x10\n", 1, "not a number: 0x10"},
        {"tap 0x10 20\n", 1, "not a number: 0x10"},
        {"frames 0x10\n", 1, "frames wants"},
        {"wait 1\0junk\n"s, 1, "not a number"},
        {"down 10 2\0\n"s, 1, "not a number"},
        {"frames 1\0junk\n"s, 1, "frames wants"},
        {"key 4\0\n"s, 1, "key wants a key code"},
        // One sign at most, '+' or '-', wherever a number goes.
        {"wait +-1\n", 1, "not a number: +-1"},
        {"frames +-1\n", 1, "frames wants a whole number of frames, got +-1"},
        {"key +-4\n", 1, "key wants a key code"},
        {"key ++4\n", 1, "key wants a key code"},
        {"frames +\n", 1, "frames wants"},
        {"wait inf\n", 1, "not a number: inf"},
        {"host-scale nan\n", 1, "not a number: nan"},
        // Far longer than any command: stopped at the limit, the line never echoed whole.
        {"frames 1\n" + std::string(100000, 'x') + "\n", 2, "longer than 4096 bytes"},
        {"frames 1\n# " + std::string(5000, 'c') + "\nframes 1\n", 2, "longer than 4096 bytes"},
        {"goto " + std::string(3000, 'S') + "\n", 1, "no screen class SSSS"},
        // Control bytes of the script are shown escaped, never sent to the terminal.
        {"fly\x1b\x7f\n", 1, "unknown command fly\\x1b\\x7f"},
        {"wait 1\0\x01\n"s, 1, "not a number: 1\\x00\\x01"},
        {"frames " + std::string(100, '\x01') + "\n", 1, "frames wants"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.script.substr(0, 40));
        const Result r = run_program("--store " + options.store, c.script, dir());
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("line " + std::to_string(c.line) + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_LT(r.err.size(), 200u) << "the message stays short";
        const std::string_view text = std::string_view(r.err).substr(0, r.err.find_last_not_of('\n') + 1);
        EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](unsigned char ch) { return ch < 0x20 || ch == 0x7f; }))
            << "a control byte reaches standard error";
    }
    // The longest line accepted is the limit itself.
    const Result longest = run_program("--store " + options.store, "frames 1" + std::string(4088, ' ') + "\n", dir());
    EXPECT_EQ(longest.status, 0) << longest.err;
}

TEST_F(RunnerTest, EndlessLineStopsAtTheLimit) {
    const Result r = run_command("--store " + options.store + " </dev/zero", dir(), dir() + "/out.txt");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "line 1: longer than 4096 bytes\n");
}

// A listening socket at path; its descriptor, not closed on exec, reaches the commands this process runs.
int listening_socket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0) {
        ADD_FAILURE() << "no listening socket at " << path;
    }
    return fd;
}

// A descriptor whose reads give text and then fail: the text ends where this process's memory
// does, and is read through /proc/self/mem. Not closed on exec, like the socket's.
int memory_that_ends_after(const std::string& text) {
    const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    auto* area =
        static_cast<char*>(::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (area == MAP_FAILED || ::munmap(area + page, page) != 0) ADD_FAILURE() << "no memory with an end";
    char* at = area + page - text.size();
    std::memcpy(at, text.data(), text.size());
    const int fd = ::open("/proc/self/mem", O_RDONLY);
    if (fd < 0 || ::lseek(fd, reinterpret_cast<off_t>(at), SEEK_SET) < 0) ADD_FAILURE() << "no /proc/self/mem";
    return fd;
}

// Shell words that run the command after them with the folder from bound over the folder
// over, in a mount namespace of its own, as root without its capabilities, so that it meets
// the folder's permissions as any user would.
std::string with_folder_over(const std::string& from, const std::string& over) {
    return "unshare --mount sh -c 'mount --bind \"$1\" \"$2\" && shift 2 && "
           "exec setpriv --bounding-set=-all --inh-caps=-all \"$@\"' sh '" +
           from + "' '" + over + "'";
}

TEST_F(RunnerTest, WhatTheRunnerCouldNotDoIsNeverASuccess) {
    const std::string script = one_frame_script(), d = dir();
    const int socket = listening_socket(d + "/socket");
    const int unconnected = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // A store of more than the file-size limit below, so no write of it fits.
    std::string big_store;
    for (int i = 0; i < 100; ++i) big_store += "padding_" + std::to_string(i) + "=1\n";
    // Root writes anywhere but as the folder's owner once its capabilities are gone.
    const std::string not_root = ::geteuid() == 0 ? "setpriv --bounding-set=-all --inh-caps=-all" : "";
    const std::string unsaved = "the store " + options.store + " did not save the run's last ";
    const int cut_short = memory_that_ends_after("frames 1\nframes 2");
    const FailedRun cases[] = {
        {"script is a folder", "--script " + d, d + "/out.txt", 2, "cannot read the script " + d, false},
        {"script missing", "--script " + d + "/none.txt", d + "/out.txt", 2, "cannot read the script", false},
        {"sizes missing", "--sizes " + d + "/none.txt --script " + script, d + "/out.txt", 2,
         "cannot read the picture sizes " + d + "/none.txt (No such file or directory)", false},
        {"sizes a folder", "--sizes " + d + " --script " + script, d + "/out.txt", 2,
         "cannot read the picture sizes " + d + " (Is a directory)", false},
        // It opens, then fails its first read.
        {"sizes that open but cannot be read", "--sizes /proc/self/mem --script " + script, d + "/out.txt", 2,
         "cannot read the picture sizes /proc/self/mem (Input/output error)", false},
        // Its log line would split in two, the second one whatever the name makes up.
        {"a newline in the sizes' name", "--sizes '" + d + "/none\nforged line' --script " + script, d + "/out.txt", 2,
         "cannot read the picture sizes " + d + "/none\\x0aforged line (No such file or directory)", false},
        {"assets missing", "--assets " + d + "/none --script " + script, d + "/out.txt", 2, "no asset folder " + d,
         false},
        {"folder on standard input", "<" + d, d + "/out.txt", 2, "cannot read the script: standard input is a folder",
         false},
        {"standard input closed", "<&-", d + "/out.txt", 2, "cannot read the script: standard input is closed", false},
        {"trace to a full device", "--script " + script, "/dev/full", 1, "cannot write the trace", true},
        {"no folder for its own store", "--script " + script, d + "/out.txt", 1,
         "cannot make a folder for the store in " + d + "/none (No such file or directory)", false,
         "TMPDIR=" + d + "/none", false},
        {"its own store's folder refused", "--script " + script, d + "/out.txt", 1,
         "cannot make a folder for the store in /proc (", false, "TMPDIR=/proc", false},
        // Options that cannot work touch nothing.
        {"an empty store name", "--store '' --script " + script, d + "/out.txt", 2,
         "--store needs a value, not an empty one", false, "", false},
        {"no such start screen", "--start NoSuchScreen --script " + script, d + "/out.txt", 2,
         "dravolincase-headless: no screen class NoSuchScreen", false},
        {"standard input write-only", "0>" + d + "/input.txt", d + "/out.txt", 2,
         "dravolincase-headless: cannot read the script: standard input cannot be read (Bad file descriptor)", false},
        {"standard input a listening socket", "<&" + std::to_string(socket), d + "/out.txt", 2,
         "dravolincase-headless: cannot read the script: standard input is a socket that is not connected", false},
        {"standard input a socket never connected", "<&" + std::to_string(unconnected), d + "/out.txt", 2,
         "dravolincase-headless: cannot read the script: standard input is a socket that is not connected", false},
        {"script that fails at its first read", "--script /proc/self/mem", d + "/out.txt", 2,
         "cannot read the script /proc/self/mem", false},
        // The line the error cut is not played.
        {"script whose read fails part way", "<&" + std::to_string(cut_short), d + "/out.txt", 2,
         "cannot read the script after line 1 (Input/output error)", true},
        // The game plays on, but a run whose progress is not on disk is no success.
        {"a folder as the store", "--script " + script, d + "/out.txt", 1,
         unsaved + "23 writes (first: " + options.store + " is not a regular file and is never replaced)", true, "",
         true, [this] { std::filesystem::create_directory(options.store); }},
        {"a full disk", "--script " + script, "/dev/null", 1,
         unsaved + "23 writes (first: write " + options.store + ".tmp-", true, "trap '' XFSZ; ulimit -f 1;", true,
         [&] { std::ofstream(options.store) << big_store; }},
        {"a folder this user may not write", "--script " + script, d + "/out.txt", 1,
         unsaved + "22 writes (first: create " + options.store + ".tmp-", true, not_root, true,
         [&] {
             std::ofstream(options.store) << "temp_rate=1\n";
             std::ofstream(options.store + ".lock");
             std::filesystem::permissions(
                 d, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                        std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                        std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
         }},
    };
    for (const FailedRun& c : cases) expect_failed_run(c);
    ::close(socket);
    ::close(unconnected);
    ::close(cut_short);
}

// Half the pictures would have no size, and their touches would never hit.
TEST_F(RunnerTest, SizesFolderThatCannotBeReadWholeIsNeverASuccess) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may mount over the runner's sizes folder";
    const std::string script = one_frame_script(), d = dir();
    // The runner's own sizes folder; a copy of it with one table no one may read; one with a
    // folder among its tables.
    const std::string sizes = DRAVOLIN_DEFAULT_SIZES, locked = d + "/locked", unreadable_table = d + "/sizes",
                      folder_table = d + "/with-folder";
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    std::filesystem::copy(sizes, unreadable_table);
    std::filesystem::permissions(unreadable_table + "/play.txt", std::filesystem::perms::none);
    std::filesystem::copy(sizes, folder_table);
    std::filesystem::create_directory(folder_table + "/zz.txt");
    const FailedRun cases[] = {
        {"its sizes folder cannot be looked at", "--script " + script, d + "/out.txt", 2,
         "cannot read the picture sizes in " + sizes + " (Permission denied)", false,
         with_folder_over(locked, std::filesystem::path(sizes).parent_path().string())},
        {"a table of its sizes folder cannot be read", "--script " + script, d + "/out.txt", 2,
         "dravolincase-headless: cannot read the picture sizes " + sizes + "/play.txt (Permission denied)", false,
         with_folder_over(unreadable_table, sizes)},
        // It opens as a table would, then fails its first read.
        {"a folder among the tables of its sizes folder", "--script " + script, d + "/out.txt", 2,
         "dravolincase-headless: cannot read the picture sizes " + sizes + "/zz.txt (Is a directory)", false,
         with_folder_over(folder_table, sizes)},
    };
    for (const FailedRun& c : cases) expect_failed_run(c);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

// Starts the runner program with these arguments on these descriptors; its process id.
pid_t spawn_runner(const std::vector<std::string>& args, int in, int out) {
    std::vector<char*> argv{const_cast<char*>(DRAVOLIN_HEADLESS_BIN)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0) ::_exit(127);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

int queued_in(int pipe_end) {
    int n = 0;
    return ::ioctl(pipe_end, FIONREAD, &n) == 0 ? n : -1;
}

// True while the process sleeps: the runner sleeps nowhere but where it waits on a descriptor.
bool sleeping(pid_t pid) {
    const std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
    const size_t name_end = stat.rfind(')');
    return name_end != std::string::npos && stat.compare(name_end, 3, ") S") == 0;
}

// What wait_until gives while the process runs, and when it gave up on it.
constexpr int kRunning = -2, kGaveUp = -4;

// Polls until ready() or the process ends; its exit status once it has ended (-1: killed), or
// kRunning while it runs. A runner that spins where it should wait never gets ready(): after a
// minute on the steady clock, far longer than any run here takes, it is killed and the answer
// is kGaveUp, so the test fails rather than hangs.
int wait_until(pid_t pid, const std::function<bool()>& ready) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (ready()) return kRunning;
        if (std::chrono::steady_clock::now() > give_up) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "the runner never got where the test waits for it";
            return kGaveUp;
        }
        ::sched_yield();
    }
}

int exit_status(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -3;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// As a driver that waits for the trace of what it sent hands it out, and as some supervisors
// do (non-blocking): standard input a pipe whose writer sends a few lines, then the rest only
// once the runner has read them and waits. By then their trace is on the runner's output.
TEST_F(RunnerTest, ScriptOnAPipeIsWaitedForAndPlaysWholeWithItsTraceOutBeforeEachWait) {
    const std::string out_file = dir() + "/out.txt";
    for (const int flags : {O_NONBLOCK, 0}) {
        SCOPED_TRACE(flags ? "non-blocking" : "blocking");
        std::filesystem::remove(options.store);
        int in[2];
        ASSERT_EQ(::pipe2(in, flags | O_CLOEXEC), 0);
        const std::string first = "frames 2\nframes 3\ndump\n", rest = "frames 4\ndump\n";
        ASSERT_EQ(::write(in[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
        const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const pid_t pid = spawn_runner({"--store", options.store}, in[0], out);
        ::close(in[0]);
        ::close(out);
        ASSERT_GT(pid, 0);
        int status = wait_until(pid, [&] { return queued_in(in[1]) == 0 && sleeping(pid); });
        if (status == kRunning) {
            const std::string played = slurp(out_file);
            EXPECT_NE(played.find("\n5 node 0 scene \"Loading_Screen\""), std::string::npos)
                << "what was played is not out while the runner waits: " << played.size() << " bytes";
            EXPECT_TRUE(played.ends_with('\n')) << "a trace line is cut";
            EXPECT_EQ(::write(in[1], rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
            ::close(in[1]);
            status = exit_status(pid);
        } else {
            ::close(in[1]);
            if (status != kGaveUp) ADD_FAILURE() << "the runner stopped before the rest of its script came";
        }
        EXPECT_EQ(status, 0);
        const std::string trace = slurp(out_file);
        EXPECT_NE(trace.find("\n9 node 0 scene \"Loading_Screen\""), std::string::npos)
            << "the last line was not played";
        EXPECT_TRUE(one_event_a_line(trace));
    }
}

struct RunEnding {
    const char* name;
    std::function<headless::ScriptReader()> script;
    int status;
    bool trace_written = true;
};

// The script may outlive the trace it was tied to, as it does in the runner program.
TEST_F(RunnerTest, RunUntiesItsScriptFromTheTraceHoweverItEnds) {
    const int folder = ::open(dir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    auto text = [](std::string script) {
        return [script] { return headless::ScriptReader(script, headless::kMaxScriptLine); };
    };
    const RunEnding cases[] = {
        {"at the script's end", text("frames 1\n"), 0},
        {"at a bad line", text("frames 1\nfly\n"), headless::kBadInput},
        {"at a line too long", text(std::string(5000, 'x')), headless::kBadInput},
        {"at a read error", [folder] { return headless::ScriptReader(folder, headless::kMaxScriptLine); },
         headless::kBadInput},
        {"at a trace it cannot write", text("frames 1\n"), headless::kFailed, false},
    };
    for (const RunEnding& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(options.store);
        headless::ScriptReader script = c.script();
        {
            std::ostringstream trace, err;
            std::ostream unwritable(nullptr);
            headless::Runner runner(options, c.trace_written ? static_cast<std::ostream&>(trace) : unwritable);
            ASSERT_TRUE(runner.booted());
            EXPECT_EQ(runner.run(script, err), c.status) << err.str();
        }
        EXPECT_EQ(script.tie(), nullptr);
    }
    ::close(folder);
}

// A trace reader slower than the game: standard output a non-blocking pipe that fills up.
TEST_F(RunnerTest, TraceOnANonBlockingPipeWaitsForItsReaderAndIsWrittenWhole) {
    const std::string demo = std::string(DRAVOLIN_SOURCE_DIR) + "/demo/demo.script";
    const Result whole = run_command("--script " + demo + " --store " + options.store, dir(), dir() + "/whole.txt");
    ASSERT_EQ(whole.status, 0) << whole.err;
    std::filesystem::remove(options.store);

    int out[2];
    ASSERT_EQ(::pipe2(out, O_NONBLOCK | O_CLOEXEC), 0);
    // As small as a pipe may be, so that the trace fills it many times over.
    const int capacity = ::fcntl(out[0], F_SETPIPE_SZ, 4096);
    ASSERT_GT(capacity, 0);
    ASSERT_LT(static_cast<size_t>(capacity), whole.out.size());
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t pid = spawn_runner({"--script", demo, "--store", options.store}, in, out[1]);
    ::close(in);
    ::close(out[1]);
    ASSERT_GT(pid, 0);
    // Read only once the pipe is full and the runner has had to wait on it.
    int status = wait_until(pid, [&] { return queued_in(out[0]) >= capacity && sleeping(pid); });
    ASSERT_NE(::fcntl(out[0], F_SETFL, 0), -1);
    std::string trace;
    char chunk[4096];
    for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;) trace.append(chunk, static_cast<size_t>(n));
    ::close(out[0]);
    if (status == kRunning) status = exit_status(pid);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(trace == whole.out) << "the trace through the pipe is " << trace.size() << " bytes, not "
                                    << whole.out.size();
}

struct RefusedStore {
    const char* name;
    std::function<void()> setup;
    std::string says;        // after "the store PATH "
    std::string store = {};  // empty: the test's own
    std::string shown = {};  // the store as messages and log lines show it; empty: as it is
};

// A run that could not save would lose the player's progress in silence.
TEST_F(RunnerTest, StoreThatCannotBeLockedIsRefused) {
    const RefusedStore cases[] = {
        {"a folder where the lock goes",
         [this] {
             std::ofstream(options.store) << "temp=1\nno_of_hint=9\n";
             std::filesystem::create_directory(options.store + ".lock");
         },
         "cannot be locked (Is a directory)"},
        {"held by another process",
         [this] {
             std::filesystem::remove(options.store + ".lock");
             std::filesystem::remove(options.store);
             boot();  // this process plays on the store and holds it
             run("frames 1");
         },
         "is in use by another process"},
        // No lock can be made there, so no store can be written either.
        {"a store in a missing folder", [] {}, "cannot be locked (No such file or directory)",
         dir() + "/missing/settings.txt"},
        // Opened as a lock it would hang the start.
        {"a FIFO where the lock goes", [this] { ::mkfifo((dir() + "/fifo.txt.lock").c_str(), 0644); },
         "cannot be locked (Not a regular file)", dir() + "/fifo.txt"},
        // A newline would split the message, and the trace's one event a line.
        {"a newline in the store's name", [] {}, "cannot be locked (No such file or directory)",
         dir() + "/missing\nline\x1b/settings.txt", dir() + "/missing\\x0aline\\x1b/settings.txt"},
    };
    for (const RefusedStore& c : cases) {
        SCOPED_TRACE(c.name);
        c.setup();
        const std::string store = c.store.empty() ? options.store : c.store;
        const std::string shown = c.shown.empty() ? store : c.shown;
        const std::string before = slurp(store);
        const Result r = run_program("--store '" + store + "'", "frames 1\nreward\nframes 1\n", dir());
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("the store " + shown + " " + c.says), std::string::npos) << r.err;
        EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;
        EXPECT_EQ(r.out.find("store set"), std::string::npos) << "the refused run writes nothing";
        EXPECT_EQ(count_starting(events_of(r.out), "log settings: cannot lock " + shown + ".lock "),
                  c.says.starts_with("cannot be locked") ? 1u : 0u)
            << r.out;
        EXPECT_TRUE(one_event_a_line(r.out));
        EXPECT_EQ(slurp(store), before);
        EXPECT_FALSE(std::filesystem::exists(dir() + "/missing"));
    }
    EXPECT_EQ(stored("no_of_hint"), 2);
}

// Standard error and the trace on one reader, as a terminal or "2>&1" gives them: a message
// comes after the trace that led to it. A refused start writes its message while the trace's
// log line is still in the trace's buffer; only standard error's tie writes that line first.
TEST_F(RunnerTest, MessageComesAfterTheTraceWrittenBeforeIt) {
    boot();  // this process holds the store, so a second run is refused at its start
    run("frames 1");
    const std::string script = dir() + "/script.txt", both = dir() + "/both.txt";
    std::ofstream(script) << "frames 1\n";
    const std::string cmd = std::string(DRAVOLIN_HEADLESS_BIN) + " --store " + options.store + " --script " + script +
                            " >" + both + " 2>&1";
    const int raw = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) != 0);
    const std::vector<std::string> lines = lines_of(slurp(both));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "dravolincase-headless: the store " + options.store + " is in use by another process");
    const std::string& before = lines[lines.size() - 2];
    const std::string logged =
        "log settings: " + options.store + " is in use by another process; running on defaults, nothing will be saved";
    EXPECT_EQ(before.substr(before.find(' ') + 1), logged);
}

TEST_F(RunnerTest, SecondRunOnOneStoreWritesNothing) {
    const Result first = run_program("--store " + options.store, "frames 1\n", dir());
    const Result second = run_program("--store " + options.store, "frames 1\n", dir());
    ASSERT_EQ(first.status, 0);
    ASSERT_EQ(second.status, 0);
    // Launch writes happen before the first frame: "0 store set KEY VALUE" and "0 store flush".
    auto count_lines = [](const std::string& text, std::string_view prefix) {
        return static_cast<int>(count_starting(lines_of(text), prefix));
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

TEST_F(RunnerTest, DecimalNumbersKeepTheirValue) {
    struct Timed {
        std::string line;
        long frames;
    };
    const Timed cases[] = {{"wait 0.5", 30},    {"wait +1", 60},   {"wait .25", 15}, {"wait 2.", 120},
                           {"wait 5e-1", 30},   {"wait 1E1", 600}, {"wait -0", 0},   {"wait 1e-400", 0},
                           {"wait 0000.5", 30}, {"frames +1", 1}};
    boot_at("HelloWorld");
    long before = 0;
    for (const Timed& c : cases) {
        SCOPED_TRACE(c.line);
        run(c.line);
        const long now = engine::SceneManager::instance().frames();
        EXPECT_EQ(now - before, c.frames);
        before = now;
    }
    mark();
    run("tap +3e2 2.0e+2\ntap 1.5e1 1e-400\nkey +6");
    EXPECT_EQ(count(events_since_mark(), "log x= 300.000000  y = 200.000000"), 1u);
    EXPECT_EQ(count(events_since_mark(), "log x= 15.000000  y = 0.000000"), 1u);
    EXPECT_EQ(count(events_since_mark(), "log You pressed back button"), 1u) << "key +6 is the back key";
}

// What the demo's opening comment promises: case 1 level 1 solved, and back on case 1's level
// selection with level 2 open.
TEST_F(RunnerTest, DemoScriptSolvesCaseOneLevelOne) {
    const std::string demo = std::string(DRAVOLIN_SOURCE_DIR) + "/demo/demo.script";
    const Result r = run_command("--script " + demo + " --store " + options.store, dir(), dir() + "/out.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> events = events_of(r.out);
    // The jail sequence writes level 2 open and flushes it; the level button leads back.
    EXPECT_TRUE(in_order(events, {"scene case1_level1_playarea", "store set case_1_levelno_2 2", "store flush",
                                  "scene case1_levelscreen"}));
    const auto last_scene =
        std::find_if(events.rbegin(), events.rend(), [](const std::string& l) { return l.starts_with("scene "); });
    ASSERT_NE(last_scene, events.rend());
    EXPECT_EQ(*last_scene, "scene case1_levelscreen");
    // On disk for the next start.
    const std::string store = slurp(options.store);
    EXPECT_EQ(count(lines_of(store), "case_1_levelno_2=2"), 1u) << store;
    // The closing dump: the level selection, its level-2 lock parked off screen, level 3's still on its tile.
    EXPECT_EQ(count_starting(events, "node 0 scene \"case1_levelscreen\" "), 1u);
    EXPECT_EQ(count_starting(events, "node 2 sprite \"level_lock.png\" 2000 2000 "), 1u);
    EXPECT_EQ(count_starting(events, "node 2 sprite \"level_lock.png\" 503.016 229.255 "), 1u);
    EXPECT_EQ(count_starting(events, "node 2 sprite \"level_lock.png\" 757.597 528.762 "), 0u)
        << "no lock stands on the level-2 tile";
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
