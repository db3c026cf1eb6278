#pragma once
// Reads and writes on descriptors that a signal never cuts short: each call is tried again
// after EINTR.
#include <sys/types.h>

#include <cstddef>

namespace engine::file_io {

int openRetrying(const char* path, int flags, mode_t mode = 0);
ssize_t readRetrying(int fd, char* buf, std::size_t size);
// Writes every byte, however many calls it takes; false with errno set.
bool writeAll(int fd, const char* data, std::size_t size);

}  // namespace engine::file_io
