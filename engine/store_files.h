#pragma once
// The file-system steps the settings store is made of: syncs, copies and renames aside that
// never replace an earlier one, temp names, who may read a file (owner, mode, ACL), the
// advisory lock and following symlinks. Each step says what went wrong; the store decides what
// that means and what to log.
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace engine::store_files {

// Makes a rename or create in the folder survive power loss.
bool syncFolder(const std::filesystem::path& folder);

std::filesystem::path withSuffix(const std::filesystem::path& file, const std::string& suffix);
std::filesystem::path folderOf(const std::filesystem::path& file);

// Follows symlinks to the file they name, so that a write replaces that file and the link
// stays; mode is that file's, 0 when nothing is there (a dangling link names the file the
// first write creates). False with error set on a link that cannot be read or a loop.
bool followLinks(std::filesystem::path& file, mode_t& mode, int& error);

// A temp file name beside file, unique to the process and the call, so two writers never
// share one.
std::filesystem::path tempFileFor(const std::filesystem::path& file);
// Why a step of a write beside the store failed: the step ("create", "write", ...), its
// errno and the file it was done to. The errno comes before the path: braces read it first,
// before the path's copy may change it.
struct Failure {
    Failure() = default;
    Failure(const char* failedStep, int errorNumber, std::filesystem::path onFile, std::filesystem::path last = {})
        : step(failedStep), error(errorNumber), file(std::move(onFile)), lastTaken(std::move(last)) {}

    const char* step = nullptr;
    int error = 0;
    std::filesystem::path file;
    // A create that found every name it tried taken (EEXIST): the last of them; file is the first.
    std::filesystem::path lastTaken;
};
// How many taken temp names createTemp passes over before it gives up.
inline constexpr int kMaxTempTries = 100;
// Creates a new temp file beside file with mode, open for writing: exclusively and never
// through a link, so nothing is written through a name planted there; a taken name is
// passed over for the next. The descriptor with its name in tmp, or -1 with why in failed.
int createTemp(const std::filesystem::path& file, mode_t mode, std::filesystem::path& tmp, Failure& failed);
// Who may read a file: its owner, group and permission bits, and its access ACL as the bytes
// of its system.posix_acl_access attribute (empty where it has none or its file system keeps
// none).
struct Access {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    std::string acl;
};
// The access of the regular file at file, never through a link: nothing where no regular file
// stands there. False with why in failed where it cannot be read.
bool readAccess(const std::filesystem::path& file, std::optional<Access>& access, Failure& failed);
// The access of the file open on fd, which file names.
bool readAccess(int fd, const std::filesystem::path& file, Access& access, Failure& failed);
// A temp file beside file (createTemp) that has the access from before a byte is written to
// it, and is owner-only until then: from's owner and group where this process may give them
// (as root; a member of the group may still give it the group), its permission bits (setuid,
// setgid and sticky dropped) and its ACL, or no ACL where from has none, whatever the folder's
// default would give. Where the group cannot be given, nobody may read what from kept from
// them: the new group gets nothing, and others only what both others and from's group had (in
// the mode, its group bits; in the ACL, its group entry under its mask, while named entries
// and the mask stay). With no from, a new file made 0644 as any new file is, the folder's
// default ACL included. The descriptor with its name in tmp, or -1 with why in failed and no
// temp file left behind.
int createTempWithAccessOf(const std::filesystem::path& file, const Access* from, std::filesystem::path& tmp,
                           Failure& failed);
// Removes what writes beside file left when they never reached their rename: only names
// tempFileFor gives. A folder that cannot be read to its end is left as far as it was read.
// Only the lock holder may call it.
void removeLeftoverTemps(const std::filesystem::path& file);

// Looks for the newest copy aside (FILE + suffix + "-N", the highest N first) that holds
// just what fd holds: the copy an earlier start made of this same file. Syncs its folder
// before it answers, since only a copy whose name is on disk can stand for a new one.
std::optional<std::filesystem::path> syncedEarlierCopyAside(int fd, const std::filesystem::path& file,
                                                            const std::string& suffix);
// Copies what fd holds, from its start, to the first free FILE + suffix + "-N", with the
// access (createTempWithAccessOf) of the file fd is open on. The copy is written under a temp name and
// synced before it takes its name, and its folder is synced after, so it is whole or reported
// as failed, and a failed one is removed again; it never replaces an earlier copy. Returns the
// name, or nothing with why in failed (step "link" with EEXIST: every copy name is taken).
std::optional<std::filesystem::path> copyAside(int fd, const std::filesystem::path& file, const std::string& suffix,
                                               Failure& failed);
// Renames file to the first free FILE + suffix + "-N", never replacing one. When the
// folder cannot be synced after, the file is given its name back and the rename fails
// (where that rename fails too, the file stays aside and the rename stands). Returns the name,
// or nothing with why in failed (step "rename" with EEXIST: every name is taken).
std::optional<std::filesystem::path> renameAside(const std::filesystem::path& file, const std::string& suffix,
                                                 Failure& failed);

enum class Lock {
    Held,
    Busy,    // another process holds it
    Failed,  // it cannot be taken: why says what stands in its way
};

struct TakenLock;

// A lock takeLock gave; it is let go when the handle goes (or is assigned another).
class LockHandle {
public:
    LockHandle() = default;
    ~LockHandle() { release(); }
    LockHandle(LockHandle&& other) noexcept : index_(std::exchange(other.index_, -1)) {}
    LockHandle& operator=(LockHandle&& other) noexcept {
        if (this != &other) {
            release();
            index_ = std::exchange(other.index_, -1);
        }
        return *this;
    }
    bool held() const { return index_ >= 0; }

private:
    friend TakenLock takeLock(const std::filesystem::path& lockFile);
    explicit LockHandle(int index) : index_(index) {}
    void release();

    int index_ = -1;  // in this process's table of held locks
};

struct TakenLock {
    Lock outcome = Lock::Failed;
    LockHandle handle;  // held only when outcome is Held
    std::string why;    // Failed: what stands in its way
};

// Takes the advisory lock on lockFile, a regular file of its own, made if missing. Every
// store instance of this process on the same lock file shares it (flock would refuse a
// second one).
TakenLock takeLock(const std::filesystem::path& lockFile);

}  // namespace engine::store_files
