/*
 * Plays an animation's optional sounds through the sound manager's effect pool; an unset or empty
 * name plays nothing.
 */
#include "presentation/sound/anim_sound_config.h"

#include "presentation/sound/sound_manager.h"

namespace Sound {
namespace {

void Play(const std::optional<SoundBaseConfig> &clip) {
    if (!clip || clip->audioName.empty()) return;
    // The returned id is dropped, so nothing here can stop a sound early.
    if (auto sounds = SoundManager::Inst()) sounds->PlayMoreAudio(clip->audioName);
}

}  // namespace

void AnimSoundConfig::InitSoundConfig(eng::Handle<eng::Behaviour> playedBy) {
    actor = playedBy;
    PlayAnimClip();
    PlayActorVoiceClip();
}

void AnimSoundConfig::PlayAnimClip() { Play(animClip); }

void AnimSoundConfig::PlayActorVoiceClip() { Play(actorVoiceClip); }

void AnimSoundConfig::PlayHitClip(std::int32_t index) {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (!hitClips || index < 0 || std::size_t(index) >= hitClips->size()) return;
    Play((*hitClips)[std::size_t(index)]);
}

}  // namespace Sound
