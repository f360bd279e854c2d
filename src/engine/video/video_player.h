#pragma once
/// Plays a movie, from a video clip or a file, into a picture that the game shows on a
/// graphic: prepares it in a later frame (prepareCompleted then fires), plays at a speed,
/// pauses, seeks by frame and fires loopPointReached at its end (and each time a looping
/// movie starts over). Its sound track goes to an audio source when one is set.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/content/event.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"
#include "engine/video/media_decoder.h"
#include "engine/video/movie_stream.h"

namespace eng {

class AudioSource;
class MovieStream;
class Texture2D;
class VideoClip;

enum class REFLECTED VideoSource { VideoClip, Url };
enum class REFLECTED VideoAudioOutputMode { None, AudioSource };

class REFLECTED VideoPlayer : public Behaviour {
public:
    VideoPlayer();
    ~VideoPlayer() override;

    VideoSource source = VideoSource::VideoClip;
    /// A movie file, played when source is Url.
    std::string url;
    bool playOnAwake = true;
    bool isLooping = false;
    VideoAudioOutputMode audioOutputMode = VideoAudioOutputMode::AudioSource;

    Event<Handle<VideoPlayer>> prepareCompleted;
    Event<Handle<VideoPlayer>> loopPointReached;
    /// Fires with a text naming the file when the movie cannot be read.
    Event<Handle<VideoPlayer>, std::string> errorReceived;

    std::shared_ptr<VideoClip> clip() const { return clip_; }
    /// A new clip stops what plays.
    void clip(std::shared_ptr<VideoClip> value);
    /// 1 is the movie's own speed; not below 0.
    float playbackSpeed() const { return speed_; }
    void playbackSpeed(float value);

    /// Reads the movie in a later frame; prepareCompleted fires then.
    void Prepare();
    /// Plays, preparing first when needed.
    void Play();
    void Pause();
    /// Stops and forgets the prepared movie; the picture stays as it was.
    void Stop();
    bool isPrepared() const { return bool(stream_); }
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return stream_ && !playing_; }

    /// The frame shown (-1 before the first); writing it seeks there.
    std::int64_t frame() const;
    void frame(std::int64_t number);
    std::uint64_t frameCount() const;
    double frameRate() const;
    /// Seconds into the movie, and its length.
    double time() const;
    double length() const;
    int width() const;
    int height() const;
    std::uint16_t audioTrackCount() const;

    /// The picture of the current frame as a texture, made again when the picture has
    /// changed; null before the first picture.
    std::shared_ptr<Texture2D> texture() const;
    /// The picture of the current frame, rows from the bottom.
    HIDDEN const VideoFrame &picture() const;
    /// Increases whenever the picture changes, so that an uploaded copy knows it is old.
    HIDDEN int pictureVersion() const { return picture_version_; }

    void SetTargetAudioSource(std::uint16_t trackIndex, Handle<AudioSource> source);
    Handle<AudioSource> GetTargetAudioSource(std::uint16_t trackIndex) const;
    void EnableAudioTrack(std::uint16_t trackIndex, bool enabled);
    bool IsAudioTrackEnabled(std::uint16_t trackIndex) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void StartPrepare();
    void Opened(std::unique_ptr<MovieStream> stream);
    void StartSound();
    void ShowFrame();

    std::shared_ptr<VideoClip> clip_;
    std::unique_ptr<MovieStream> stream_;
    float speed_ = 1;
    bool preparing_ = false;
    bool play_when_prepared_ = false;
    bool playing_ = false;
    bool just_started_ = false;  ///< The frame playing starts in shows the current picture.
    int prepare_ticket_ = 0;
    int picture_version_ = 0;
    VideoFrame last_picture_;
    mutable PictureTexture texture_;
    Handle<AudioSource> target_;
    bool track_enabled_ = true;
};

}  // namespace eng
