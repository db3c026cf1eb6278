#include "engine/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "engine/file_io.h"
#include "engine/log.h"
#include "engine/store_files.h"
#include "engine/trace.h"

namespace engine {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
// A file of nothing but blank lines would otherwise flood the log; the file itself is
// kept aside, so the tail is only counted.
constexpr std::size_t kMaxLoggedRejects = 1000;

enum class Reject {
    TooLong,
    EmptyLine,
    NoEquals,
    EmptyKey,
    KeyTooLong,
    BadKeyChar,
    NoValue,
    NotNumber,
    OutOfRange,
    Duplicate,
};

struct Rejection {
    std::size_t line;
    Reject why;
    std::size_t laterLine;  // Duplicate only: the line that replaced this one
};

std::string describe(const Rejection& r) {
    switch (r.why) {
        case Reject::TooLong: return "line too long";
        case Reject::EmptyLine: return "empty line";
        case Reject::NoEquals: return "missing '='";
        case Reject::EmptyKey: return "empty key";
        case Reject::KeyTooLong: return "key too long";
        case Reject::BadKeyChar: return "bad character in key";
        case Reject::NoValue: return "missing value";
        case Reject::NotNumber: return "value not a number";
        case Reject::OutOfRange: return "value out of range";
        case Reject::Duplicate: return "duplicate key, replaced by line " + std::to_string(r.laterLine);
    }
    return "unknown";
}

std::optional<Reject> checkKey(std::string_view key) {
    if (key.empty()) return Reject::EmptyKey;
    if (key.size() > SettingsStore::kMaxKeyBytes) return Reject::KeyTooLong;
    for (char c : key) {
        auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass so UTF-8 keys work; the line format only needs these out.
        if (u < 0x20 || u == 0x7f || c == '=') return Reject::BadKeyChar;
    }
    return std::nullopt;
}

std::optional<Reject> parseValue(std::string_view text, int& out) {
    if (text.empty()) return Reject::NoValue;
    const bool negative = text.front() == '-';
    std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty()) return Reject::NotNumber;
    for (char c : digits) {
        if (c < '0' || c > '9') return Reject::NotNumber;
    }
    const std::int64_t limit = negative ? std::int64_t{2147483648} : std::int64_t{2147483647};
    std::int64_t magnitude = 0;
    for (char c : digits) {
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit) return Reject::OutOfRange;
    }
    out = static_cast<int>(negative ? -magnitude : magnitude);
    return std::nullopt;
}

// Collects what a file holds, line by line, without ever holding more than one line.
class Loader {
public:
    void line(std::size_t number, std::string_view text, bool tooLong) {
        if (tooLong) return reject(number, Reject::TooLong);
        if (text.empty()) return reject(number, Reject::EmptyLine);
        const auto eq = text.find('=');
        if (eq == std::string_view::npos) return reject(number, Reject::NoEquals);
        const std::string_view key = text.substr(0, eq);
        if (auto why = checkKey(key)) return reject(number, *why);
        int value = 0;
        if (auto why = parseValue(text.substr(eq + 1), value)) return reject(number, *why);
        auto it = entries_.find(key);
        if (it == entries_.end()) {
            entries_.emplace(std::string(key), Entry{value, number});
            return;
        }
        // The later line is what the last flush meant; the earlier one is reported.
        reject(it->second.line, Reject::Duplicate, number);
        it->second = Entry{value, number};
    }

    std::size_t rejectedCount() const { return rejectedCount_; }

    void moveValuesInto(std::map<std::string, int, std::less<>>& values) {
        for (auto& [key, entry] : entries_) values.emplace(key, entry.value);
        entries_.clear();
    }

    // The first kMaxLoggedRejects rejections in line order.
    std::vector<Rejection> firstRejections() {
        trim();
        return rejections_;
    }

private:
    struct Entry {
        int value;
        std::size_t line;
    };

    void reject(std::size_t number, Reject why, std::size_t laterLine = 0) {
        ++rejectedCount_;
        rejections_.push_back({number, why, laterLine});
        if (rejections_.size() > 2 * kMaxLoggedRejects) trim();
    }

    void trim() {
        std::sort(rejections_.begin(), rejections_.end(),
                  [](const Rejection& a, const Rejection& b) { return a.line < b.line; });
        if (rejections_.size() > kMaxLoggedRejects) rejections_.resize(kMaxLoggedRejects);
    }

