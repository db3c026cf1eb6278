#include "engine/assets.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/file_io.h"
#include "engine/log.h"

namespace engine {

namespace {

using Sizes = std::map<std::string, Size, std::less<>>;

// White space as >> skips it in the classic locale, a '\r' before the newline included.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// A table's lines as its bytes come, read as getline and >> read them. A line keeps only what
// >> can reach: its first three words, white space between them as one space. A note after
// '#' and whatever follows the third word are dropped as they come, so however long a line
// runs, it holds no more than its name and two numbers.
class TableLines {
public:
    explicit TableLines(Sizes& into) : into_(into) {}

    void take(const char* bytes, std::size_t size) {
        const char* const end = bytes + size;
        for (const char* p = bytes; p < end; ++p) {
            if (*p == '\n') {
                endLine();
                continue;
            }
            if (dropping_) {
                const auto* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
                if (!nl) return;
                p = nl - 1;
            } else if (*p == '#') {
                dropping_ = true;
            } else if (!blank(*p)) {
                kept_ += *p;
            } else if (!kept_.empty() && kept_.back() != ' ') {
                kept_ += ' ';
                dropping_ = ++words_ == 3;
            }
        }
    }

    // A last line without its newline is a line; one that holds no word adds nothing.
    void finish() {
        if (!kept_.empty()) endLine();
    }

private:
    void endLine() {
        ++number_;
        // One stream for every line: making one a line costs more than reading the line.
        fields_.clear();
        fields_.str(kept_);
        std::string name;
        float w = 0, h = 0;
        if (fields_ >> name) {
            if (!(fields_ >> w >> h) || w < 0 || h < 0)
                log("picture sizes: line %d rejected", number_);
            else
                into_[name] = {w, h};
        }
        kept_.clear();
        words_ = 0;
        dropping_ = false;
    }

    Sizes& into_;
    std::string kept_;
    std::istringstream fields_;
    int words_ = 0;          // words of kept_ that a blank has ended
    bool dropping_ = false;  // in a note, or past the third word, until the newline
    int number_ = 0;
};

}  // namespace

AssetCatalog& AssetCatalog::instance() {
    static AssetCatalog catalog;
    return catalog;
}

// Read on its descriptor: a read that fails (a folder opens, then fails its first read) is then
// an error with every standard library. The table's sizes count only once it has been read whole.
std::error_code AssetCatalog::loadSizeTable(const std::filesystem::path& file) {
    int err = 0;
    Sizes loaded;
    if (const int fd = file_io::openRetrying(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY); fd < 0) {
        err = errno;
    } else {
        TableLines lines(loaded);
        char chunk[16 * 1024];
        ssize_t n;
        while ((n = file_io::readRetrying(fd, chunk, sizeof chunk)) > 0) lines.take(chunk, static_cast<std::size_t>(n));
        if (n < 0)
            err = errno;
        else
            lines.finish();
        ::close(fd);
    }
    if (err != 0) {
        log("picture sizes: cannot read %s (%s)", printable(file).c_str(), std::strerror(err));
        return {err, std::generic_category()};
    }
    // The names this table gives take its sizes; the others keep theirs.
    for (const auto& [name, size] : loaded) table_.insert_or_assign(name, size);
    return {};
}

void AssetCatalog::setSize(std::string_view picture, Size size) { table_[std::string(picture)] = size; }

std::optional<Size> AssetCatalog::sizeOf(std::string_view picture) const {
    if (!folder_.empty()) {
        if (auto size = readPngSize(folder_ / std::string(picture))) return size;
    }
    if (auto it = table_.find(picture); it != table_.end()) return it->second;
    return std::nullopt;
}

void AssetCatalog::clear() {
    table_.clear();
    folder_.clear();
}

std::optional<Size> AssetCatalog::readPngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::array<unsigned char, 24> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i)
        if (head[size_t(i)] != kSignature[i]) return std::nullopt;
    if (head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R') return std::nullopt;
    auto be32 = [&](size_t at) {
        return (std::uint32_t(head[at]) << 24) | (std::uint32_t(head[at + 1]) << 16) |
               (std::uint32_t(head[at + 2]) << 8) | std::uint32_t(head[at + 3]);
    };
    return Size(float(be32(16)), float(be32(20)));
}

}  // namespace engine
