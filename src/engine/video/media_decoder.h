#pragma once
/// The one reader of sound and movie files: it opens what FFmpeg reads, from a file or
/// from bytes in memory, and gives decoded pictures as RGBA frames, sound tracks as float
/// samples and subtitle channels as timed texts. Audio clips, the video player and the
/// movie player all read through it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

/// RGBA8 pixels of one picture, rows from the bottom (as textures and screen points count).
struct VideoFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    /// The pixel at (x, y), four bytes; none outside the frame.
    const std::uint8_t *Pixel(int x, int y) const;
};

/// Decoded sound: interleaved float samples in [-1, 1].
struct PcmSound {
    int channels = 0;   ///< 1 or 2.
    int frequency = 0;  ///< Samples per second and channel.
    std::vector<float> samples;

    int frames() const { return channels > 0 ? int(samples.size() / std::size_t(channels)) : 0; }
};

/// One subtitle: its text from start until end, in seconds of the movie.
struct SubtitleCue {
    double start = 0;
    double end = 0;
    std::string text;
};

class MediaDecoder {
public:
    ~MediaDecoder();
    MediaDecoder(const MediaDecoder &) = delete;
    MediaDecoder &operator=(const MediaDecoder &) = delete;

    /// Opens a file, or bytes in memory named by origin (for error texts). Null when the
    /// data cannot be read; error then holds a text naming origin.
    static std::unique_ptr<MediaDecoder> OpenFile(const std::string &path, std::string *error);
    static std::unique_ptr<MediaDecoder> OpenBytes(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                                   const std::string &origin, std::string *error);

    /// The first audio track decoded whole: what an audio clip holds. Sound with more than
    /// two channels is mixed down to two. Empty samples (and error set) when the file has
    /// no sound or it cannot be decoded.
    PcmSound DecodeSound(std::string *error);

    const std::string &origin() const { return origin_; }
    bool hasVideo() const { return video_stream_ >= 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// Frames per second of the picture (0 without one).
    double frameRate() const { return frame_rate_; }
    /// Seconds of the whole file.
    double duration() const { return duration_; }

    /// Reads the file once to the end: counts the pictures, decodes every sound track and
    /// collects every subtitle channel. A movie does this when it is prepared.
    bool Scan(std::string *error);
    /// After Scan: pictures in the file.
    int frameCount() const { return frame_count_; }
    /// After Scan: the sound tracks in file order, and the subtitle channels.
    const std::vector<PcmSound> &audioTracks() const { return audio_tracks_; }
    const std::vector<std::vector<SubtitleCue>> &subtitleChannels() const { return subtitles_; }

    /// Decodes the next picture into frame; false at the end of the file or on an error.
    /// frameNumber counts from 0 at the first picture.
    bool NextFrame(VideoFrame &frame, int &frameNumber);
    /// Moves so that the next NextFrame gives that picture (or the first one after it).
    /// It starts at the key picture before it and decodes forward; where the file's own
    /// index leads past the picture, it starts at an earlier key picture, and at last from
    /// the start of the file.
    bool SeekFrame(int frameNumber);

private:
    struct State;
    /// A key picture that Scan met: its number and its time in the stream's time base.
    struct KeyPicture {
        int frame = 0;
        std::int64_t time = 0;
    };
    MediaDecoder();
    bool Open(std::string *error);
    bool OpenInput(std::string *error);
    /// False, with error (when given) set to the reason after the file's name.
    bool Fail(std::string *error, const std::string &why) const;
    int FrameNumberOf(std::int64_t pts) const;
    bool ReceiveFrame(VideoFrame &frame, int &frameNumber);
    bool SeekTo(std::int64_t time);
    bool LandedAtOrBefore(int frameNumber);
    bool Rewind();

    std::unique_ptr<State> state_;
    std::string origin_;
    int video_stream_ = -1;
    int width_ = 0;
    int height_ = 0;
    double frame_rate_ = 0;
    double duration_ = 0;
    int frame_count_ = 0;
    int skip_before_ = 0;           ///< After a seek, pictures before this number are dropped.
    std::vector<KeyPicture> keys_;  ///< In file order, after Scan.
    std::vector<PcmSound> audio_tracks_;
    std::vector<std::vector<SubtitleCue>> subtitles_;
};

}  // namespace eng
