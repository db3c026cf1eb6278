#pragma once
// Answers the size of a picture: from PNG headers in an asset folder or from a size table
// ("name width height" a line).
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/geometry.h"

namespace engine {

class AssetCatalog {
public:
    static AssetCatalog& instance();

    // Reads the table as its bytes come; bad lines are logged and skipped. When it cannot be
    // read, logs why and returns the error (its errno), the sizes left as they were.
    [[nodiscard]] std::error_code loadSizeTable(const std::filesystem::path& file);
    void setAssetFolder(const std::filesystem::path& folder) { folder_ = folder; }
    void setSize(std::string_view picture, Size size);
    std::optional<Size> sizeOf(std::string_view picture) const;
    void clear();

    // Width and height from a PNG file's IHDR chunk.
    static std::optional<Size> readPngSize(const std::filesystem::path& file);

private:
    std::map<std::string, Size, std::less<>> table_;
    std::filesystem::path folder_;
};

}  // namespace engine
