/*
 * Turns a decoder into a movie with a clock. Opening scans the whole file through Finish and shows
 * the first picture, so a stream that is handed out has its sound clips and frame count ready.
 * Afterwards Seek sets the clock from a picture, while Advance moves the clock and decodes
 * pictures until they catch up.
 */
#include "engine/video/movie_stream.h"

#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/render/texture.h"

namespace eng {

std::shared_ptr<Texture2D> PictureTexture::Get(const VideoFrame &frame, int version,
                                               const std::string &name) {
    // The version alone decides, not the pixels or the name. An empty frame is remembered too:
    // null is returned until the version changes.
    if (version == version_) return texture_;
    version_ = version;
    texture_ = nullptr;
    if (frame.empty()) return nullptr;
    Image image;
    image.width = frame.width;
    image.height = frame.height;
    image.rgba = frame.rgba;
    texture_ = Texture2D::FromImage(std::move(image), name);
    // A picture stretched over a screen is sampled up to its edges: wrapping would blend
    // its bottom rows into its top ones.
    texture_->wrapMode(TextureWrapMode::Clamp);
    return texture_;
}

MovieStream::MovieStream(std::unique_ptr<MediaDecoder> decoder) : decoder_(std::move(decoder)) {}

std::unique_ptr<MovieStream> MovieStream::OpenFile(const std::string &path, std::string *error) {
    auto decoder = MediaDecoder::OpenFile(path, error);
    if (!decoder) return nullptr;
    std::unique_ptr<MovieStream> stream(new MovieStream(std::move(decoder)));
    if (!stream->Finish(error)) return nullptr;
    return stream;
}

std::unique_ptr<MovieStream> MovieStream::OpenBytes(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                                    const std::string &origin, std::string *error) {
    auto decoder = MediaDecoder::OpenBytes(std::move(bytes), origin, error);
    if (!decoder) return nullptr;
    std::unique_ptr<MovieStream> stream(new MovieStream(std::move(decoder)));
    if (!stream->Finish(error)) return nullptr;
    return stream;
}

bool MovieStream::Finish(std::string *error) {
    if (!decoder_->hasVideo()) {
        if (error) *error = decoder_->origin() + ": no picture in the movie";
        return false;
    }
    if (!decoder_->Scan(error)) return false;
    int index = 0;
    for (const PcmSound &sound : decoder_->audioTracks()) {
        std::string name = "track " + std::to_string(index++);
        // A track without samples keeps its place as null, so indices still match the file's track
        // order.
        tracks_.push_back(sound.samples.empty() ? nullptr
                                                : std::make_shared<AudioClip>(
                                                      name, sound.channels, sound.frequency, sound.samples));
    }
    if (!Seek(0)) {
        if (error) *error = decoder_->origin() + ": the first picture cannot be decoded";
        return false;
    }
    return true;
}

double MovieStream::length() const { return frameRate() > 0 ? frameCount() / frameRate() : 0; }

std::shared_ptr<AudioClip> MovieStream::audioTrack(int index) const {
    if (index < 0 || index >= int(tracks_.size())) return nullptr;
    return tracks_[std::size_t(index)];
}

std::string MovieStream::SubtitleNow(int channel) const {
    const auto &channels = decoder_->subtitleChannels();
    if (channel < 0 || channel >= int(channels.size())) return {};
    // The end is exclusive: with cues at 1 to 2 s and 2 to 3 s, a clock of 2.0 shows the second.
    // Where cues overlap, the first in the list wins.
    for (const SubtitleCue &cue : channels[std::size_t(channel)])
        if (clock_ >= cue.start && clock_ < cue.end) return cue.text;
    return {};
}

bool MovieStream::Seek(int frameNumber) {
    if (frameNumber < 0) frameNumber = 0;
    if (frameNumber >= frameCount()) frameNumber = frameCount() - 1;
    if (!decoder_->SeekFrame(frameNumber)) return false;
    int number = -1;
    if (!decoder_->NextFrame(frame_, number)) return false;
    // Taken from the decoded picture, not from the request, since the decoder may land on a later
    // one. At 25 frames per second picture 50 puts the clock at 2.0 s.
    frame_number_ = number;
    clock_ = frameRate() > 0 ? number / frameRate() : 0;
    return true;
}

// A step that is zero, negative or not finite leaves the clock alone. False also comes when the
// next picture cannot be decoded, and at once when the frame rate is 0, because length() is then
// 0.
bool MovieStream::Advance(double seconds) {
    if (std::isfinite(seconds) && seconds > 0) clock_ += seconds;
    if (clock_ >= length()) return false;
    // A little slack, so that a clock a rounding error short of a frame shows it.
    int wanted = int(std::floor(clock_ * frameRate() + 1e-6));
    // Pictures are decoded in order and the last one stays. At 25 frames per second a clock of 0.5
    // s wants picture 12, so a late frame passes through the ones between.
    while (frame_number_ < wanted) {
        int number = -1;
        if (!decoder_->NextFrame(frame_, number)) return false;
        frame_number_ = number;
    }
    return true;
}

}  // namespace eng
