#include "hosts/headless/runner.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include "app/AppDelegate.h"
#include "app/globals.h"
#include "app/screen_registry.h"
#include "engine/engine.h"
#include "engine/scene_dump.h"

namespace headless {

namespace fs = std::filesystem;

namespace {

using Words = std::vector<std::string_view>;

Words split(std::string_view line) {
    Words words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        if (j > i) words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

// Plain decimal text, all of it: an optional sign, digits with an optional point (one digit at
// least), an optional exponent. No hexadecimal, no inf or nan, nothing after a NUL.
bool plain_decimal(std::string_view s) {
    size_t i = 0;
    auto sign = [&] {
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    };
    auto digits = [&] {
        const size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i - from;
    };
    sign();
    size_t mantissa = digits();
    if (i < s.size() && s[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        sign();
        if (digits() == 0) return false;
    }
    return i == s.size();
}

// Read by strtod, which every standard library has (not so from_chars for a double): too small
// for a double rounds to zero, too large is refused.
bool to_double(std::string_view s, double& v) {
    if (!plain_decimal(s)) return false;
    // Nothing here calls setlocale, so strtod reads the C locale's '.' as the decimal point.
    v = std::strtod(std::string(s).c_str(), nullptr);
    return std::isfinite(v);
}

bool to_long(std::string_view s, long& v) {
    // The sign a decimal number may carry: from_chars reads a '-' but no '+'.
    if (s.starts_with('+') && !s.substr(1).starts_with('-')) s.remove_prefix(1);
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

constexpr const char* kTooMuchTime = " asks for more than a day of game time";

using engine::printable;

// How much of a script word an error message shows: lines may be long, messages are not.
constexpr std::size_t kWordShown = 40;

// The temporary folder, looked up as temp_directory_path does but kept in hand, so that a
// failure can name it. An empty variable is passed over: it would put the folder in the root.
std::string temp_folder() {
    for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return "/tmp";
}

// Returns an error message, or an empty one when the sizes are in place.
std::string load_sizes(const Options& options) {
    auto& catalog = engine::AssetCatalog::instance();
    catalog.clear();
    auto load = [&catalog](const fs::path& table) -> std::string {
        if (const std::error_code ec = catalog.loadSizeTable(table))
            return "cannot read the picture sizes " + printable(table) + " (" + ec.message() + ")";
        return {};
    };
    if (!options.assets.empty()) {
        std::error_code ec;
        if (!fs::is_directory(options.assets, ec)) return "no asset folder " + printable(options.assets);
        catalog.setAssetFolder(options.assets);
        return {};
    }
    if (!options.sizes.empty()) return load(options.sizes);
    std::vector<fs::path> tables;
    std::error_code ec;
    // The increment that reports an error: a folder read failing part way would otherwise throw.
    for (fs::directory_iterator it(DRAVOLIN_DEFAULT_SIZES, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".txt") tables.push_back(it->path());
    // Half the tables would play with pictures of no size; a missing folder was never an error.
    if (ec && ec != std::errc::no_such_file_or_directory)
        return "cannot read the picture sizes in " + printable(DRAVOLIN_DEFAULT_SIZES) + " (" + ec.message() + ")";
    std::sort(tables.begin(), tables.end());
    for (const auto& table : tables)
        if (std::string error = load(table); !error.empty()) return error;
    return {};
}

// The host calls its native methods from a thread of its own.
template <class Fn>
void from_host_thread(Fn fn) {
    std::thread host(fn);
    host.join();
}

// What a command is given: the runner, the line's words (the command first) and where a bad
// line's message goes.
struct Call {
    Runner& runner;
    const Words& words;
    std::string& error;
};

bool number(const Call& call, size_t i, double& v) {
    if (to_double(call.words[i], v)) return true;
    call.error = "not a number: " + printable(call.words[i], kWordShown);
    return false;
}

// Read as the float a touch carries, which overflows long before a double does.
bool coordinate(const Call& call, size_t i, float& v) {
    double d = 0;
    if (!number(call, i, d)) return false;
    v = static_cast<float>(d);
    if (std::isfinite(v)) return true;
    call.error = "not a finite coordinate: " + printable(call.words[i], kWordShown);
    return false;
}

// Rounded up to whole frames; the small slack keeps "wait 1" at exactly 60 frames.
long frames_for(double seconds) {
    const double dt = engine::SceneManager::instance().getAnimationInterval();
    return static_cast<long>(std::ceil(seconds / dt - 1e-6));
}

void frames_command(const Call& call) {
    long n = 0;
    if (!to_long(call.words[1], n) || n < 0) {
        call.error = "frames wants a whole number of frames, got " + printable(call.words[1], kWordShown);
        return;
    }
    if (n > frames_for(kMaxGameSeconds)) {
        call.error = std::string("frames") + kTooMuchTime;
        return;
    }
    call.runner.frames(n);
}

void wait_command(const Call& call) {
    double seconds = 0;
    if (!number(call, 1, seconds)) return;
    if (seconds < 0) {
        call.error = "wait wants seconds >= 0";
        return;
    }
    if (seconds > kMaxGameSeconds) {
        call.error = std::string("wait") + kTooMuchTime;
        return;
    }
    call.runner.frames(frames_for(seconds));
}

// One touch at the point the two words give, in each phase in turn.
void touch_command(const Call& call, std::initializer_list<engine::TouchPhase> phases) {
    float x = 0, y = 0;
    if (!coordinate(call, 1, x) || !coordinate(call, 2, y)) return;
    for (const engine::TouchPhase phase : phases) call.runner.touch(phase, x, y);
}

void key_command(const Call& call) {
    long code = 0;
    if (!to_long(call.words[1], code) || code < INT_MIN || code > INT_MAX) {
        call.error = "key wants a key code from " + std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX) +
                     ", got " + printable(call.words[1], kWordShown);
        return;
    }
    engine::Platform::keyReleased(static_cast<int>(code));
}

void host_scale_command(const Call& call) {
    double scale = 0;
    if (!number(call, 1, scale)) return;
    engine::JavaBridge::inProcessHost().setScale(static_cast<float>(scale));
}

void goto_command(const Call& call) {
    engine::Scene* scene = app::create_scene(call.words[1]);
    if (!scene) {
        call.error = "no screen class " + printable(call.words[1], kWordShown);
        return;
    }
    engine::SceneManager::instance().replaceScene(scene);
}

// A script command: its name, how many words follow it, what it does.
struct Command {
    std::string_view name;
    size_t args;
    void (*run)(const Call& call);  // a bad line leaves its message in call.error
};

using engine::TouchPhase;

constexpr Command kCommands[] = {
    // Game time.
    {"frames", 1, frames_command},
    {"wait", 1, wait_command},
    // Touches and keys.
    {"tap", 2,
     [](const Call& c) {
         touch_command(c, {TouchPhase::Began, TouchPhase::Ended});
     }},
    {"down", 2, [](const Call& c) { touch_command(c, {TouchPhase::Began}); }},
    {"move", 2, [](const Call& c) { touch_command(c, {TouchPhase::Moved}); }},
    {"up", 2, [](const Call& c) { touch_command(c, {TouchPhase::Ended}); }},
    {"key", 1, key_command},
    {"back", 0, [](const Call&) { engine::Platform::keyReleased(engine::kKeyBack); }},
    // The host.
    {"reward", 0, [](const Call&) { from_host_thread([] { app::callCppMethod(); }); }},
    {"resume", 0, [](const Call&) { from_host_thread([] { app::TimerStart(); }); }},
    {"host-scale", 1, host_scale_command},
    {"host-missing", 1, [](const Call& c) { engine::JavaBridge::inProcessHost().setMissing(c.words[1]); }},
    {"background", 0, [](const Call&) { engine::Platform::pause(); }},
    {"foreground", 0, [](const Call&) { engine::Platform::resume(); }},
    // Screens.
    {"goto", 1, goto_command},
    {"dump", 0, [](const Call& c) { c.runner.dump(); }},
};

}  // namespace

bool parse_options(int argc, char** argv, Options& options, std::string& script, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            into = argv[++i];
            // As an unset variable gives it: it would quietly mean the default.
            if (into.empty()) {
                error = std::string(arg) + " needs a value, not an empty one";
                return false;
            }
            return true;
        };
        std::string v;
        if (arg == "--script") {
            if (!value(script)) return false;
        } else if (arg == "--store") {
            if (!value(options.store)) return false;
        } else if (arg == "--sizes") {
            if (!value(options.sizes)) return false;
        } else if (arg == "--assets") {
            if (!value(options.assets)) return false;
        } else if (arg == "--start") {
            if (!value(options.start)) return false;
        } else if (arg == "--window") {
            if (!value(v)) return false;
            int w = 0, h = 0;
            char x = 0;
            std::istringstream in(v);
            if (!(in >> w >> x >> h) || x != 'x' || w <= 0 || h <= 0 || !in.eof()) {
                error = "--window wants WxH, got " + printable(v);
                return false;
            }
            options.width = w;
            options.height = h;
        } else {
            error = "unknown option " + printable(arg);
            return false;
        }
    }
    return true;
}

Runner::Runner(const Options& options, std::ostream& out) : out_(out) {
    auto& trace = engine::trace();
    trace.clear();
    trace.setSink([this](const std::string& line) { out_ << line << '\n'; });
    // Every log line is already in the trace; standard error stays for the runner's own errors.
    engine::setLogToStderr(false);
    engine::JavaBridge::inProcessHost().reset();
    app::reset_globals();

    auto fail = [this](int status, std::string message) {
        error_status_ = status;
        error_ = std::move(message);
    };
    // Checked before anything is touched, as every option is.
    if (!options.start.empty() && !app::has_screen(options.start)) {
        fail(kBadInput, "no screen class " + printable(options.start));
        return;
    }
    store_path_ = options.store;
    if (store_path_.empty()) {
        const std::string folder = temp_folder();
        std::string pattern = folder + "/dravolincase-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            const int err = errno;
            // Playing on would save nowhere.
            fail(kFailed,
                 "cannot make a folder for the store in " + printable(folder) + " (" + std::strerror(err) + ")");
            return;
        }
        temp_dir_ = pattern;
        store_path_ = (fs::path(temp_dir_) / "settings.txt").string();
    }
    // Checked before the store is touched, so a mistyped option writes nothing.
    if (std::string error = load_sizes(options); !error.empty()) {
        fail(kBadInput, error);
        return;
    }
    auto& store = engine::SettingsStore::shared();
    // Playing on would lose every save in silence.
    switch (store.open(store_path_)) {
        case engine::SettingsStore::State::InUse:
            fail(kFailed, "the store " + printable(store_path_) + " is in use by another process");
            return;
        case engine::SettingsStore::State::NoLock:
            fail(kFailed, "the store " + printable(store_path_) + " cannot be locked (" + store.lockError() + ")");
            return;
        default: break;
    }