    std::map<std::string, Entry, std::less<>> entries_;
    std::vector<Rejection> rejections_;
    std::size_t rejectedCount_ = 0;
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

enum class Read {
    Whole,
    Failed,    // a read error part way
    TooLarge,  // more bytes than a store may hold, whatever the file system reported
};

// Feeds the file to the loader line by line, never reading past the size a store may have;
// error is the read's errno when it failed.
Read readLines(int fd, Loader& loader, int& error) {
    std::vector<char> buf(kReadChunk);
    std::string current;
    current.reserve(256);
    bool tooLong = false;
    bool pending = false;  // bytes seen after the last '\n'
    bool first = true;
    std::size_t lineNumber = 0;
    std::size_t total = 0;
    // A CR before the '\n' is part of a line ending saved elsewhere, so a line may hold one
    // byte more until its end is seen.
    auto deliver = [&] {
        loader.line(++lineNumber, current, tooLong || current.size() > SettingsStore::kMaxLineBytes);
    };
    auto endLine = [&] {
        if (!tooLong && current.ends_with('\r')) current.pop_back();
        deliver();
        current.clear();
        tooLong = false;
    };
    for (;;) {
        ssize_t n = file_io::readRetrying(fd, buf.data(), buf.size());
        if (n == 0) break;
        if (n < 0) {
            error = errno;
            return Read::Failed;  // a line cut by the error is not the file's content
        }
        total += static_cast<std::size_t>(n);
        if (total > SettingsStore::kMaxFileBytes) return Read::TooLarge;
        const char* p = buf.data();
        const char* end = p + n;
        // A text editor may start the file with a byte-order mark; it is not part of the first key.
        if (first && std::string_view(p, static_cast<std::size_t>(n)).substr(0, 3) == kByteOrderMark) p += 3;
        first = false;
        while (p < end) {
            const auto* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            const char* stop = nl ? nl : end;
            const auto len = static_cast<std::size_t>(stop - p);
            if (!tooLong) {
                // Past the limit only the line's end matters, so memory stays bounded.
                if (current.size() + len > SettingsStore::kMaxLineBytes + 1) {
                    tooLong = true;
                    current.clear();
                } else {
                    current.append(p, len);
                }
            }
            if (nl) {
                endLine();
                pending = false;
                p = nl + 1;
            } else {
                pending = pending || len > 0;
                p = end;
            }
        }
    }
    // A last line without '\n' still counts; a torn one fails the checks above, and so does
    // a CR that no '\n' follows.
    if (pending) deliver();
    return Read::Whole;
}

void logRejections(Loader& loader) {
    for (const Rejection& r : loader.firstRejections()) {
        log("settings: line %zu rejected (%s)", r.line, describe(r).c_str());
    }
    if (loader.rejectedCount() > kMaxLoggedRejects) {
        log("settings: %zu more rejected lines not listed", loader.rejectedCount() - kMaxLoggedRejects);
    }
}

std::string failedStep(const store_files::Failure& failed) {
    std::string why = std::string(failed.step) + " " + printable(failed.file);
    if (!failed.lastTaken.empty()) {
        why += " to " + printable(failed.lastTaken.filename()) + ", all " +
               std::to_string(store_files::kMaxTempTries) + " temp names taken";
    }
    return why + ": " + std::strerror(failed.error);
}

// A copy's own name taken is every copy name taken; taken temp names say so themselves.
std::string asideError(const store_files::Failure& failed) {
    return failed.error == EEXIST && failed.lastTaken.empty() ? "too many copies kept aside" : failedStep(failed);
}

}  // namespace

SettingsStore& SettingsStore::shared() {
    static SettingsStore store;
    return store;
}

SettingsStore::State SettingsStore::open(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    // Let go only after the new one is taken, so reopening the same store never lets it go.
    const store_files::LockHandle previous = std::move(lock_);
    lockError_.clear();
    refusal_.clear();
    cleanWritePending_ = false;
    unsaved_ = {};
    path_ = file_ = file;
    values_.clear();
    state_ = State::Loaded;
    if (path_.empty()) return state_;

    mode_t mode = 0;
    if (int err = 0; !store_files::followLinks(file_, mode, err)) return cannotRead(path_, err);
    // Checked before the lock, so a device at the path never gets a lock file beside it.
    if (mode != 0 && !S_ISREG(mode)) return notAFile();
    if (!takeStoreLock()) return state_;
    return readFile();
}

