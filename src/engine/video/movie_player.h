#pragma once
/// A movie player with a play list, as UI movies use it: a file set anew or appended
/// (once, or repeating until something else is set), states from stopped through
/// preparing and playing to play end, the frame number and the movie's frame count, a
/// seek position for the next start, pause, volume, a subtitle channel whose text is
/// read each frame, and a sub audio track played beside the main sound. Start leaves the
/// stopped state at once; the movie is read in the frame after. A movie player belongs to
/// a MovieScreen, which advances it each frame.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/video/media_decoder.h"
#include "engine/video/movie_stream.h"

namespace eng {

class AudioSource;
class MovieStream;
class Object;
class Texture2D;

enum class REFLECTED MovieStatus {
    Stop,
    Dechead,
    WaitPrep,
    Prep,
    Ready,
    Playing,
    PlayEnd,
    Error,
    StopProcessing
};

/// How SetFile treats the file: New replaces the player's file and play list; Append adds
/// it to the play list to play once; AppendRepeatedly adds it to repeat.
enum class REFLECTED MovieSetMode { New, Append, AppendRepeatedly };

struct REFLECTED MovieFrameInfo {
    int frameNo = 0;  ///< From 0.
    double time = 0;  ///< Seconds into the movie.
};

struct REFLECTED MovieInfo {
    int width = 0;
    int height = 0;
    int totalFrames = 0;
    double framerate = 0;
};

class REFLECTED MoviePlayer {
public:
    MoviePlayer();
    ~MoviePlayer();

    MovieStatus status() const { return status_; }
    bool SetFile(const std::string &path, MovieSetMode mode = MovieSetMode::New);
    /// Reads the movie without playing it; the player waits in Ready.
    void Prepare();
    /// Plays the file (or the play list's first entry when no file is set).
    void Start();
    /// Stops at once; the seek position and play list stay.
    void Stop();
    void Pause(bool on);
    bool IsPaused() const { return paused_; }
    /// The frame the next start begins at.
    void SetSeekPosition(int frameNumber);
    /// 0 to 1.
    void SetVolume(float volume);
    float GetVolume() const { return volume_; }
    /// The subtitle channel read into subtitleBuffer (-1 none).
    void SetSubtitleChannel(int channel);
    /// A sound track played beside the first (-1 none).
    void SetSubAudioTrack(int track);

    /// The subtitle shown now on the chosen channel; empty when none.
    const std::string &subtitleBuffer() const { return subtitle_; }
    /// Known while a movie is read and playing.
    std::optional<MovieFrameInfo> frameInfo() const;
    std::optional<MovieInfo> movieInfo() const;
    /// The file playing (or set).
    const std::string &file() const { return file_; }

    /// The picture of the current frame as a texture, made again when it has changed;
    /// null before the first picture.
    std::shared_ptr<Texture2D> texture() const;
    /// The picture of the current frame, rows from the bottom.
    HIDDEN const VideoFrame &picture() const;
    HIDDEN int pictureVersion() const { return picture_version_; }
    /// Moves the movie on by unscaled seconds; the owning screen calls it each frame.
    HIDDEN void Update(float seconds);
    /// The object whose sources carry the movie's sound.
    HIDDEN void soundHost(Handle<Object> host) { host_ = host; }

private:
    struct Entry {
        std::string path;
        bool repeat = false;
    };
    bool OpenCurrent();
    void Begin();
    void StartSound();
    void StopSound();
    void ApplyVolume();
    bool NextEntry();
    Handle<AudioSource> Voice(int which);

    MovieStatus status_ = MovieStatus::Stop;
    std::string file_;
    bool repeat_ = false;
    std::deque<Entry> list_;
    std::unique_ptr<MovieStream> stream_;
    bool play_when_ready_ = false;
    bool paused_ = false;
    int seek_ = 0;
    float volume_ = 1;
    int subtitle_channel_ = -1;
    int sub_track_ = -1;
    std::string subtitle_;
    int picture_version_ = 0;
    VideoFrame last_picture_;
    mutable PictureTexture texture_;
    Handle<Object> host_;
    Handle<AudioSource> voices_[2];
};

}  // namespace eng
