#pragma once
// The runner's script and trace, read and written straight on their descriptors: how a read
// ended (the end, an error) is then known in every build, whatever one standard library's
// streams make of a failed read, and a descriptor that would block (a non-blocking pipe
// whose other side is slow) is waited on rather than taken for an error.
#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace headless {

// The script, a line at a time, never holding more than a chunk and one line.
class ScriptReader {
public:
    enum class Got {
        Line,
        End,
        TooLong,  // a line longer than the limit: the rest, which may be endless, is never read
        Failed,   // a read error; error() says which
    };

    // Reads fd, which stays the caller's.
    ScriptReader(int fd, std::size_t maxLine);
    // A script held in memory.
    ScriptReader(std::string text, std::size_t maxLine);

    // As an input stream's tie: out is flushed before any read that would wait for input, so a
    // driver that waits for the trace of what it sent gets it. A read that need not wait (a
    // regular file, a pipe that holds more) flushes nothing, and the trace keeps its large writes.
    // Returns the stream tied before.
    std::ostream* tie(std::ostream* out) { return std::exchange(tie_, out); }
    std::ostream* tie() const { return tie_; }
    // Makes the first read now, so that a file that cannot be read is known before anything
    // else happens; false with error() set.
    bool readAhead();
    // The next line, without its '\n'; it stays valid until the next call.
    Got next(std::string_view& line);
    int error() const { return error_; }

private:
    bool fill();

    int fd_ = -1;
    std::size_t maxLine_;
    std::ostream* tie_ = nullptr;
    std::string buf_;
    std::size_t start_ = 0;  // the first byte not yet handed out
    std::size_t end_ = 0;    // one past the last byte read
    bool ended_ = false;
    int error_ = 0;
};

// Ties what has a tie (a stream, a ScriptReader) to out for as long as it lives, then gives it
// back the tie it had: a tie must not outlast the stream it names.
template <class Tied>
class TiedFor {
public:
    TiedFor(Tied& tied, std::ostream& out) : tied_(tied), before_(tied.tie(&out)) {}
    ~TiedFor() { tied_.tie(before_); }
    TiedFor(const TiedFor&) = delete;
    TiedFor& operator=(const TiedFor&) = delete;

private:
    Tied& tied_;
    std::ostream* before_;
};

// An output buffer that writes to a descriptor, which stays the caller's. A failed write
// fails the stream (badbit); one that would block waits until the descriptor takes more.
class DescriptorOutBuf : public std::streambuf {
public:
    explicit DescriptorOutBuf(int fd);
    ~DescriptorOutBuf() override;
    DescriptorOutBuf(const DescriptorOutBuf&) = delete;
    DescriptorOutBuf& operator=(const DescriptorOutBuf&) = delete;

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool drain();

    int fd_;
    std::vector<char> buf_;
    bool failed_ = false;  // what was written of the buffer is not known: nothing more is
};

}  // namespace headless
