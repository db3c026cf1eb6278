#include "engine/store_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/file_io.h"

namespace engine::store_files {

namespace fs = std::filesystem;
using file_io::openRetrying;
using file_io::readRetrying;
using file_io::writeAll;

namespace {

constexpr std::size_t kCopyChunk = 64 * 1024;
constexpr int kMaxCopiesAside = 10000;
constexpr int kMaxLinks = 40;
constexpr std::string_view kTempMark = ".tmp";
constexpr const char* kAclAttribute = "system.posix_acl_access";

fs::path asideName(const fs::path& file, const std::string& suffix, int n) {
    return withSuffix(file, suffix + "-" + std::to_string(n));
}

// Tries FILE + suffix + "-1", "-2", ... with place(candidate) until one is free: place returns
// 0, or the errno of its failing call, EEXIST on a taken name, which it never replaces.
std::optional<fs::path> placeAside(const fs::path& file, const std::string& suffix,
                                   const std::function<int(const fs::path&)>& place, int& error) {
    for (int n = 1; n <= kMaxCopiesAside; ++n) {
        fs::path candidate = asideName(file, suffix, n);
        error = place(candidate);
        if (error == 0) return candidate;
        if (error != EEXIST) break;
    }
    return std::nullopt;
}

int renameNoReplace(const fs::path& from, const fs::path& to) {
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
}

// Gives a finished file a name that must not be taken yet. A hard link cannot replace
// anything; where the file system has none, a rename that refuses to replace.
int linkNoReplace(const fs::path& from, const fs::path& to) {
    if (::link(from.c_str(), to.c_str()) == 0) return 0;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return errno;
    return renameNoReplace(from, to);
}

bool allDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Takes "NAME" + mark + "-" off the front of other; false when other does not start so.
bool dropNamePrefix(std::string_view& other, std::string_view name, std::string_view mark) {
    if (!other.starts_with(name) || !other.substr(name.size()).starts_with(mark) ||
        !other.substr(name.size() + mark.size()).starts_with('-'))
        return false;
    other.remove_prefix(name.size() + mark.size() + 1);
    return true;
}

// The N of "NAME" + suffix + "-N", or 0 for any other name.
int asideNumber(std::string_view other, std::string_view name, std::string_view suffix) {
    if (!dropNamePrefix(other, name, suffix)) return 0;
    // placeAside gives no leading zero and no number past its last: such a name is not ours.
    if (!allDigits(other) || other.starts_with('0') || other.size() > 5) return 0;
    const int n = std::stoi(std::string(other));
    return n <= kMaxCopiesAside ? n : 0;
}

// "NAME.tmp-PID-COUNT", what tempFileFor gives; anything else may be someone else's file.
bool isOurTemp(std::string_view other, std::string_view name) {
    if (!dropNamePrefix(other, name, kTempMark)) return false;
    const auto dash = other.find('-');
    return dash != std::string_view::npos && allDigits(other.substr(0, dash)) && allDigits(other.substr(dash + 1));
}

// Calls fn with the name of each entry of the folder; a read error ends the walk there.
void forEachName(const fs::path& folder, const std::function<void(const std::string& name)>& fn) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        fn(it->path().filename().string());
}

// Fills buf unless the file ends first; the bytes read, or -1.
ssize_t readFull(int fd, std::vector<char>& buf) {
    std::size_t got = 0;
    while (got < buf.size()) {
        const ssize_t n = readRetrying(fd, buf.data() + got, buf.size() - got);
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// True when both hold the same bytes from where they stand to their end.
bool sameBytes(int a, int b) {
    std::vector<char> bufA(kCopyChunk), bufB(kCopyChunk);
    for (;;) {
        const ssize_t n = readFull(a, bufA);
        if (n < 0 || readFull(b, bufB) != n) return false;
        if (n == 0) return true;
        if (std::memcmp(bufA.data(), bufB.data(), static_cast<std::size_t>(n)) != 0) return false;
    }
}

// The ACL attribute as the kernel gives it: a little-endian u32 version, then entries of a
// u16 tag, u16 permissions and u32 id.
constexpr std::uint32_t kAclVersion = 2;
constexpr std::size_t kAclHeaderBytes = 4;
constexpr std::size_t kAclEntryBytes = 8;
constexpr std::uint16_t kAclGroupObj = 0x04;
constexpr std::uint16_t kAclMask = 0x10;
constexpr std::uint16_t kAclOther = 0x20;

std::uint32_t littleEndian(const std::string& bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The ACL for a file whose group could not be kept (createTempWithAccessOf says how). False
// where it does not parse.
bool narrowAcl(std::string& acl) {
    if (acl.size() < kAclHeaderBytes || (acl.size() - kAclHeaderBytes) % kAclEntryBytes != 0 ||
        littleEndian(acl, 0, 4) != kAclVersion)
        return false;
    std::size_t groupAt = 0, otherAt = 0;  // where their permissions stand
    std::uint32_t mask = 07;
    for (std::size_t at = kAclHeaderBytes; at < acl.size(); at += kAclEntryBytes) {
        switch (littleEndian(acl, at, 2)) {
            case kAclGroupObj: groupAt = at + 2; break;
            case kAclOther: otherAt = at + 2; break;
            case kAclMask: mask = littleEndian(acl, at + 2, 2); break;
            default: break;
        }
    }
    if (groupAt == 0 || otherAt == 0) return false;
    const std::uint32_t oldGroup = littleEndian(acl, groupAt, 2) & mask;
    acl[groupAt] = acl[groupAt + 1] = 0;
    // Permissions are the low three bits: the high byte stays 0.
    acl[otherAt] = static_cast<char>(littleEndian(acl, otherAt, 2) & oldGroup & 07);
    acl[otherAt + 1] = 0;
    return true;
}

// The attribute get answers for (as getxattr does: the size for a null buffer), into acl.
template <class Get>
int readAclWith(const Get& get, std::string& acl) {
    for (;;) {
        ssize_t size = get(nullptr, 0);
        if (size > 0) {
            acl.resize(static_cast<std::size_t>(size));
            size = get(acl.data(), acl.size());
        }
        if (size >= 0) {
            acl.resize(static_cast<std::size_t>(size));
            return 0;
        }
        acl.clear();
        if (errno == ENODATA || errno == ENOTSUP) return 0;
        // ERANGE: it grew since it was measured.
        if (errno != ERANGE) return errno;
    }
}

int readAcl(const fs::path& file, std::string& acl) {
    return readAclWith(
        [&file](void* buf, std::size_t size) { return ::lgetxattr(file.c_str(), kAclAttribute, buf, size); }, acl);
}

int readAcl(int fd, std::string& acl) {
    return readAclWith([fd](void* buf, std::size_t size) { return ::fgetxattr(fd, kAclAttribute, buf, size); }, acl);
}

Access accessOf(const struct stat& st) { return {st.st_uid, st.st_gid, st.st_mode, {}}; }

// Gives the file open on fd, named tmp, the access from (createTempWithAccessOf says how).
bool takeAccessOf(int fd, const fs::path& tmp, const Access& from, Failure& failed) {
    struct stat mine {};
    if (::fstat(fd, &mine) != 0) {
        failed = {"fstat", errno, tmp};
        return false;
    }
    bool groupKept = mine.st_gid == from.group;
    if (mine.st_uid != from.owner || !groupKept) {
        groupKept = ::fchown(fd, from.owner, from.group) == 0 || ::fchown(fd, static_cast<uid_t>(-1), from.group) == 0;
    }
    // A file with no ACL of its own has none here either: what the folder's default gave the
    // temp file would let the users it names in. Before the mode, which is then all there is.
    if (from.acl.empty() && ::fremovexattr(fd, kAclAttribute) != 0 && errno != ENODATA && errno != ENOTSUP) {
        failed = {"removexattr", errno, tmp};
        return false;
    }
    mode_t mode = from.mode & 0777;
    if (!groupKept) mode = (mode & 0700) | (mode & (mode >> 3) & 07);
    if (::fchmod(fd, mode) != 0) {
        failed = {"chmod", errno, tmp};
        return false;
    }
    if (from.acl.empty()) return true;
    // After the mode, which would otherwise rewrite its mask; before a byte is written.
    std::string given = from.acl;
    if (!groupKept && !narrowAcl(given)) {
        failed = {"setxattr", EINVAL, tmp};
        return false;
    }
    if (::fsetxattr(fd, kAclAttribute, given.data(), given.size(), 0) != 0) {
        failed = {"setxattr", errno, tmp};
        return false;
    }
    return true;
}

struct HeldLock {
    dev_t dev;
    ino_t ino;
    int fd;
    int users;
    pid_t owner;  // a child after fork is another process: its copies never match
};
std::mutex g_locksMutex;
std::vector<HeldLock> g_locks;

// Anything but a regular file of its own is no lock: a FIFO would hang the open, a link to
// the store would let a second process in, a dangling link would create what it names.
std::string notALock(mode_t mode) {
    if (S_ISDIR(mode)) return std::strerror(EISDIR);
    if (S_ISLNK(mode)) return "Is a symbolic link";
    return "Not a regular file";
}

}  // namespace

bool syncFolder(const fs::path& folder) {
    int fd = openRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some filesystems cannot sync folders
    int err = errno;
    ::close(fd);
    errno = err;
    return ok;
}

fs::path withSuffix(const fs::path& file, const std::string& suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

fs::path folderOf(const fs::path& file) {
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

bool followLinks(fs::path& file, mode_t& mode, int& error) {
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st {};
        mode = ::lstat(file.c_str(), &st) == 0 ? st.st_mode : 0;
        if (!S_ISLNK(mode)) return true;
        std::error_code ec;
        const fs::path target = fs::read_symlink(file, ec);
        if (ec) {
            error = ec.value();
            return false;
        }
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    error = ELOOP;
    return false;
}

fs::path tempFileFor(const fs::path& file) {
    static std::atomic<unsigned long> counter = 0;
    return withSuffix(file,
                      std::string(kTempMark) + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
}

int createTemp(const fs::path& file, mode_t mode, fs::path& tmp, Failure& failed) {
    fs::path first;
    for (int tries = 0; tries < kMaxTempTries; ++tries) {
        tmp = tempFileFor(file);
        if (tries == 0) first = tmp;
        const int fd = openRetrying(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0) return fd;
        if (errno != EEXIST) {
            failed = {"create", errno, tmp};
            return -1;
        }
    }
    failed = {"create", EEXIST, first, tmp};
    return -1;
}

bool readAccess(const fs::path& file, std::optional<Access>& access, Failure& failed) {
    access.reset();
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    access = accessOf(st);
    if (const int err = readAcl(file, access->acl)) {
        failed = {"getxattr", err, file};
        return false;
    }
    return true;
}

bool readAccess(int fd, const fs::path& file, Access& access, Failure& failed) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        failed = {"fstat", errno, file};
        return false;
    }
    access = accessOf(st);
    if (const int err = readAcl(fd, access.acl)) {
        failed = {"getxattr", err, file};
        return false;
    }
    return true;
}

int createTempWithAccessOf(const fs::path& file, const Access* from, fs::path& tmp, Failure& failed) {
    const int fd = createTemp(file, from ? 0600 : 0644, tmp, failed);
    if (fd < 0 || !from) return fd;
    if (!takeAccessOf(fd, tmp, *from, failed)) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return -1;
    }
    return fd;
}

void removeLeftoverTemps(const fs::path& file) {
    const std::string name = file.filename().string();
    const fs::path folder = folderOf(file);
    forEachName(folder, [&](const std::string& other) {
        if (isOurTemp(other, name)) ::unlink((folder / other).c_str());
    });
}

std::optional<fs::path> syncedEarlierCopyAside(int fd, const fs::path& file, const std::string& suffix) {
    struct stat mine {};
    if (::fstat(fd, &mine) != 0) return std::nullopt;
    const std::string name = file.filename().string();
    std::vector<int> numbers;
    forEachName(folderOf(file), [&](const std::string& other) {
        if (const int n = asideNumber(other, name, suffix)) numbers.push_back(n);
    });
    // Newest first; a gap in the numbers (a copy removed by hand) may have put one lower.
    std::sort(numbers.rbegin(), numbers.rend());
    for (const int n : numbers) {
        const fs::path copy = asideName(file, suffix, n);
        struct stat theirs {};
        // Only a regular file of the same size is worth opening.
        if (::lstat(copy.c_str(), &theirs) != 0 || !S_ISREG(theirs.st_mode) || theirs.st_size != mine.st_size) continue;
        const int in = openRetrying(copy.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
        if (in < 0) continue;
        const bool same = ::lseek(fd, 0, SEEK_SET) == 0 && sameBytes(fd, in);
        ::close(in);
        // Trusted only once its name is on disk, as a new copy would be.
        if (same) return syncFolder(folderOf(copy)) ? std::optional(copy) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<fs::path> copyAside(int fd, const fs::path& file, const std::string& suffix, Failure& failed) {
    failed = {};
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        failed = {"lseek", errno, file};
        return std::nullopt;
    }
    Access source;
    if (!readAccess(fd, file, source, failed)) return std::nullopt;
    fs::path tmp;
    const int out = createTempWithAccessOf(file, &source, tmp, failed);
    if (out < 0) return std::nullopt;
    std::vector<char> buf(kCopyChunk);
    while (!failed.step) {
        ssize_t n = readRetrying(fd, buf.data(), buf.size());
        if (n == 0) break;
        if (n < 0) {
            failed = {"read", errno, file};
        } else if (!writeAll(out, buf.data(), static_cast<std::size_t>(n))) {
            failed = {"write", errno, tmp};
        }
    }
    if (!failed.step && ::fsync(out) != 0) failed = {"fsync", errno, tmp};
    if (::close(out) != 0 && !failed.step) failed = {"close", errno, tmp};
    std::optional<fs::path> copy;
    if (!failed.step) {
        int err = 0;
        fs::path candidate;
        copy = placeAside(
            file, suffix,
            [&tmp, &candidate](const fs::path& name) {
                candidate = name;
                return linkNoReplace(tmp, name);
            },
            err);
        if (!copy) failed = {"link", err, candidate};
    }
    // Gone already where the rename gave it its name.
    ::unlink(tmp.c_str());
    // A name not yet on disk may be gone after a power loss, and the file written over with it.
    // A copy that failed is taken away again: the next start could not tell it from a good one.
    if (copy && !syncFolder(folderOf(*copy))) {
        failed = {"fsync", errno, folderOf(*copy)};
        ::unlink(copy->c_str());
        copy.reset();
    }
    return copy;
}

std::optional<fs::path> renameAside(const fs::path& file, const std::string& suffix, Failure& failed) {
    failed = {};
    int err = 0;
    auto aside = placeAside(
        file, suffix, [&file](const fs::path& candidate) { return renameNoReplace(file, candidate); }, err);
    if (!aside) {
        failed = {"rename", err, file};
        return aside;
    }
    // Where the name cannot be given back either, the file stands aside as the log says.
    if (!syncFolder(folderOf(file))) {
        err = errno;
        if (renameNoReplace(*aside, file) == 0) {
            failed = {"fsync", err, folderOf(file)};
            aside.reset();
        }
    }
    return aside;
}

TakenLock takeLock(const fs::path& lockFile) {
    TakenLock taken;
    std::string& why = taken.why;
    struct stat st {};
    if (::lstat(lockFile.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        why = notALock(st.st_mode);
        return taken;
    }
    // Read-only is enough for flock, and works where the lock file belongs to someone else.
    // No link is followed and nothing blocks, whatever was swapped in since the check.
    const int fd =
        openRetrying(lockFile.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        why = errno == ELOOP ? notALock(S_IFLNK) : std::strerror(errno);
        return taken;
    }
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
        ::close(fd);
        return taken;
    }
    if (!S_ISREG(st.st_mode)) {
        why = notALock(st.st_mode);
        ::close(fd);
        return taken;
    }
    std::lock_guard guard(g_locksMutex);
    const pid_t self = ::getpid();
    for (std::size_t i = 0; i < g_locks.size(); ++i) {
        HeldLock& held = g_locks[i];
        if (held.users > 0 && held.owner == self && held.dev == st.st_dev && held.ino == st.st_ino) {
            ++held.users;
            ::close(fd);
            taken.handle = LockHandle(static_cast<int>(i));
            taken.outcome = Lock::Held;
            return taken;
        }
    }
    int r;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            taken.outcome = Lock::Busy;
            return taken;
        }
        why = std::strerror(err);
        return taken;
    }
    const HeldLock held{st.st_dev, st.st_ino, fd, 1, self};
    auto freeSlot = std::find_if(g_locks.begin(), g_locks.end(), [](const HeldLock& l) { return l.users == 0; });
    if (freeSlot == g_locks.end()) freeSlot = g_locks.insert(g_locks.end(), held);
    *freeSlot = held;
    taken.handle = LockHandle(static_cast<int>(freeSlot - g_locks.begin()));
    taken.outcome = Lock::Held;
    return taken;
}

void LockHandle::release() {
    if (index_ < 0) return;
    std::lock_guard guard(g_locksMutex);
    HeldLock& held = g_locks[static_cast<std::size_t>(std::exchange(index_, -1))];
    // Closing, never LOCK_UN: in a child after fork the lock is the parent's too.
    if (--held.users == 0) ::close(held.fd);
}

}  // namespace engine::store_files
