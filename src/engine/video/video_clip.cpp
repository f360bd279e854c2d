/*
 * Checks that movie bytes open and hold a picture, then keeps the bytes with the header's values;
 * the decoder is dropped on return.
 */
#include "engine/video/video_clip.h"

#include "engine/core/log.h"
#include "engine/video/media_decoder.h"

namespace eng {

std::shared_ptr<VideoClip> VideoClip::Read(const std::vector<std::uint8_t> &bytes, const std::string &name,
                                           const std::string &origin) {
    // One copy of the bytes is shared: the decoder gets a second pointer to it, and the clip takes
    // over this one at the end.
    auto kept = std::make_shared<const std::vector<std::uint8_t>>(bytes);
    std::string error;
    auto decoder = MediaDecoder::OpenBytes(kept, origin, &error);
    if (decoder && !decoder->hasVideo()) error = origin + ": no picture in the movie";
    if (!decoder || !decoder->hasVideo()) {
        LogError("VideoClip: " + error);
        return nullptr;
    }
    auto clip = std::make_shared<VideoClip>();
    clip->set_name(name);
    clip->bytes_ = std::move(kept);
    clip->origin_ = origin;
    clip->width_ = decoder->width();
    clip->height_ = decoder->height();
    clip->frame_rate_ = decoder->frameRate();
    clip->length_ = decoder->duration();
    return clip;
}

}  // namespace eng
