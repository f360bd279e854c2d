#pragma once
/// The sounds of one character animation, stored as a data asset
/// ("Sound/SoundConfig/<model>/<model>_<animation>"): the animation's own sound, the
/// character's voice, and one sound per hit moment, each a sound name of the table "Sound".

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/data_asset.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

namespace Sound {

struct REFLECTED SoundBaseConfig {
    std::string audioName;
};

struct REFLECTED SkillSoundConfig : SoundBaseConfig {
    std::int16_t linkHitIndex = 0;  ///< Stored; the playback does not read it.
};

class REFLECTED AnimSoundConfig : public eng::DataAsset {
public:
    std::string skillName;  ///< Stored; the playback does not read it.
    std::optional<SoundBaseConfig> animClip;
    std::optional<SoundBaseConfig> actorVoiceClip;
    std::optional<std::vector<SkillSoundConfig>> hitClips;
    /// The character that plays it; set at run time.
    HIDDEN eng::Handle<eng::Behaviour> actor;

    /// Keeps the character, then plays the animation's sound and the voice.
    void InitSoundConfig(eng::Handle<eng::Behaviour> playedBy);
    void PlayAnimClip();
    void PlayActorVoiceClip();
    /// The sound of the hit moment at that zero-based index; nothing outside the list.
    void PlayHitClip(std::int32_t index);
};

}  // namespace Sound
