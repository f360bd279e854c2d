#pragma once
/// Plays an audio clip from its object's place: volume, pitch (which also sets the
/// speed), loop, pause, the play position, and how much the sound is placed in space
/// (0 plays it flat, 1 places it at the object, heard from the audio listener). Without a
/// sound device a source keeps its clock and state, so that code waiting on it behaves
/// the same. A video player can lend it a sound track, which it then plays in place of
/// its clip.

#include <memory>

#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

namespace eng {

class AudioClip;

class REFLECTED AudioSource : public Behaviour {
public:
    AudioSource();
    ~AudioSource() override;

    bool playOnAwake = true;

    std::shared_ptr<AudioClip> clip() const { return clip_; }
    /// A new clip stops what plays.
    void clip(std::shared_ptr<AudioClip> value);
    bool loop() const { return loop_; }
    void loop(bool on);
    /// 0 to 1.
    float volume() const { return volume_; }
    void volume(float value);
    /// 1 plays at the clip's speed, 2 twice as fast and an octave higher; not below 0.
    float pitch() const { return pitch_; }
    void pitch(float value);
    bool mute() const { return mute_; }
    void mute(bool on);
    /// 0 flat, 1 fully placed in space.
    float spatialBlend() const { return spatial_blend_; }
    void spatialBlend(float value);

    /// Starts the clip from its beginning (or from the time set while stopped). A disabled
    /// source, or one on an inactive object, does not play.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    /// Playing and not paused.
    bool isPlaying() const;
    /// Seconds into the clip.
    float time() const;
    void time(float seconds);

    /// The frame's work for every source: clocks without a device, positions, ends.
    HIDDEN static void UpdateAll();

    /// A video player's sound track, played in place of the clip; null gives the clip back.
    HIDDEN void LendTrack(std::shared_ptr<AudioClip> track);
    /// Speed of the lent track on top of the pitch.
    HIDDEN void trackSpeed(float speed);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    /// Sound stops while the application is in the background and goes on when it is back.
    void OnApplicationPause(bool paused) override;

private:
    const std::shared_ptr<AudioClip> &playing() const { return track_ ? track_ : clip_; }
    bool EnsureSource();
    void ReleaseSource();
    void ApplyGain();
    void ApplyPitch();
    void Place();
    void Refresh();
    float effectivePitch() const;

    std::shared_ptr<AudioClip> clip_;
    std::shared_ptr<AudioClip> track_;
    bool loop_ = false;
    float volume_ = 1;
    float pitch_ = 1;
    float track_speed_ = 1;
    bool mute_ = false;
    float spatial_blend_ = 0;

    bool playing_ = false;
    bool paused_ = false;
    float start_at_ = 0;      ///< Where the next Play starts.
    float virtual_time_ = 0;  ///< The clock without a device.
    unsigned source_ = 0;
    int device_generation_ = 0;
    bool source_mono_ = false;
    bool paused_by_application_ = false;
};

/// Where sound is heard from: the first active and enabled listener in the scenes, else
/// the world's origin facing forward.
class REFLECTED AudioListener : public Behaviour {};

}  // namespace eng
