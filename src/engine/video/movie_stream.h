#pragma once
/// A movie being played, shared by the video player and the movie player: the decoder,
/// the movie's clock, the picture of the current frame, its sound tracks as clips and its
/// subtitle channels. The owner advances the clock each frame; pictures are decoded up to it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/media_decoder.h"

namespace eng {

class AudioClip;
class Texture2D;

/// Hands out a movie's picture as a texture, made again only when the picture's version
/// has changed since the last call.
class PictureTexture {
public:
    std::shared_ptr<Texture2D> Get(const VideoFrame &frame, int version, const std::string &name);

private:
    std::shared_ptr<Texture2D> texture_;
    int version_ = -1;
};

class MovieStream {
public:
    /// Opens and reads a movie file, or a movie's bytes; null, with error naming the file,
    /// when it is no movie.
    static std::unique_ptr<MovieStream> OpenFile(const std::string &path, std::string *error);
    static std::unique_ptr<MovieStream> OpenBytes(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                                  const std::string &origin, std::string *error);

    int frameCount() const { return decoder_->frameCount(); }
    double frameRate() const { return decoder_->frameRate(); }
    int width() const { return decoder_->width(); }
    int height() const { return decoder_->height(); }
    /// Seconds of picture.
    double length() const;
    /// The picture shown now, and its number (-1 before the first).
    const VideoFrame &frame() const { return frame_; }
    int frameNumber() const { return frame_number_; }
    /// Seconds into the movie.
    double clock() const { return clock_; }

    int audioTrackCount() const { return int(tracks_.size()); }
    /// The sound track as a clip; null when there is no such track.
    std::shared_ptr<AudioClip> audioTrack(int index) const;
    /// The subtitle of the channel at the clock; empty when none shows.
    std::string SubtitleNow(int channel) const;

    /// Shows that frame and puts the clock at its start.
    bool Seek(int frameNumber);
    /// Moves the clock on and decodes pictures up to it. False once the clock has passed
    /// the last picture's end: the movie has ended.
    bool Advance(double seconds);

private:
    explicit MovieStream(std::unique_ptr<MediaDecoder> decoder);
    bool Finish(std::string *error);
    std::unique_ptr<MediaDecoder> decoder_;
    std::vector<std::shared_ptr<AudioClip>> tracks_;
    VideoFrame frame_;
    int frame_number_ = -1;
    double clock_ = 0;
};

}  // namespace eng
