/*
 * Copies an asset's bytes into a string, leaving out a leading UTF-8 mark.
 */
#include "engine/assets/asset.h"

namespace eng {

std::string TextAsset::text() const {
    std::size_t start = 0;
    if (bytes_.size() >= 3 && bytes_[0] == 0xEF && bytes_[1] == 0xBB && bytes_[2] == 0xBF) start = 3;
    return std::string(bytes_.begin() + std::ptrdiff_t(start), bytes_.end());
}

}  // namespace eng
