// Minimal bodies of the character and state-machine operations that the battle
// play-back calls, for as long as the characters' own are not linked. Each is weak: the
// characters' and the state machine's own definitions replace them at link time, and
// this file goes once those are in. They keep only what the play-back reads back: hit
// points, buffs, skills and the requested next state.

#include "actors/actor.h"
#include "actors/character_manager.h"
#include "actors/fsm_manager.h"
#include "actors/kinds.h"
#include "actors/records/actor_info.h"
#include "battle/battle_manager.h"
#include "battle/battle_unit_action.h"
#include "battle/skill_library.h"
#include "battle/skill_manager.h"
#include "core/events/event_manager.h"
#include "core/tables/data_list_manager.h"
#include "engine/core/error.h"

#define STAND_IN __attribute__((weak))

using BattleClientLib::FsmStateType;
using Brenic::Share::Common::Battle::BuffType;
using Brenic::Share::Common::Battle::DamageHitType;
using Brenic::Share::Common::Battle::DamageType;
using CustomEventSystem::EventManager;

STAND_IN BattleClientLib::FsmBaseState::FsmBaseState(eng::Handle<Actor> owner_) : owner(owner_) {}

STAND_IN BattleClientLib::FsmManager::FsmManager(eng::Handle<Actor> owner_) : owner(owner_) {
    curFsmState = std::make_shared<FsmBaseState>(owner_);
}

STAND_IN void BattleClientLib::FsmManager::AddFsmState(FsmStateType type) {
    auto state = std::make_shared<FsmBaseState>(owner);
    state->fsmStateType = type;
    stateList[type] = state;
}

STAND_IN bool BattleClientLib::FsmManager::SetNextFsmStateType(FsmStateType type, bool restart,
                                                               eng::Value param, eng::Value param2) {
    if (!restart && type == curFsmState->fsmStateType) return false;
    if (!stateList.contains(type)) return false;
    nextStateType = type;
    nextStateParam = std::move(param);
    nextStateParam2 = std::move(param2);
    return true;
}

STAND_IN bool Actor::IsDead() const { return !mInfo || mInfo->IsDead(); }

STAND_IN void Actor::CheckDead() {
    if (mInfo && mInfo->hp <= 0 && fsmManager) fsmManager->SetNextFsmStateType(FsmStateType::DEAD);
}

STAND_IN void Actor::OnHit(std::int64_t damage, std::int32_t casterId, std::int32_t skillId, std::int32_t,
                           DamageType, DamageHitType hitType) {
    if (!mInfo) return;
    if (hitType != DamageHitType::Dodge) mInfo->SetHp(mInfo->hp - damage, mInfo->maxHp);
    EventManager::Dispatch("ON_BATTLE_HIT",
                           eng::Value(std::to_string(mInfo->id) + "|" + std::to_string(casterId) + "|" +
                                      std::to_string(skillId) + "|" + std::to_string(damage)));
}

STAND_IN void Actor::OnHit(std::int32_t casterId, std::int32_t skillId,
                           const BattleClientLib::SkillDamage &damage) {
    OnHit(damage.value, casterId, skillId, damage.skillEffectId, damage.damageType, damage.damageHitType);
}

STAND_IN void Actor::AddBuff(std::int32_t buffId, std::int32_t stackNum, std::int32_t duringTime,
                             std::int32_t addState) {
    if (addState == 1 || !mInfo) return;
    if (auto *buff = buffList.count(buffId) ? &buffList[buffId] : nullptr)
        (*buff)->UpdateStackNum(stackNum);
    else
        buffList[buffId] = std::make_shared<BattleClientLib::BuffData>(buffId, stackNum, duringTime);
    EventManager::Dispatch("ON_ADD_BUFF",
                           eng::Value(std::to_string(mInfo->id) + "|" + std::to_string(buffId) + "|" +
                                      std::to_string(stackNum) + "|" + std::to_string(duringTime)));
}

STAND_IN void Actor::RemoveBuff(std::int32_t buffId, std::int32_t stackNum) {
    buffList.erase(buffId);
    EventManager::Dispatch("ON_REMOVE_BUFF",
                           eng::Value(std::to_string(mInfo ? mInfo->id : 0) + "|" + std::to_string(buffId) +
                                      "|" + std::to_string(stackNum)));
}

STAND_IN bool Actor::InBuffState(BuffType type) const {
    for (const auto &[id, buff] : buffList)
        if (buff && buff->buffType == type) return true;
    return false;
}

STAND_IN bool Actor::IsCanAction() const {
    for (const auto &[id, buff] : buffList) {
        auto row = DataProperty::DataListManager::Inst().GetData("BuffConfig", id);
        if (row && row->GetInt("ActionType") == 1) return false;
    }
    return true;
}

STAND_IN void Actor::ReplaceSkill(std::int32_t oldSkillId, std::int32_t newSkillId) {
    if (!mInfo) return;
    for (auto &id : mInfo->skillIds)
        if (id == oldSkillId) id = newSkillId;
    if (skillManager) skillManager->ReplaceSkill(oldSkillId, newSkillId);
}

STAND_IN bool Actor::CastSkill(std::int32_t skillId, std::int32_t targetId) {
    if (!skillManager) return false;
    auto skill = skillManager->GetSkill(skillId);
    if (!skill || !skillManager->Check(skill)) return false;
    skill->InitCastParam(targetId);
    if (fsmManager) fsmManager->SetNextFsmStateType(FsmStateType::SKILL, true, eng::Value::Box(skill));
    return true;
}

STAND_IN void Actor::SaveSkillTargets(std::int32_t skillId) {
    auto model = BattleClientLib::SkillLibrary::GetSkillModel(skillId);
    auto battle = Battle::BattleManager::Inst();
    if (!model || !battle || !skillManager) return;
    battle->SaveSkillTargets(std::int32_t(model->SkillTargetCamp), model->TargetMaxCount,
                             skillManager->GetSkillTargetIdList());
}

STAND_IN std::string Actor::GetFashionSkillEffectName(const std::string &effectName) { return effectName; }

STAND_IN bool Actor::IsHeroModel() const { return mInfo && mInfo->IsHero(); }
STAND_IN bool Actor::IsPlayerModel() const { return mInfo && mInfo->IsPC(); }
STAND_IN bool Actor::IsNPCModel() const { return mInfo && mInfo->IsNPC(); }

STAND_IN void Actor::SetActorHitAnim(DamageHitType, const Battle::HitData &, bool) {
    eng::NotBuilt("Actor::SetActorHitAnim");
}
STAND_IN void Actor::PlayHitSound(std::int32_t, bool) { eng::NotBuilt("Actor::PlayHitSound"); }
STAND_IN void Actor::PlayAnimSoundConfig(const std::string &) { eng::NotBuilt("Actor::PlayAnimSoundConfig"); }
STAND_IN void Actor::StartDirectMove(float, float, bool) { eng::NotBuilt("Actor::StartDirectMove"); }
STAND_IN void Actor::StopSkillHitConfig() { eng::NotBuilt("Actor::StopSkillHitConfig"); }
STAND_IN void Actor::ResetCurAnim() { eng::NotBuilt("Actor::ResetCurAnim"); }
STAND_IN void MonsterActor::SetDelayDead(bool) { eng::NotBuilt("MonsterActor::SetDelayDead"); }