// Takes the store's lock; false, with the state set and one line logged, when the store
// must not be used. Nothing is read or written without it.
bool SettingsStore::takeStoreLock() {
    store_files::TakenLock taken = store_files::takeLock(lockPath());
    lock_ = std::move(taken.handle);
    lockError_ = std::move(taken.why);
    switch (taken.outcome) {
        case store_files::Lock::Busy:
            log("settings: %s is in use by another process; running on defaults, nothing will be saved",
                printable(file_).c_str());
            state_ = State::InUse;
            return false;
        case store_files::Lock::Failed:
            log("settings: cannot lock %s (%s); running on defaults, nothing will be saved",
                printable(lockPath()).c_str(), lockError_.c_str());
            state_ = State::NoLock;
            return false;
        case store_files::Lock::Held:
            // A leftover from a flush that never reached its rename holds nothing committed.
            store_files::removeLeftoverTemps(file_);
            return true;
    }
    return false;
}

SettingsStore::State SettingsStore::notAFile() {
    log("settings: %s is not a regular file, starting empty; it is kept as it is", printable(file_).c_str());
    return state_ = State::NotAFile;
}

SettingsStore::State SettingsStore::cannotRead(const std::filesystem::path& named, int err) {
    log("settings: cannot read %s (%s), starting empty; the file is kept as it is", printable(named).c_str(),
        std::strerror(err));
    return keptAsItIs(printable(path_) + " could not be read at start and is kept as it is");
}

SettingsStore::State SettingsStore::keptAsItIs(std::string why) {
    refusal_ = std::move(why);
    return state_ = State::Unreadable;
}

std::filesystem::path SettingsStore::lockPath() const { return store_files::withSuffix(file_, ".lock"); }

SettingsStore::State SettingsStore::readFile() {
    // O_NONBLOCK so a FIFO swapped in since the check cannot hang the game.
    int fd = file_io::openRetrying(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) return state_;
        // The file is there: what it holds is the player's, so it is never replaced.
        return cannotRead(file_, err);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return cannotRead(file_, err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return notAFile();  // swapped in since the check
    }
    if (static_cast<unsigned long long>(st.st_size) > kMaxFileBytes) {
        ::close(fd);
        return setOversizedAside(static_cast<long long>(st.st_size));
    }
    load(fd);
    ::close(fd);
    return state_;
}

// An oversized file is renamed to the first free FILE.oversized-N: a copy of gigabytes would
// take as long again and as much disk.
SettingsStore::State SettingsStore::setOversizedAside(long long size) {
    store_files::Failure failed;
    if (auto aside = store_files::renameAside(file_, ".oversized", failed)) {
        log("settings: %s is %lld bytes, far more than a store holds; kept as %s, starting empty",
            printable(file_).c_str(), size, printable(*aside).c_str());
        return state_;
    }
    log("settings: %s is %lld bytes, far more than a store holds, and could not be kept aside (%s); "
        "starting empty, the file is kept as it is",
        printable(file_).c_str(), size, asideError(failed).c_str());
    return keptAsItIs(printable(file_) + " is far more than a store holds; it is kept as it is");
}

// Only a file read whole, whose damage (if any) is safely copied aside, is ever written back:
// anything else would overwrite the player's progress with what little was read.
void SettingsStore::load(int fd) {
    Loader loader;
    int readError = 0;
    const Read read = readLines(fd, loader, readError);
    if (read == Read::TooLarge) {
        // The file system reported less than the file holds (a file that never ends).
        log("settings: %s holds more than %zu bytes, far more than a store holds; starting empty, the file is "
            "kept as it is",
            printable(file_).c_str(), kMaxFileBytes);
        keptAsItIs(printable(file_) + " is far more than a store holds; it is kept as it is");
        return;
    }
    loader.moveValuesInto(values_);
    logRejections(loader);
    if (read == Read::Failed) {
        log("settings: read error in %s (%s), keeping what was read; nothing will be saved", printable(file_).c_str(),
            std::strerror(readError));
        keptAsItIs(printable(file_) + " could not be read whole at start and is kept as it is");
        return;
    }
    if (loader.rejectedCount() == 0) return;
    // Where the clean rewrite failed last time, the same damage is found again: copied once.
    if (auto copy = store_files::syncedEarlierCopyAside(fd, file_, ".damaged")) {
        log("settings: damaged file already kept as %s", printable(*copy).c_str());
        cleanWritePending_ = true;
        return;
    }
    store_files::Failure failed;
    if (auto copy = store_files::copyAside(fd, file_, ".damaged", failed)) {
        log("settings: damaged file kept as %s", printable(*copy).c_str());
        cleanWritePending_ = true;
        return;
    }
    log("settings: could not keep damaged %s aside (%s); nothing will be saved, the file is kept as it is",
        printable(file_).c_str(), asideError(failed).c_str());
    keptAsItIs(printable(file_) + " is damaged and could not be copied aside; it is kept as it is");
}

