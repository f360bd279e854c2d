/*
 * Runs a movie as a state machine driven from frame to frame by Update. Start and Prepare lead
 * into Dechead, the next Update opens the stream and reaches Ready, and Begin goes on to Playing.
 * From there the stream's clock leads: picture, subtitle and voices follow it, and at its end the
 * movie repeats, gives way to the next list entry or rests in PlayEnd. A change of picture must
 * raise picture_version_, because texture() is rebuilt by that number alone.
 */
#include "engine/video/movie_player.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/io/confinement.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/video/movie_stream.h"

namespace eng {
namespace {
constexpr double kSoundDrift = 0.2;  ///< Seconds the sound may drift from the picture.
constexpr int kMainVoice = 0;
constexpr int kSubVoice = 1;
}  // namespace

MoviePlayer::MoviePlayer() = default;

// The sound object is a child of the host and goes with it.
MoviePlayer::~MoviePlayer() = default;

// An empty path skips the confinement: with New it clears the file and the list, while the
// appending modes refuse it with false.
bool MoviePlayer::SetFile(const std::string &given, MovieSetMode mode) {
    // The file opens when the movie starts, outside a script's call: it is looked at now.
    const std::string path =
        given.empty() ? given : ConfinePath(given, FileAccess::Read, "eng.MoviePlayer.SetFile");
    if (mode == MovieSetMode::New) {
        // An open stream is left alone, so a movie that is playing runs on; with repeat_ cleared
        // it ends after its current pass.
        file_ = path;
        repeat_ = false;
        list_.clear();
        return true;
    }
    if (path.empty()) return false;
    bool repeat = mode == MovieSetMode::AppendRepeatedly;
    // Appending to an idle player with nothing set makes the file its first movie.
    if (file_.empty() && (status_ == MovieStatus::Stop || status_ == MovieStatus::PlayEnd)) {
        file_ = path;
        repeat_ = repeat;
        return true;
    }
    list_.push_back({path, repeat});
    return true;
}

bool MoviePlayer::NextEntry() {
    if (list_.empty()) return false;
    file_ = list_.front().path;
    repeat_ = list_.front().repeat;
    list_.pop_front();
    return true;
}

// Does nothing in Dechead, Ready or Playing, so a second call neither reopens nor cuts off a
// movie. After Error another try is allowed.
void MoviePlayer::Prepare() {
    if (status_ != MovieStatus::Stop && status_ != MovieStatus::PlayEnd && status_ != MovieStatus::Error)
        return;
    if (file_.empty() && !NextEntry()) {
        LogError("MoviePlayer: no movie file set");
        status_ = MovieStatus::Error;
        return;
    }
    stream_.reset();
    status_ = MovieStatus::Dechead;
}

void MoviePlayer::Start() {
    if (status_ == MovieStatus::Ready) {
        Begin();
        return;
    }
    // Update reads this flag once the stream is open, so a Start during Dechead turns a plain
    // Prepare into one that plays.
    play_when_ready_ = true;
    Prepare();
}

void MoviePlayer::Stop() {
    // Copied before the stream goes, because picture() falls back to it. The pixels stay the same,
    // so the version is not raised.
    if (stream_) last_picture_ = stream_->frame();
    stream_.reset();
    StopSound();
    play_when_ready_ = false;
    paused_ = false;
    subtitle_.clear();
    status_ = MovieStatus::Stop;
}

void MoviePlayer::Pause(bool on) {
    if (paused_ == on) return;
    paused_ = on;
    for (auto &voice : voices_) {
        if (!voice) continue;
        if (on)
            voice->Pause();
        else
            voice->UnPause();
    }
}

// The upper end is clamped in Begin, once the frame count is known: 500 in a movie of 300 frames
// becomes 299. Begin then resets it to 0, so a position serves one start.
void MoviePlayer::SetSeekPosition(int frameNumber) { seek_ = std::max(frameNumber, 0); }

void MoviePlayer::SetVolume(float volume) {
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    ApplyVolume();
}

void MoviePlayer::SetSubtitleChannel(int channel) {
    subtitle_channel_ = channel;
    // Read at once, since a paused player returns from Update before it refreshes the text.
    subtitle_ = stream_ ? stream_->SubtitleNow(channel) : std::string();
}

void MoviePlayer::SetSubAudioTrack(int track) {
    if (track == sub_track_) return;
    sub_track_ = track;
    if (status_ == MovieStatus::Playing) StartSound();
}

std::optional<MovieFrameInfo> MoviePlayer::frameInfo() const {
    if (!stream_ || stream_->frameNumber() < 0) return std::nullopt;
    return MovieFrameInfo{stream_->frameNumber(), stream_->clock()};
}

std::optional<MovieInfo> MoviePlayer::movieInfo() const {
    if (!stream_) return std::nullopt;
    return MovieInfo{stream_->width(), stream_->height(), stream_->frameCount(), stream_->frameRate()};
}

std::shared_ptr<Texture2D> MoviePlayer::texture() const {
    return texture_.Get(picture(), picture_version_, file_);
}

const VideoFrame &MoviePlayer::picture() const { return stream_ ? stream_->frame() : last_picture_; }

bool MoviePlayer::OpenCurrent() {
    std::string error;
    stream_ = MovieStream::OpenFile(file_, &error);
    if (!stream_) {
        LogError("MoviePlayer: " + error);
        StopSound();
        status_ = MovieStatus::Error;
        return false;
    }
    // The new movie may open on the same frame number as the old one showed, so the number alone
    // would not reveal the change.
    ++picture_version_;
    return true;
}

// The seek must come before StartSound, which gives the voices their start time from the stream's
// clock.
void MoviePlayer::Begin() {
    if (!stream_) return;
    if (seek_ > 0) {
        stream_->Seek(std::min(seek_, stream_->frameCount() - 1));
        ++picture_version_;
    }
    seek_ = 0;
    play_when_ready_ = false;
    status_ = MovieStatus::Playing;
    StartSound();
}

// Makes a voice on first use and keeps it for later movies. The sub voice joins the main voice's
// object if there is one; without a host the handle is empty and the movie plays silently.
Handle<AudioSource> MoviePlayer::Voice(int which) {
    if (voices_[which]) return voices_[which];
    if (!host_) return {};
    Handle<Object> holder =
        voices_[kMainVoice] ? voices_[kMainVoice]->object() : Object::Create("MovieSound", host_);
    auto voice = holder->AddComponent<AudioSource>();
    voice->playOnAwake = false;
    voices_[which] = voice;
    return voice;
}

void MoviePlayer::StartSound() {
    StopSound();
    if (!stream_) return;
    const int tracks[2] = {0, sub_track_};
    for (int which : {kMainVoice, kSubVoice}) {
        auto track = stream_->audioTrack(tracks[which]);
        // A track the movie lacks, such as -1 for no sub track, skips just this voice.
        if (!track) continue;
        auto voice = Voice(which);
        if (!voice) return;
        voice->LendTrack(track);
        voice->volume(volume_);
        voice->time(float(stream_->clock()));
        voice->Play();
        if (paused_) voice->Pause();
    }
}

void MoviePlayer::StopSound() {
    for (auto &voice : voices_)
        if (voice) voice->Stop();
}

void MoviePlayer::ApplyVolume() {
    for (auto &voice : voices_)
        if (voice) voice->volume(volume_);
}

void MoviePlayer::Update(float seconds) {
    if (status_ == MovieStatus::Dechead) {
        if (!OpenCurrent()) return;
        status_ = MovieStatus::Ready;
        if (play_when_ready_) Begin();
        if (subtitle_channel_ >= 0) subtitle_ = stream_->SubtitleNow(subtitle_channel_);
        return;
    }
    if (status_ != MovieStatus::Playing || paused_ || !stream_) return;
    int before = stream_->frameNumber();
    bool going = stream_->Advance(seconds);
    if (stream_->frameNumber() != before) ++picture_version_;
    if (!going) {
        if (repeat_) {
            stream_->Seek(0);
            ++picture_version_;
            StartSound();
        } else if (NextEntry()) {
            if (OpenCurrent()) Begin();
        } else {
            StopSound();
            status_ = MovieStatus::PlayEnd;
        }
    } else {
        // With the clock at 5.0 s, a voice at 4.85 is left alone and one at 4.75 is set to 5.0.
        for (auto &voice : voices_)
            if (voice && voice->isPlaying() &&
                std::abs(double(voice->time()) - stream_->clock()) > kSoundDrift)
                voice->time(float(stream_->clock()));
    }
    // The stream is tested again because a failed OpenCurrent above leaves it null.
    subtitle_ = stream_ && subtitle_channel_ >= 0 ? stream_->SubtitleNow(subtitle_channel_) : std::string();
}

}  // namespace eng
