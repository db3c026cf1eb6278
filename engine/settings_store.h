#pragma once
// The one persistent key-value store of the game: integer values, text file of key=value
// lines. Flush is atomic and durable; a damaged file never crashes and never loses what
// can be read; one process holds a store at a time.
#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/store_files.h"

namespace engine {

class SettingsStore {
public:
    // Longest line the file may hold (without its '\n'); longer lines are rejected on load.
    static constexpr std::size_t kMaxLineBytes = 4096;
    // Leaves room for '=' and "-2147483648", so every key we accept fits on one line.
    static constexpr std::size_t kMaxKeyBytes = kMaxLineBytes - 12;

    // No flush writes a file larger than this, so a larger one is renamed aside unread, and
    // a read stops here whatever size the file system reports.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    enum class State {
        Loaded,      // flushes write the file
        InUse,       // another process holds the store: empty, flushes refused
        Unreadable,  // the file could not be read whole or kept aside: flushes refused
        NotAFile,    // a folder, FIFO or device stands at the path: empty, never replaced
        NoLock,      // the lock could not be taken (nothing read): empty, flushes refused
    };

    SettingsStore() = default;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    static SettingsStore& shared();

    // Points the store at a file and loads it, holding the advisory lock FILE.lock from
    // now on; a symlink is followed, and the file it names is the store. A missing file is
    // an empty store. A damaged file keeps every well-formed entry, logs each rejected line
    // with its number, and is copied whole aside (FILE.damaged-N) before anything overwrites
    // it; an oversized one is renamed aside (FILE.oversized-N). Where the file is held by
    // another process, its lock cannot be taken, it is not a regular file, or it cannot be
    // read whole or kept aside, the store never replaces the file: it runs in memory on what
    // could be read, and each refused flush logs one line. A damaged file that a copy aside
    // already holds is not copied again.
    State open(const std::filesystem::path& file);
    State state() const;
    // Why the lock could not be taken (state NoLock), for the host's own message.
    std::string lockError() const;
    // True from an open that kept a damaged file aside until the next successful flush:
    // until then every start would find the same damage and copy it aside again.
    bool cleanWritePending() const;

    int getIntegerForKey(std::string_view key) const;  // missing key: 0
    bool hasKey(std::string_view key) const;
    void setIntegerForKey(std::string_view key, int value);
    // Writes everything to disk atomically (temp file, fsync, rename, fsync folder).
    bool flush();

    // The flushes since open that failed or were refused after the last one that reached
    // the disk (each writes the whole store, so one that succeeds saves all before it), and
    // why the first of them did not. None: what the game set and flushed is on disk.
    struct Unsaved {
        std::size_t writes = 0;
        std::string firstReason;
    };
    Unsaved unsaved() const;

    // Drops all values in memory (tests); the file is untouched.
    void reset();
    const std::map<std::string, int, std::less<>>& values() const { return values_; }

private:
    bool takeStoreLock();
    State notAFile();
    State cannotRead(const std::filesystem::path& named, int err);
    State keptAsItIs(std::string why);
    State setOversizedAside(long long size);
    std::filesystem::path lockPath() const;
    State readFile();
    void load(int fd);
    bool refuseFlush();
    bool notSaved(const char* outcome, std::string reason);
    bool writeFile();

    std::filesystem::path path_;  // as given
    std::filesystem::path file_;  // what path_ names once symlinks are followed
    State state_ = State::Loaded;
    store_files::LockHandle lock_;
    std::string lockError_;  // why the lock could not be taken
    std::string refusal_;    // Unreadable: why the file is kept as it is
    bool cleanWritePending_ = false;
    Unsaved unsaved_;
    std::map<std::string, int, std::less<>> values_;
    // Flush may come from the host's lifecycle thread while the game thread sets values.
    mutable std::mutex mutex_;
};

}  // namespace engine