std::string SettingsStore::lockError() const {
    std::lock_guard lock(mutex_);
    return state_ == State::NoLock ? lockError_ : "";
}

bool SettingsStore::cleanWritePending() const {
    std::lock_guard lock(mutex_);
    return cleanWritePending_;
}

SettingsStore::State SettingsStore::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

bool SettingsStore::hasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

int SettingsStore::getIntegerForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void SettingsStore::setIntegerForKey(std::string_view key, int value) {
    std::lock_guard lock(mutex_);
    // A key the file cannot hold would damage the next load, so it never gets in.
    if (auto why = checkKey(key)) {
        log("settings: set ignored (%s)", describe({0, *why, 0}).c_str());
        return;
    }
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
    std::string detail = "set ";
    detail += key;
    detail += ' ';
    detail += std::to_string(value);
    trace().record("store", detail);
}

bool SettingsStore::flush() {
    std::lock_guard lock(mutex_);
    trace().record("store", "flush");
    if (path_.empty()) return notSaved("failed", "no file opened");
    // The one check between a flush and the file: only a store whose lock this process holds,
    // opened without a refusal, is written.
    if (state_ != State::Loaded || !lock_.held()) return refuseFlush();
    if (!writeFile()) return false;
    cleanWritePending_ = false;
    unsaved_ = {};
    return true;
}

SettingsStore::Unsaved SettingsStore::unsaved() const {
    std::lock_guard lock(mutex_);
    return unsaved_;
}

bool SettingsStore::refuseFlush() {
    switch (state_) {
        case State::InUse: return notSaved("refused", printable(file_) + " is in use by another process");
        case State::Unreadable: return notSaved("refused", refusal_);
        case State::NotAFile:
            return notSaved("failed", printable(file_) + " is not a regular file and is never replaced");
        case State::NoLock:
        case State::Loaded: break;
    }
    return notSaved("failed", "lock " + printable(lockPath()) + ": " + lockError_);
}

// Logs why a flush did not reach the disk, and keeps the first reason since the last one that did.
bool SettingsStore::notSaved(const char* outcome, std::string reason) {
    log("settings: flush %s (%s)", outcome, reason.c_str());
    if (unsaved_.writes++ == 0) unsaved_.firstReason = std::move(reason);
    return false;
}

// The file's new contents in one step: temp file, fsync, rename over the store, fsync folder.
bool SettingsStore::writeFile() {
    std::string text;
    for (const auto& [key, value] : values_) {
        text += key;
        text += '=';
        text += std::to_string(value);
        text += '\n';
    }
    // The next start would set such a file aside and begin from defaults.
    if (text.size() > kMaxFileBytes) {
        return notSaved("failed", printable(file_) + " would be " + std::to_string(text.size()) +
                                      " bytes, more than a store may hold");
    }

    // A save keeps who may read the file and who owns it; a new store is made as any file is.
    std::optional<store_files::Access> old;
    store_files::Failure failed;
    if (!store_files::readAccess(file_, old, failed)) return notSaved("failed", failedStep(failed));
    std::filesystem::path tmp;
    const int fd = store_files::createTempWithAccessOf(file_, old ? &*old : nullptr, tmp, failed);
    if (fd < 0) return notSaved("failed", failedStep(failed));
    if (!file_io::writeAll(fd, text.data(), text.size())) failed = {"write", errno, tmp};
    if (!failed.step && ::fsync(fd) != 0) failed = {"fsync", errno, tmp};
    if (::close(fd) != 0 && !failed.step) failed = {"close", errno, tmp};
    if (failed.step) {
        ::unlink(tmp.c_str());
        return notSaved("failed", failedStep(failed));
    }
    // The old file stays whole until this single step replaces it.
    if (::rename(tmp.c_str(), file_.c_str()) != 0) {
        failed = {"rename", errno, file_};
        ::unlink(tmp.c_str());
        return notSaved("failed", failedStep(failed));
    }
    const std::filesystem::path folder = store_files::folderOf(file_);
    if (!store_files::syncFolder(folder)) return notSaved("failed", failedStep({"fsync", errno, folder}));
    return true;
}

void SettingsStore::reset() {
    std::lock_guard lock(mutex_);
    values_.clear();
}

}  // namespace engine
