#include "hosts/headless/descriptor_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace headless {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// Waits until fd is ready for events, or has hung up or failed (the next call says which).
bool waitFor(int fd, short events) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int r = ::poll(&p, 1, -1);
        if (r > 0) {
            if (p.revents & POLLNVAL) {
                errno = EBADF;
                return false;
            }
            return true;
        }
        if (r < 0 && errno != EINTR) return false;
    }
}

bool wouldBlock(int err) { return err == EAGAIN || err == EWOULDBLOCK; }

// True when a read of fd would not wait: it has input, its end or an error to report.
bool readyNow(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

// Calls beforeWait each time the read is about to wait for input.
template <class BeforeWait>
ssize_t readWaiting(int fd, char* buf, std::size_t size, BeforeWait beforeWait) {
    if (!readyNow(fd)) beforeWait();
    for (;;) {
        const ssize_t n = ::read(fd, buf, size);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        if (!wouldBlock(errno)) return -1;
        beforeWait();
        if (!waitFor(fd, POLLIN)) return -1;
    }
}

bool writeWaiting(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n >= 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
            continue;
        }
        if (errno == EINTR) continue;
        if (!wouldBlock(errno) || !waitFor(fd, POLLOUT)) return false;
    }
    return true;
}

}  // namespace

// Room for a chunk beside the longest line that may be waiting for its end.
ScriptReader::ScriptReader(int fd, std::size_t maxLine)
    : fd_(fd), maxLine_(maxLine), buf_(maxLine + 1 + kChunk, '\0') {}

ScriptReader::ScriptReader(std::string text, std::size_t maxLine)
    : maxLine_(maxLine), buf_(std::move(text)), end_(buf_.size()), ended_(true) {}

bool ScriptReader::readAhead() { return ended_ || fill() || error_ == 0; }

// Reads more after what is buffered; false at the end (ended_) or on an error (error_).
bool ScriptReader::fill() {
    if (start_ > 0) {
        std::memmove(buf_.data(), buf_.data() + start_, end_ - start_);
        end_ -= start_;
        start_ = 0;
    }
    const ssize_t n = readWaiting(fd_, buf_.data() + end_, buf_.size() - end_, [this] {
        if (tie_) tie_->flush();
    });
    if (n < 0) {
        error_ = errno;
        return false;
    }
    if (n == 0) {
        ended_ = true;
        return false;
    }
    end_ += static_cast<std::size_t>(n);
    return true;
}

ScriptReader::Got ScriptReader::next(std::string_view& line) {
    for (;;) {
        const char* begin = buf_.data() + start_;
        const std::size_t held = end_ - start_;
        if (const auto* nl = static_cast<const char*>(std::memchr(begin, '\n', held))) {
            const auto length = static_cast<std::size_t>(nl - begin);
            if (length > maxLine_) return Got::TooLong;
            line = std::string_view(begin, length);
            start_ += length + 1;
            return Got::Line;
        }
        if (held > maxLine_) return Got::TooLong;
        if (ended_) {
            if (held == 0) return Got::End;
            // A last line without its '\n'.
            line = std::string_view(begin, held);
            start_ = end_;
            return Got::Line;
        }
        // A line cut by the error is not the script's.
        if (error_ != 0 || (!fill() && error_ != 0)) return Got::Failed;
    }
}

DescriptorOutBuf::DescriptorOutBuf(int fd) : fd_(fd), buf_(kChunk) { setp(buf_.data(), buf_.data() + buf_.size()); }

// What the stream still holds when it goes; whether it could be written no longer matters.
DescriptorOutBuf::~DescriptorOutBuf() { drain(); }

bool DescriptorOutBuf::drain() {
    const auto size = static_cast<std::size_t>(pptr() - pbase());
    if (failed_ || (size > 0 && !writeWaiting(fd_, pbase(), size))) {
        failed_ = true;
        return false;
    }
    setp(buf_.data(), buf_.data() + buf_.size());
    return true;
}

DescriptorOutBuf::int_type DescriptorOutBuf::overflow(int_type c) {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int DescriptorOutBuf::sync() { return drain() ? 0 : -1; }

}  // namespace headless
