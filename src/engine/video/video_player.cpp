/*
 * Plays a clip or a file on a MovieStream that is opened in a later poll. Play without a stream
 * records the wish and starts preparing; Opened then announces the stream and calls Play again.
 * While playing, Update advances the stream by unscaled time and speed, and the audio source is
 * corrected towards the stream's clock. Stop discards the stream and any pending preparation, so
 * the next Play reads the movie anew.
 */
#include "engine/video/video_player.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/io/poll.h"
#include "engine/render/texture.h"
#include "engine/time/time.h"
#include "engine/video/movie_stream.h"
#include "engine/video/video_clip.h"

namespace eng {
namespace {
/// How far the sound may drift from the picture before it is put back in step, seconds.
constexpr double kSoundDrift = 0.2;
}  // namespace

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::clip(std::shared_ptr<VideoClip> value) {
    if (value == clip_) return;
    // Drops the stream of the old clip; with it still open, Prepare would return early and the old
    // movie would stay.
    Stop();
    clip_ = std::move(value);
}

void VideoPlayer::playbackSpeed(float value) {
    // A speed that is not finite becomes 1 and a negative one 0, which holds the clock still.
    speed_ = std::isfinite(value) ? std::max(value, 0.0f) : 1.0f;
    if (target_) target_->trackSpeed(speed_);
}

void VideoPlayer::OnEnable() {
    if (playOnAwake) Play();
}

void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::Prepare() {
    if (stream_ || preparing_) return;
    StartPrepare();
}

void VideoPlayer::StartPrepare() {
    preparing_ = true;
    // Tells this request from later ones. If Prepare takes ticket 1 and Stop raises the count to
    // 2, the callback for 1 returns without opening anything. The handle covers a player that is
    // gone by then.
    int ticket = ++prepare_ticket_;
    Handle<VideoPlayer> self(this);
    // Reading a movie is asset work: it happens in the next poll, not inside the call.
    RunNextPoll([self, ticket] {
        if (!self || self->prepare_ticket_ != ticket) return;
        VideoPlayer &player = *self.operator->();
        std::string error;
        std::unique_ptr<MovieStream> stream;
        if (player.source == VideoSource::Url) {
            if (player.url.empty())
                error = "VideoPlayer: no file to play";
            else
                stream = MovieStream::OpenFile(player.url, &error);
        } else if (!player.clip_) {
            error = "VideoPlayer: no clip to play";
        } else {
            stream = MovieStream::OpenBytes(player.clip_->bytes(), player.clip_->origin(), &error);
        }
        // Cleared before the listeners run, so that a handler for the error can call Prepare
        // again.
        player.preparing_ = false;
        if (!stream) {
            player.play_when_prepared_ = false;
            LogError("VideoPlayer: " + error);
            player.errorReceived.Invoke(self, error);
            return;
        }
        player.Opened(std::move(stream));
    });
}

void VideoPlayer::Opened(std::unique_ptr<MovieStream> stream) {
    stream_ = std::move(stream);
    ShowFrame();
    // A listener may destroy the player or call Stop, so both the handle and the wish to play are
    // checked after the event.
    Handle<VideoPlayer> self(this);
    prepareCompleted.Invoke(self);
    if (self && play_when_prepared_) {
        play_when_prepared_ = false;
        Play();
    }
}

void VideoPlayer::Play() {
    if (!isActiveAndEnabled()) return;
    if (!stream_) {
        play_when_prepared_ = true;
        if (!preparing_) StartPrepare();
        return;
    }
    if (playing_) return;
    playing_ = true;
    // Makes the first Update after Play skip its advance, so that frame's delta does not move the
    // movie past its current picture.
    just_started_ = true;
    StartSound();
}

void VideoPlayer::StartSound() {
    if (!target_ || !track_enabled_ || audioOutputMode != VideoAudioOutputMode::AudioSource || !stream_)
        return;
    auto track = stream_->audioTrack(0);
    if (!track) return;
    target_->LendTrack(track);
    target_->trackSpeed(speed_);
    target_->time(float(stream_->clock()));
    // A source that is already playing just takes the track, speed and time set above and is not
    // started again.
    if (target_->isPlaying()) return;
    target_->Play();
}

void VideoPlayer::Pause() {
    if (!stream_ || !playing_) return;
    playing_ = false;
    if (target_) target_->Pause();
}

void VideoPlayer::Stop() {
    ++prepare_ticket_;
    preparing_ = false;
    play_when_prepared_ = false;
    playing_ = false;
    // Keeps the last picture for picture() once the stream is gone.
    if (stream_) last_picture_ = stream_->frame();
    stream_.reset();
    if (target_) target_->Stop();
}

void VideoPlayer::ShowFrame() { ++picture_version_; }

void VideoPlayer::Update() {
    if (!playing_ || !stream_) return;
    if (just_started_) {
        just_started_ = false;
        return;
    }
    int before = stream_->frameNumber();
    bool going = stream_->Advance(double(Time::unscaledDeltaTime()) * speed_);
    if (stream_->frameNumber() != before) ShowFrame();
    Handle<VideoPlayer> self(this);
    if (!going) {
        if (isLooping) {
            stream_->Seek(0);
            ShowFrame();
            // Stopped first so that StartSound goes through to Play instead of returning at its
            // isPlaying check.
            if (target_) target_->Stop();
            StartSound();
        } else {
            playing_ = false;
            if (target_) target_->Stop();
        }
        // Raised at the end of a movie that does not loop, too. It comes last because a handler
        // may stop or destroy the player, and nothing of the player is used after it.
        loopPointReached.Invoke(self);
        return;
    }
    if (target_ && target_->isPlaying() && std::abs(double(target_->time()) - stream_->clock()) > kSoundDrift)
        target_->time(float(stream_->clock()));
}

std::int64_t VideoPlayer::frame() const { return stream_ ? stream_->frameNumber() : -1; }

void VideoPlayer::frame(std::int64_t number) {
    if (!stream_) return;
    // Clamped in 64 bits before the cast to int: with 300 frames, 1000 becomes 299 and -5 becomes
    // 0. The inner max keeps the upper bound from falling below 0 when the count is 0.
    number = std::clamp<std::int64_t>(number, 0, std::max(0, stream_->frameCount() - 1));
    if (!stream_->Seek(int(number))) return;
    ShowFrame();
    if (target_ && target_->isPlaying()) target_->time(float(stream_->clock()));
}

std::uint64_t VideoPlayer::frameCount() const { return stream_ ? std::uint64_t(stream_->frameCount()) : 0; }
double VideoPlayer::frameRate() const {
    return stream_ ? stream_->frameRate() : clip_ ? clip_->frameRate() : 0;
}
double VideoPlayer::time() const { return stream_ ? stream_->clock() : 0; }
// The stream's length is its picture count over the frame rate, the clip's is the duration of the
// whole file, so the value can shift once the movie is open.
double VideoPlayer::length() const { return stream_ ? stream_->length() : clip_ ? clip_->length() : 0; }
int VideoPlayer::width() const { return stream_ ? stream_->width() : clip_ ? clip_->width() : 0; }
int VideoPlayer::height() const { return stream_ ? stream_->height() : clip_ ? clip_->height() : 0; }
std::uint16_t VideoPlayer::audioTrackCount() const {
    return stream_ ? std::uint16_t(stream_->audioTrackCount()) : 0;
}

std::shared_ptr<Texture2D> VideoPlayer::texture() const {
    return texture_.Get(picture(), picture_version_, clip_ ? clip_->name() : url);
}

const VideoFrame &VideoPlayer::picture() const { return stream_ ? stream_->frame() : last_picture_; }

void VideoPlayer::SetTargetAudioSource(std::uint16_t trackIndex, Handle<AudioSource> source) {
    if (trackIndex != 0) return;  // one sound track reaches a source: the first
    // The former source gives up the movie's track; setting the same source again skips this.
    if (target_ && target_ != source) target_->LendTrack(nullptr);
    target_ = source;
    if (playing_) StartSound();
}

Handle<AudioSource> VideoPlayer::GetTargetAudioSource(std::uint16_t trackIndex) const {
    return trackIndex == 0 ? target_ : Handle<AudioSource>();
}

void VideoPlayer::EnableAudioTrack(std::uint16_t trackIndex, bool enabled) {
    if (trackIndex != 0) return;
    track_enabled_ = enabled;
    if (!enabled && target_) target_->Stop();
    // Switched on in mid movie, the sound joins at the stream's clock rather than at the track's
    // start.
    if (enabled && playing_) StartSound();
}

bool VideoPlayer::IsAudioTrackEnabled(std::uint16_t trackIndex) const {
    return trackIndex == 0 && track_enabled_;
}

}  // namespace eng