    app::start_hook(nullptr);
    engine::Platform::surfaceCreated(options.width, options.height);
    booted_ = true;
    if (!options.start.empty()) {
        engine::SceneManager::instance().replaceScene(app::create_scene(options.start));
        engine::SceneManager::instance().applyPendingScene();
    }
}

Runner::~Runner() {
    engine::Platform::resetForTests();
    delete engine::Application::getInstance();
    engine::AutoreleasePool::instance().drain();
    engine::trace().setSink(nullptr);
    engine::setLogToStderr(true);
    app::reset_globals();
    if (!temp_dir_.empty()) {
        std::error_code ec;
        fs::remove_all(temp_dir_, ec);
    }
}

void Runner::touch(engine::TouchPhase phase, float x, float y) {
    const engine::Size frame = engine::SceneManager::instance().getFrameSize();
    const engine::Size design = engine::SceneManager::instance().getWinSize();
    const float px = x * frame.width / design.width;
    const float py = frame.height - y * frame.height / design.height;
    engine::Platform::touch(phase, px, py);
}

void Runner::frames(long count) {
    for (long i = 0; i < count; ++i) engine::Platform::frame();
}

void Runner::dump() { out_ << engine::dumpRunningScene(); }

bool Runner::execute(std::string_view line, std::string& error) {
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const Words words = split(line);
    if (words.empty()) return true;
    const std::string_view cmd = words[0];
    const auto command =
        std::find_if(std::begin(kCommands), std::end(kCommands), [cmd](const Command& c) { return c.name == cmd; });
    if (command == std::end(kCommands)) {
        error = "unknown command " + printable(cmd, kWordShown);
        return false;
    }
    const size_t n = command->args;
    if (words.size() - 1 != n) {
        error = std::string(cmd) + " takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s");
        return false;
    }
    std::string message;
    command->run({*this, words, message});
    if (message.empty()) return true;
    error = std::move(message);
    return false;
}

