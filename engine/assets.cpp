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

// The file's bytes, read on its descriptor: a read that fails (a folder opens, then fails its
// first read) is then an error with every standard library. 0, or the failing call's errno.
int readWhole(const std::filesystem::path& file, std::string& text) {
    const int fd = file_io::openRetrying(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno;
    char chunk[4096];
    ssize_t n;
    while ((n = file_io::readRetrying(fd, chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<std::size_t>(n));
    const int err = n < 0 ? errno : 0;
    ::close(fd);
    return err;
}

}  // namespace

AssetCatalog& AssetCatalog::instance() {
    static AssetCatalog catalog;
    return catalog;
}

bool AssetCatalog::loadSizeTable(const std::filesystem::path& file) {
    std::string text;
    if (const int err = readWhole(file, text); err != 0) {
        log("picture sizes: cannot read %s (%s)", printable(file).c_str(), std::strerror(err));
        return false;
    }
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::string name;
        float w = 0, h = 0;
        if (!(fields >> name)) continue;
        if (!(fields >> w >> h) || w < 0 || h < 0) {
            log("picture sizes: line %d rejected", number);
            continue;
        }
        table_[name] = {w, h};
    }
    return true;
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
