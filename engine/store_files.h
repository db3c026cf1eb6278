#pragma once
// The file-system steps the settings store is made of: reads and writes that retry after a
// signal, syncs, copies and renames aside that never replace an earlier one, temp names,
// the advisory lock and following symlinks. Each step says what went wrong; the store
// decides what that means and what to log.
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine::store_files {

int openRetrying(const char* path, int flags, mode_t mode = 0);
ssize_t readRetrying(int fd, char* buf, std::size_t size);
bool writeAll(int fd, const char* data, std::size_t size);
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
// Removes what writes beside file left when they never reached their rename: only names
// tempFileFor gives. Only the lock holder may call it.
void removeLeftoverTemps(const std::filesystem::path& file);

// Copies what fd holds, from its start, to the first free FILE + suffix + "-N". The copy is
// written under a temp name and synced before it takes its name, so it is whole or absent,
// and it never replaces an earlier copy. Returns the name, or nothing with error set
// (EEXIST: every name is taken).
std::optional<std::filesystem::path> copyAside(int fd, const std::filesystem::path& file, const std::string& suffix,
                                               int& error);
// Renames file to the first free FILE + suffix + "-N", never replacing one.
std::optional<std::filesystem::path> renameAside(const std::filesystem::path& file, const std::string& suffix,
                                                 int& error);

enum class Lock {
    Held,
    Busy,    // another process holds it
    Failed,  // it cannot be taken: why says what stands in its way
};

// Takes the advisory lock on lockFile, a regular file of its own, made if missing. Every
// store instance of this process on the same lock file shares it (flock would refuse a
// second one). index identifies it for dropLock.
Lock takeLock(const std::filesystem::path& lockFile, int& index, std::string& why);
void dropLock(int index);

}  // namespace engine::store_files
