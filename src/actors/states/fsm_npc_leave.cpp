/*
 * Starts the effects listed in the model's "dead" row and counts down the row's length plus a
 * margin. The state ends when that time is up and the owner has no dissolve under way. End then
 * removes the NPC from the character manager, but only if the start parameter was true.
 */
#include "actors/states/fsm_npc_leave.h"

#include "actors/actor.h"
#include "actors/character_manager.h"
#include "actors/timeline/anim_dic.h"
#include "actors/timeline/anim_info.h"

namespace BattleClientLib {

namespace {
constexpr float kEffectMargin = 0.2f;
/// The leave of a model without a "dead" row: as long as a dead row of no length.
constexpr float kNoRowSeconds = kEffectMargin;
}  // namespace

void FSMNPCLeave::Start(StateType) {
    leaveEffect.clear();
    effectTime = kNoRowSeconds;
    if (!owner) return;
    auto row = Engine::AnimDic::GetAnimInfo(owner->GetBaseModelName(), "dead");
    if (!row) return;
    if (row->Effect) leaveEffect = *row->Effect;
    // A row of 1.5 s holds the state for 1.7 s.
    effectTime = row->During + kEffectMargin;
    for (std::int32_t id : leaveEffect) {
        if (!owner) return;
        owner->AddEffectDelay(id, 0, owner->UseUnscaleTime());
    }
}

void FSMNPCLeave::Update(float deltaTime) {
    effectTime -= deltaTime;
    if (effectTime <= 0 && owner && !owner->deadDissolution) isEnd = true;
}

void FSMNPCLeave::End(StateType) {
    if (!startParam.AsBool(false) || !owner) return;
    if (auto characters = CharacterManager::Inst()) characters->RemoveNPCActorById(owner->GetId(), false);
}

}  // namespace BattleClientLib
