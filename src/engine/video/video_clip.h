#pragma once
/// A movie file loaded as an asset: its bytes, kept for the video player to decode, and
/// the picture's size, rate and length read from its header.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/core/reflect_marks.h"

namespace eng {

class REFLECTED VideoClip : public Asset {
public:
    /// Reads the header of a movie's bytes; null, with an error naming origin logged, when
    /// they are no movie.
    HIDDEN static std::shared_ptr<VideoClip> Read(const std::vector<std::uint8_t> &bytes,
                                                  const std::string &name, const std::string &origin);

    int width() const { return width_; }
    int height() const { return height_; }
    double frameRate() const { return frame_rate_; }
    /// Seconds.
    double length() const { return length_; }
    HIDDEN const std::shared_ptr<const std::vector<std::uint8_t>> &bytes() const { return bytes_; }
    HIDDEN const std::string &origin() const { return origin_; }

private:
    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
    std::string origin_;
    int width_ = 0;
    int height_ = 0;
    double frame_rate_ = 0;
    double length_ = 0;
};

}  // namespace eng
