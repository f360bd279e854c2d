#pragma once
/// A downloaded image decoded into readable pixels, as the image cache keeps it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset.h"

class ImageTexture : public eng::Asset {
public:
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  ///< width × height × 4 bytes, rows top first.

    /// The largest side an image may have unless its caller says otherwise.
    static constexpr int kMaxSide = 4096;

    /// Decodes PNG or JPEG bytes; null (with the reason in `error`) when they are not an
    /// image, or one wider or higher than the caller allows: its size is read from its
    /// header first, so a small file that would unpack to a huge picture is never unpacked.
    static std::shared_ptr<ImageTexture> Decode(const std::vector<std::uint8_t> &bytes, std::string *error,
                                                int maxWidth = kMaxSide, int maxHeight = kMaxSide);
};
