#pragma once
/// One sound source of the sound manager: the music source, the common source, or one
/// source of the pool that overlapping sound effects share. A pooled source calls back
/// once when its clip is released: at the clip's end in game time, or when it is stopped.

#include <cstdint>
#include <functional>

#include "engine/audio/audio_source.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

namespace Sound {

enum class REFLECTED AudioSourceObjType { PoolObj = 0, BGM = 1, Common = 2 };

class REFLECTED AudioSourcePoolObj : public eng::Behaviour {
public:
    using AudioBack = std::function<void(AudioSourcePoolObj &)>;

    /// Only kind PoolObj is ever released to the pool.
    AudioSourceObjType sourceType = AudioSourceObjType::PoolObj;
    eng::Handle<eng::AudioSource> audioSource;
    /// Set while a pooled clip plays; called once when the clip is released.
    HIDDEN AudioBack audioBack;

    /// The source on this object, added (not playing on start) on first use when missing.
    eng::Handle<eng::AudioSource> Source();
    /// The process-unique number of this component; pooled sources are never destroyed.
    std::int32_t GetInstanceID() const { return std::int32_t(slot()); }

    /// Stores the callback and, for a clip that does not loop, schedules the release after
    /// the clip's length in game time.
    HIDDEN void SetAudioBackCall(AudioBack callback);
    /// The release: the callback (if any), then no clip, no callback, no pending release.
    void OnAudioBackCall();
    void SetSourceVolume(float volume);
    void SetObjActive(bool active);
    void SetEnabled(bool on);
    /// Stops the source and releases it at once.
    void Stop();

private:
    static constexpr const char *kReleaseCall = "OnAudioBackCall";
};

}  // namespace Sound
