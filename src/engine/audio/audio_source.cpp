/*
 * Plays a clip or a lent track through one library source per component and keeps a clock of its
 * own for running silent. Setters store their value first and pass it on only when the library
 * source belongs to the current device generation; Play applies the stored values to a source it
 * has just made. Once a frame UpdateAll places the listener and then refreshes the sources, which
 * moves them, notices finished sounds or advances the silent clock. Pausing saves the position in
 * that same clock.
 */
#include "engine/audio/audio_source.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "engine/app/frame_loop.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/math/vector.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"

namespace eng {
namespace {

/// Every source alive; each removes itself when it goes.
std::vector<AudioSource *> &Sources() {
    static std::vector<AudioSource *> sources;
    return sources;
}

/// Where the listener stood at the last update, in world coordinates.
Vec3 &ListenerPosition() {
    static Vec3 position;
    return position;
}

/// The world is left-handed with z forward; the sound library is right-handed.
void ToAl(Vec3 v, float out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    // World forward (0, 0, 1) becomes (0, 0, -1), the direction the library treats as ahead by
    // default.
    out[2] = -v.z;
}

// Without a listener component the ear sits at the origin and looks forward. The position is
// stored even when no device is open.
void PlaceListener() {
    Vec3 position, forward = Vec3::forward(), up = Vec3::up();
    if (auto listener = Object::FindComponent<AudioListener>()) {
        auto transform = listener->transform();
        position = transform->position();
        forward = transform->forward();
        up = transform->up();
    }
    ListenerPosition() = position;
    if (!AudioDevice::available()) return;
    float at[3], orientation[6];
    ToAl(position, at);
    alListenerfv(AL_POSITION, at);
    ToAl(forward, orientation);
    // The library takes the orientation as six floats, forward first and then up.
    ToAl(up, orientation + 3);
    alListenerfv(AL_ORIENTATION, orientation);
}

}  // namespace

AudioSource::AudioSource() {
    // A static initialiser runs once, so the first source adds the frame step and later ones share
    // it.
    static const int step = FrameLoop::AddStep(FramePhase::Render, "audio", &AudioSource::UpdateAll);
    (void)step;
    Sources().push_back(this);
}

AudioSource::~AudioSource() {
    ReleaseSource();
    auto &sources = Sources();
    sources.erase(std::remove(sources.begin(), sources.end(), this), sources.end());
}

void AudioSource::Awake() {}

void AudioSource::OnEnable() {
    if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { ReleaseSource(); }

void AudioSource::OnApplicationPause(bool paused) {
    // The flag marks sources that were playing when the application paused, so a source paused by
    // its own caller stays paused on return.
    if (paused && isPlaying()) {
        Pause();
        paused_by_application_ = true;
    } else if (!paused && paused_by_application_) {
        paused_by_application_ = false;
        UnPause();
    }
}

// Makes the library source on first need, and again when the device has changed since. False means
// that the caller should go on without one.
bool AudioSource::EnsureSource() {
    if (!AudioDevice::Ensure()) return false;
    if (source_ && device_generation_ == AudioDevice::generation()) return true;
    // A number from an earlier device is dropped without deletion, as it could name another source
    // on this one.
    source_ = 0;
    alGenSources(1, &source_);
    if (alGetError() != AL_NO_ERROR) {
        source_ = 0;
        return false;
    }
    device_generation_ = AudioDevice::generation();
    return true;
}

void AudioSource::ReleaseSource() {
    if (source_ && device_generation_ == AudioDevice::generation() && AudioDevice::available()) {
        alSourceStop(source_);
        // The library refuses to delete a buffer that is still attached to a source, so the clip's
        // buffer is let go here.
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
    }
    // Cleared in any case, so that OnDestroy and the destructor can both call this.
    source_ = 0;
}

void AudioSource::clip(std::shared_ptr<AudioClip> value) {
    if (value == clip_) return;
    // While a track is lent, changing the clip does not interrupt playback.
    if (!track_) Stop();
    clip_ = std::move(value);
}

void AudioSource::loop(bool on) {
    loop_ = on;
    if (source_ && device_generation_ == AudioDevice::generation())
        alSourcei(source_, AL_LOOPING, on ? AL_TRUE : AL_FALSE);
}

void AudioSource::volume(float value) {
    // clamp would let NaN through, so values that are not finite become 0 first; 1.5 becomes 1.
    volume_ = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    ApplyGain();
}

void AudioSource::pitch(float value) {
    // Negative pitch becomes 0, and a value that is not finite falls back to normal speed.
    pitch_ = std::isfinite(value) ? std::max(value, 0.0f) : 1.0f;
    ApplyPitch();
}

void AudioSource::mute(bool on) {
    mute_ = on;
    ApplyGain();
}

void AudioSource::spatialBlend(float value) {
    spatial_blend_ = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    if (source_ && device_generation_ == AudioDevice::generation()) Place();
}

void AudioSource::trackSpeed(float speed) {
    track_speed_ = std::isfinite(speed) ? std::max(speed, 0.0f) : 1.0f;
    ApplyPitch();
}

// A pitch of 1.5 with a track speed of 2 gives 3; without a track the track speed has no effect.
float AudioSource::effectivePitch() const { return track_ ? pitch_ * track_speed_ : pitch_; }

void AudioSource::ApplyGain() {
    if (source_ && device_generation_ == AudioDevice::generation())
        alSourcef(source_, AL_GAIN, mute_ ? 0.0f : volume_);
}

void AudioSource::ApplyPitch() {
    if (source_ && device_generation_ == AudioDevice::generation())
        alSourcef(source_, AL_PITCH, effectivePitch());
}

// Callers must have a source of the current device. With no blend, the sound is fixed at the
// listener's own position, so it neither pans nor fades with distance.
void AudioSource::Place() {
    if (spatial_blend_ <= 0) {
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source_, AL_POSITION, 0, 0, 0);
        return;
    }
    // A partial blend moves the sound towards the listener: less panning, less fall-off.
    Vec3 listener = ListenerPosition();
    Vec3 here = transform()->position();
    // With the listener at x = 2, the source at x = 10 and a blend of 0.25, the sound is heard
    // from x = 4.
    Vec3 heard(listener.x + spatial_blend_ * (here.x - listener.x),
               listener.y + spatial_blend_ * (here.y - listener.y),
               listener.z + spatial_blend_ * (here.z - listener.z));
    float at[3];
    ToAl(heard, at);
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcefv(source_, AL_POSITION, at);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;
    const auto &sound = playing();
    if (!sound) return;
    // The state is set before a device is asked for, so that without one the source still counts
    // as playing and Refresh moves its clock.
    playing_ = true;
    paused_ = false;
    // A start time set while stopped serves one Play only and cannot lie past the end of the
    // sound.
    virtual_time_ = std::min(start_at_, sound->length());
    start_at_ = 0;
    if (!EnsureSource()) return;
    // The library does not accept a new buffer on a source that is playing or paused.
    alSourceStop(source_);
    // The library positions only single-channel sound, so any blend needs the mono buffer.
    source_mono_ = spatial_blend_ > 0;
    alSourcei(source_, AL_BUFFER, ALint(sound->Buffer(source_mono_)));
    alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
    ApplyGain();
    ApplyPitch();
    // Place blends towards the stored listener position, so that is brought up to date first
    // rather than left at the last frame's value.
    PlaceListener();
    Place();
    // The offset refers to the attached buffer, so it comes after the buffer is set, and before
    // playing so that the beginning is not heard.
    alSourcef(source_, AL_SEC_OFFSET, virtual_time_);
    alSourcePlay(source_);
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    virtual_time_ = 0;
    // Also forgets a start time set earlier, so the next Play begins at zero unless a new one is
    // given.
    start_at_ = 0;
    if (source_ && device_generation_ == AudioDevice::generation()) alSourceStop(source_);
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    // Must come before the paused flag is set, because time() then returns this stored value
    // instead of asking the device.
    virtual_time_ = time();
    paused_ = true;
    if (source_ && device_generation_ == AudioDevice::generation()) alSourcePause(source_);
}

void AudioSource::UnPause() {
    paused_by_application_ = false;
    if (!paused_) return;
    paused_ = false;
    if (source_ && device_generation_ == AudioDevice::generation()) alSourcePlay(source_);
}

bool AudioSource::isPlaying() const {
    if (!playing_ || paused_) return false;
    // The library is asked because a sound may have ended since the last Refresh, while playing_
    // is still set.
    if (source_ && device_generation_ == AudioDevice::generation() && AudioDevice::available()) {
        ALint state = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    return true;
}

float AudioSource::time() const {
    // While stopped, this is the position the next Play will start from.
    if (!playing_) return start_at_;
    if (!paused_ && source_ && device_generation_ == AudioDevice::generation() && AudioDevice::available()) {
        ALfloat seconds = 0;
        alGetSourcef(source_, AL_SEC_OFFSET, &seconds);
        return seconds;
    }
    return virtual_time_;
}

void AudioSource::time(float seconds) {
    seconds = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
    // For a sound of 3 seconds, a request for 5 becomes 3.
    if (const auto &sound = playing()) seconds = std::min(seconds, sound->length());
    if (!playing_) {
        start_at_ = seconds;
        return;
    }
    virtual_time_ = seconds;
    if (source_ && device_generation_ == AudioDevice::generation())
        alSourcef(source_, AL_SEC_OFFSET, seconds);
}

void AudioSource::LendTrack(std::shared_ptr<AudioClip> track) {
    if (track == track_) return;
    // Stops the old sound before the switch, since a library source would otherwise go on with the
    // previous buffer. Lending the same track again returns earlier and does not interrupt it.
    Stop();
    track_ = std::move(track);
}

void AudioSource::Refresh() {
    if (!playing_ || paused_) return;
    const auto &sound = playing();
    bool device = source_ && device_generation_ == AudioDevice::generation() && AudioDevice::available();
    if (device) {
        Place();
        ALint state = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        // A looping source does not reach this state by itself, so here the sound has ended, and
        // Stop resets the flags and the clock to match.
        if (state == AL_STOPPED) Stop();
        return;
    }
    float length = sound ? sound->length() : 0;
    // Without a device the clock follows unscaled frame time: a frame of 0.02 seconds at pitch 1.5
    // adds 0.03.
    virtual_time_ += Time::unscaledDeltaTime() * effectivePitch();
    if (virtual_time_ < length) return;
    if (loop_ && length > 0)
        virtual_time_ = std::fmod(virtual_time_, length);
    else
        Stop();
}

void AudioSource::UpdateAll() {
    PlaceListener();
    // Walks a copy, so that sources added or removed on the way do not disturb the loop.
    auto snapshot = Sources();
    for (AudioSource *source : snapshot) {
        auto &live = Sources();
        // The lookup compares pointers only and must come before alive(), because a source missing
        // from the live list may already be destroyed.
        if (std::find(live.begin(), live.end(), source) == live.end() || !source->alive()) continue;
        source->Refresh();
    }
}

}  // namespace eng
