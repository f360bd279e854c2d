/*
 * Holds a unit for a time that grows with the number of other damages in its refresh message,
 * tries a morph when the time is up, and then ends. End clears the waiting flag and passes the
 * message to the current unit action, provided that action belongs to the unit the message names.
 */
#include "actors/states/fsm_wait_damage.h"

#include "actors/actor.h"
#include "actors/records/actor_info.h"
#include "battle/battle_manager.h"
#include "battle/battle_unit_action.h"
#include "protocol/share_model.h"

namespace BattleClientLib {

namespace {
constexpr float kSecondsPerDamage = 0.5f;
}

void FSMWaitDamage::Start(StateType) {
    info = ParamAs<Message::Model::UnitBattleRefresh>(startParam);
    std::size_t others = info ? info->OtherDamages().size() : 0;
    // Two other damages give (2 + 1) * 0.5 = 1.5 s; none, or no message, gives 0.
    waitTime = others > 0 ? float(others + 1) * kSecondsPerDamage : 0;
}

void FSMWaitDamage::Update(float deltaTime) {
    waitTime -= deltaTime;
    if (waitTime > 0 || !owner) return;
    float morphTime = 0;
    // A morph prolongs the wait once: with the flag set, the next expiry takes the path below,
    // which clears it and ends the state.
    if (owner->OnActorMorphSkill(morphTime) && owner->mInfo && !owner->mInfo->isHeroMorph) {
        owner->mInfo->isHeroMorph = true;
        waitTime += morphTime;
        return;
    }
    if (owner->mInfo) owner->mInfo->isHeroMorph = false;
    isEnd = true;
}

void FSMWaitDamage::End(StateType) {
    if (owner && owner->mInfo) owner->mInfo->isWaitingDamage = false;
    auto battle = Battle::BattleManager::Inst();
    if (!info || !battle || !battle->curUnitAction) return;
    std::shared_ptr<BattleUnitAction> action = battle->curUnitAction;
    if (!action->curActor || action->curActor->GetId() != info->InstanceId()) return;
    // A cached cast end is used up before the action hears that the wait is over.
    if (battle->IsCacheCastSkillEndMsg(info->InstanceId())) battle->UseCacheCastSkillEndMsg();
    action->WaitDamageEnd(*info);
}

}  // namespace BattleClientLib
