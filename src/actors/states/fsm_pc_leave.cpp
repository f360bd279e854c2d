/*
 * Plays the leave effect with its sound, waits until the effect's life is over and the owner is
 * not dissolving, and removes the effect in End.
 */
#include "actors/states/fsm_pc_leave.h"

#include "actors/actor.h"
#include "actors/timeline/base_effect.h"
#include "actors/timeline/effect_info.h"
#include "presentation/sound/sound_manager.h"

namespace BattleClientLib {

void FSMPCLeave::Start(StateType) {
    if (!owner) return;
    auto effect = owner->AddEffectDelay(effectId, 0, owner->UseUnscaleTime());
    // Without an effect record effectTime is left as it was, 0 in a new state.
    if (effect && effect->mInfo) effectTime = effect->mInfo->Life;
    if (auto sound = SoundManager::Inst()) sound->PlayMoreAudio("Tavern_HeroLeave");
}

void FSMPCLeave::Update(float deltaTime) {
    effectTime -= deltaTime;
    if (effectTime <= 0 && owner && !owner->deadDissolution) isEnd = true;
}

void FSMPCLeave::End(StateType) {
    if (owner) owner->RemoveEff(effectId);
}

}  // namespace BattleClientLib
