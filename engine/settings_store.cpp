#include "engine/settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/trace.h"

namespace engine {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
// A file of nothing but blank lines would otherwise flood the log; the file itself is
// kept aside, so the tail is only counted.
constexpr std::size_t kMaxLoggedRejects = 1000;
constexpr int kMaxDamagedCopies = 10000;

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

std::filesystem::path withSuffix(const std::filesystem::path& file, const std::string& suffix) {
    std::filesystem::path p = file;
    p += suffix;
    return p;
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

int openRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

ssize_t readRetrying(int fd, char* buf, std::size_t size) {
    ssize_t n;
    do {
        n = ::read(fd, buf, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes a rename or create in the folder survive power loss.
bool syncFolder(const std::filesystem::path& folder) {
    int fd = openRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some filesystems cannot sync folders
    int err = errno;
    ::close(fd);
    errno = err;
    return ok;
}

// Tries FILE + suffix + "-1", "-2", ... with place(candidate) until one is free: place fails
// with EEXIST on a taken name and never replaces it. Returns the name used, or nothing with
// errno set.
std::optional<std::filesystem::path> placeAside(const std::filesystem::path& file, const std::string& suffix,
                                                const std::function<bool(const std::filesystem::path&)>& place) {
    for (int n = 1; n <= kMaxDamagedCopies; ++n) {
        std::filesystem::path candidate = withSuffix(file, suffix + "-" + std::to_string(n));
        if (place(candidate)) return candidate;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

const char* asideError() { return errno == EEXIST ? "too many copies kept aside" : std::strerror(errno); }

// Copies the damaged file, byte for byte, to the first free FILE.damaged-N; true once the
// copy is safely on disk.
bool keepAside(int fd, const std::filesystem::path& file) {
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        log("settings: could not keep damaged %s aside (%s)", file.c_str(), std::strerror(errno));
        return false;
    }
    int out = -1;
    auto copy = placeAside(file, ".damaged", [&out](const std::filesystem::path& candidate) {
        // O_EXCL: an earlier copy is never overwritten, even by a racing process.
        out = openRetrying(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        return out >= 0;
    });
    if (!copy) {
        log("settings: could not keep damaged %s aside (%s)", file.c_str(), asideError());
        return false;
    }
    std::vector<char> buf(kReadChunk);
    int err = 0;
    for (;;) {
        ssize_t n = readRetrying(fd, buf.data(), buf.size());
        if (n == 0) break;
        if (n < 0 || !writeAll(out, buf.data(), static_cast<std::size_t>(n))) {
            err = errno;
            break;
        }
    }
    if (err == 0 && ::fsync(out) != 0) err = errno;
    if (::close(out) != 0 && err == 0) err = errno;
    if (err != 0) {
        ::unlink(copy->c_str());
        log("settings: could not keep damaged %s aside (%s)", file.c_str(), std::strerror(err));
        return false;
    }
    syncFolder(folderOf(*copy));
    log("settings: damaged file kept as %s", copy->c_str());
    return true;
}

// Renames an oversized file to the first free FILE.oversized-N: a copy of gigabytes would
// take as long again and as much disk.
bool renameAside(const std::filesystem::path& file, long long size) {
    auto aside = placeAside(file, ".oversized", [&file](const std::filesystem::path& candidate) {
        return ::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0;
    });
    if (!aside) {
        log("settings: %s is %lld bytes, far more than a store holds, and could not be kept aside (%s); "
            "starting empty, the file is kept as it is",
            file.c_str(), size, asideError());
        return false;
    }
    syncFolder(folderOf(file));
    log("settings: %s is %lld bytes, far more than a store holds; kept as %s, starting empty", file.c_str(), size,
        aside->c_str());
    return true;
}

// Temp files are unique to the process and the flush, so two writers never share one.
std::filesystem::path tempFileFor(const std::filesystem::path& file) {
    static std::atomic<unsigned long> counter = 0;
    return withSuffix(file, ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
}

// What flushes that never reached their rename left behind; only the lock holder may remove them.
void removeLeftoverTemps(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    const std::string legacy = name + ".tmp", prefix = legacy + "-";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folderOf(file), ec)) {
        const std::string other = entry.path().filename().string();
        if (other == legacy || other.compare(0, prefix.size(), prefix) == 0) ::unlink(entry.path().c_str());
    }
}

// The advisory locks this process holds, one per lock file, shared by every store instance
// on that file (flock would otherwise refuse a second instance in the same process).
struct HeldLock {
    dev_t dev;
    ino_t ino;
    int fd;
    int users;
    pid_t owner;  // a child after fork is another process: its copies never match
};
std::mutex g_locksMutex;
std::vector<HeldLock> g_locks;

enum class Lock {
    Held,
    Busy,  // another process holds it
    // No lock file can be made where the store is (no folder, or one we may not write): no
    // flush can write the store there either, and each one says so.
    CannotCreate,
    Failed,  // anything else: a folder or a file we may not open in its place, a lock error
};

Lock takeLock(const std::filesystem::path& lockFile, int& index, int& error) {
    index = -1;
    error = 0;
    // Read-only is enough for flock, and works where the lock file belongs to someone else.
    const int fd = openRetrying(lockFile.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        error = errno;
        if (error == ENOENT || error == ENOTDIR) return Lock::CannotCreate;
        struct stat st {};
        const bool there = ::lstat(lockFile.c_str(), &st) == 0;
        return !there && (error == EACCES || error == EROFS) ? Lock::CannotCreate : Lock::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = errno;
        ::close(fd);
        return Lock::Failed;
    }
    std::lock_guard guard(g_locksMutex);
    const pid_t self = ::getpid();
    for (std::size_t i = 0; i < g_locks.size(); ++i) {
        HeldLock& held = g_locks[i];
        if (held.users > 0 && held.owner == self && held.dev == st.st_dev && held.ino == st.st_ino) {
            ++held.users;
            ::close(fd);
            index = static_cast<int>(i);
            return Lock::Held;
        }
    }
    int r;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? Lock::Busy : Lock::Failed;
    }
    const HeldLock held{st.st_dev, st.st_ino, fd, 1, self};
    auto freeSlot = std::find_if(g_locks.begin(), g_locks.end(), [](const HeldLock& l) { return l.users == 0; });
    if (freeSlot == g_locks.end()) freeSlot = g_locks.insert(g_locks.end(), held);
    *freeSlot = held;
    index = static_cast<int>(freeSlot - g_locks.begin());
    return Lock::Held;
}

void dropLock(int index) {
    if (index < 0) return;
    std::lock_guard guard(g_locksMutex);
    HeldLock& held = g_locks[static_cast<std::size_t>(index)];
    // Closing, never LOCK_UN: in a child after fork the lock is the parent's too.
    if (--held.users == 0) ::close(held.fd);
}

constexpr int kMaxLinks = 40;

// Follows symlinks to the file that holds the store, so a flush replaces that file and the
// link stays; mode is that file's, 0 when nothing is there. A dangling link names the file
// the first flush creates.
bool followLinks(std::filesystem::path& file, mode_t& mode, int& error) {
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st {};
        mode = ::lstat(file.c_str(), &st) == 0 ? st.st_mode : 0;
        if (!S_ISLNK(mode)) return true;
        std::error_code ec;
        const std::filesystem::path target = std::filesystem::read_symlink(file, ec);
        if (ec) {
            error = ec.value();
            return false;
        }
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    error = ELOOP;
    return false;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Feeds the file to the loader line by line; false when a read failed part way.
bool readLines(int fd, Loader& loader, const std::filesystem::path& file) {
    std::vector<char> buf(kReadChunk);
    std::string current;
    current.reserve(256);
    bool tooLong = false;
    bool pending = false;  // bytes seen after the last '\n'
    bool first = true;
    std::size_t lineNumber = 0;
    for (;;) {
        ssize_t n = readRetrying(fd, buf.data(), buf.size());
        if (n == 0) break;
        if (n < 0) {
            log("settings: read error in %s (%s), keeping what was read", file.c_str(), std::strerror(errno));
            return false;  // a line cut by the error is not the file's content
        }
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
                if (current.size() + len > SettingsStore::kMaxLineBytes) {
                    tooLong = true;
                    current.clear();
                } else {
                    current.append(p, len);
                }
            }
            if (nl) {
                loader.line(++lineNumber, current, tooLong);
                current.clear();
                tooLong = false;
                pending = false;
                p = nl + 1;
            } else {
                pending = pending || len > 0;
                p = end;
            }
        }
    }
    // A last line without '\n' still counts; a torn one fails the checks above.
    if (pending) loader.line(++lineNumber, current, tooLong);
    return true;
}

void logRejections(Loader& loader) {
    for (const Rejection& r : loader.firstRejections()) {
        log("settings: line %zu rejected (%s)", r.line, describe(r).c_str());
    }
    if (loader.rejectedCount() > kMaxLoggedRejects) {
        log("settings: %zu more rejected lines not listed", loader.rejectedCount() - kMaxLoggedRejects);
    }
}

bool flushFailed(const char* step, const std::filesystem::path& what, int err) {
    log("settings: flush failed (%s %s: %s)", step, what.c_str(), std::strerror(err));
    return false;
}

bool flushRefusedInUse(const std::filesystem::path& file) {
    log("settings: flush refused (%s is in use by another process)", file.c_str());
    return false;
}

// Drops a lock when it leaves scope.
struct LockRelease {
    int index;
    ~LockRelease() { dropLock(index); }
};

}  // namespace

SettingsStore& SettingsStore::shared() {
    static SettingsStore store;
    return store;
}

SettingsStore::~SettingsStore() { dropLock(lock_); }

SettingsStore::State SettingsStore::open(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    // Dropped only after the new one is taken, so reopening the same store never lets it go.
    const LockRelease previous{lock_};
    lock_ = -1;
    lockErrno_ = 0;
    cleanWritePending_ = false;
    path_ = file_ = file;
    values_.clear();
    state_ = State::Loaded;
    if (path_.empty()) return state_;

    mode_t mode = 0;
    if (int err = 0; !followLinks(file_, mode, err)) {
        log("settings: cannot read %s (%s), starting empty; the file is kept as it is", path_.c_str(),
            std::strerror(err));
        return state_ = State::Unreadable;
    }
    // Checked before the lock, so a device at the path never gets a lock file beside it.
    if (mode != 0 && !S_ISREG(mode)) return notAFile();
    if (!takeStoreLock()) return state_;
    return readFile();
}

// Takes the store's lock; false, with the state set and one line logged, when the store
// must not be used.
bool SettingsStore::takeStoreLock() {
    switch (takeLock(lockPath(), lock_, lockErrno_)) {
        case Lock::Busy:
            log("settings: %s is in use by another process; running on defaults, nothing will be saved", file_.c_str());
            state_ = State::InUse;
            return false;
        case Lock::Failed:
            log("settings: cannot lock %s (%s); running on defaults, nothing will be saved", lockPath().c_str(),
                std::strerror(lockErrno_));
            state_ = State::NoLock;
            return false;
        case Lock::CannotCreate:
            // A flush takes the lock once it can be made, and writes nothing before.
            return true;
        case Lock::Held:
            // A leftover from a flush that never reached its rename holds nothing committed.
            removeLeftoverTemps(file_);
            return true;
    }
    return false;
}

SettingsStore::State SettingsStore::notAFile() {
    log("settings: %s is not a regular file, starting empty; it is kept as it is", file_.c_str());
    return state_ = State::NotAFile;
}

std::filesystem::path SettingsStore::lockPath() const { return withSuffix(file_, ".lock"); }

SettingsStore::State SettingsStore::readFile() {
    // O_NONBLOCK so a FIFO swapped in since the check cannot hang the game.
    int fd = openRetrying(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) return state_;
        if (err == ENOTDIR) {
            log("settings: cannot read %s (%s), starting empty", file_.c_str(), std::strerror(err));
            return state_;
        }
        // The file is there: what it holds is the player's, so it is never replaced.
        log("settings: cannot read %s (%s), starting empty; the file is kept as it is", file_.c_str(),
            std::strerror(err));
        return state_ = State::Unreadable;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return notAFile();  // swapped in since the check
    }
    if (static_cast<unsigned long long>(st.st_size) > kMaxFileBytes) {
        ::close(fd);
        if (!renameAside(file_, static_cast<long long>(st.st_size))) state_ = State::Unreadable;
        return state_;
    }
    load(fd);
    ::close(fd);
    return state_;
}

void SettingsStore::load(int fd) {
    Loader loader;
    const bool readWhole = readLines(fd, loader, file_);
    loader.moveValuesInto(values_);
    logRejections(loader);
    if (loader.rejectedCount() == 0 && readWhole) return;
    // Only a file read whole may be written back from what loaded; the copy holds the rest.
    if (keepAside(fd, file_) && readWhole) cleanWritePending_ = true;
}

std::string SettingsStore::lockError() const {
    std::lock_guard lock(mutex_);
    return state_ == State::NoLock ? std::strerror(lockErrno_) : "";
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
    if (path_.empty()) {
        log("settings: flush failed (no file opened)");
        return false;
    }
    switch (state_) {
        case State::Loaded: break;
        case State::InUse: return flushRefusedInUse(file_);
        case State::Unreadable:
            log("settings: flush refused (%s could not be read at start and is kept as it is)", path_.c_str());
            return false;
        case State::NotAFile:
            log("settings: flush failed (%s is not a regular file and is never replaced)", file_.c_str());
            return false;
        case State::NoLock: return flushFailed("lock", lockPath(), lockErrno_);
    }
    if (lock_ < 0) {
        // The lock could not be made at start; the store is never written without it.
        int err = 0;
        const Lock taken = takeLock(lockPath(), lock_, err);
        if (taken == Lock::Busy) return flushRefusedInUse(file_);
        if (taken != Lock::Held) return flushFailed(taken == Lock::CannotCreate ? "create" : "lock", lockPath(), err);
    }
    if (!writeFile()) return false;
    cleanWritePending_ = false;
    return true;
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

    const std::filesystem::path tmp = tempFileFor(file_);
    int fd = openRetrying(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return flushFailed("create", tmp, errno);
    const char* step = nullptr;
    if (!writeAll(fd, text.data(), text.size())) {
        step = "write";
    } else if (::fsync(fd) != 0) {
        step = "fsync";
    }
    int err = errno;
    if (::close(fd) != 0 && !step) {
        step = "close";
        err = errno;
    }
    if (step) {
        ::unlink(tmp.c_str());
        return flushFailed(step, tmp, err);
    }
    // The old file stays whole until this single step replaces it.
    if (::rename(tmp.c_str(), file_.c_str()) != 0) {
        err = errno;
        ::unlink(tmp.c_str());
        return flushFailed("rename", file_, err);
    }
    const std::filesystem::path folder = folderOf(file_);
    if (!syncFolder(folder)) return flushFailed("fsync", folder, errno);
    return true;
}

void SettingsStore::reset() {
    std::lock_guard lock(mutex_);
    values_.clear();
}

}  // namespace engine