int Runner::run(ScriptReader& script, std::ostream& err) {
    auto fail = [&](int status, const std::string& message) {
        out_.flush();
        err << message << '\n';
        return status;
    };
    // The trace of every line played is out before the runner waits for the next one.
    const TiedFor tied(script, out_);
    long number = 0;
    for (;;) {
        std::string_view line;
        const ScriptReader::Got got = script.next(line);
        if (got == ScriptReader::Got::End) break;
        if (got == ScriptReader::Got::Failed) {
            return fail(kBadInput, "cannot read the script after line " + std::to_string(number) + " (" +
                                       std::strerror(script.error()) + ")");
        }
        if (got == ScriptReader::Got::TooLong) {
            return fail(kBadInput, "line " + std::to_string(number + 1) + ": longer than " +
                                       std::to_string(kMaxScriptLine) + " bytes");
        }
        ++number;
        std::string error;
        if (!execute(line, error)) return fail(kBadInput, "line " + std::to_string(number) + ": " + error);
        if (!out_) return fail(kFailed, "cannot write the trace");
    }
    out_.flush();
    if (!out_) return fail(kFailed, "cannot write the trace");
    // The game plays on when a save fails; a script that checks the status must not take
    // such a run as saved.
    if (const auto unsaved = engine::SettingsStore::shared().unsaved(); unsaved.writes > 0) {
        const std::string writes =
            unsaved.writes == 1 ? "write (" : std::to_string(unsaved.writes) + " writes (first: ";
        return fail(kFailed, "the store " + printable(store_path_) + " did not save the run's last " + writes +
                                 unsaved.firstReason + ")");
    }
    return 0;
}

}  // namespace headless
