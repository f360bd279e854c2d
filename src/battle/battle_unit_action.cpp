/*
 * Plays one cast of one unit back on the characters. Init empties the per-unit lists,
 * SetCurActorAction takes the skill and its targets, and SetBattleInfo then files each refresh
 * under its unit's id; that order matters, because damages are kept only if their skill id equals
 * castSkillId. BeginAction starts the skill, and DoSkillEffect releases the damages of one hit
 * moment, with buffs, nature changes and remaining damages following at the last one. EndAction
 * works in two calls: the first arms a countdown that Process runs down, the second cleans up and
 * reports to the battle manager.
 */
#include "battle/battle_unit_action.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "actors/actor.h"
#include "actors/character_manager.h"
#include "actors/fsm_manager.h"
#include "actors/hud/damage_effect.h"
#include "actors/kinds.h"
#include "actors/records/actor_info.h"
#include "battle/battle_actors.h"
#include "battle/battle_manager.h"
#include "battle/fighting_manager.h"
#include "battle/skill_hit_config.h"
#include "battle/skill_library.h"
#include "battle/skill_manager.h"
#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "engine/scene/transform.h"
#include "protocol/share_model.h"

namespace BattleClientLib {

namespace {

using Brenic::Share::Common::Battle::BuffType;
using Brenic::Share::Common::Battle::DamageHitType;
using Brenic::Share::Common::Battle::DamageType;
using CustomEventSystem::EventManager;

constexpr const char *kClass = "BattleUnitAction";
constexpr const char *kNoTarget = "找不到目标 id:{0}";

void LogMissing(const char *method, std::int32_t id) {
    BrenicLog::LogUtil::ErrorFormat(kClass, method, kNoTarget, {id});
}

/// The items of a record's list; they stay valid while the action keeps the record.
template <class T, class List>
std::shared_ptr<const std::vector<const T *>> Pointers(const List &list) {
    // Holds the addresses of the record's own items, not copies, so that list must not grow or
    // shrink while these pointers are in use.
    auto items = std::make_shared<std::vector<const T *>>();
    for (const T &item : list) items->push_back(&item);
    return items;
}

}  // namespace

void SkillDamage::Init(const Message::Model::DamageInfo &info) {
    buffId = -1;
    value = info.Value();
    // The wire numbers are cast without a range check; a number outside the enumerators is kept as
    // it is and simply matches none of the later comparisons.
    damageType = DamageType(info.DamageType());
    damageHitType = DamageHitType(info.HitType());
    skillId = info.SkillId();
    skillEffectId = info.SkillEffectId();
    buffId = info.BuffId();
    effectIndex = info.EffectIndex();
}

void BattleUnitAction::Init(std::int32_t id) {
    isEndAction = false;
    actorId = id;
    curActor = FindActor(id);
    // A missing actor is only logged. The later steps test curActor before they use it, so the
    // cast can still run to its end.
    if (!curActor) BrenicLog::LogUtil::ErrorFormat(kClass, "Init", "找不到行动角色 id:{0}", {id});
    skillDamageDict.clear();
    otherDamageDict.clear();
    skillAddBuffDict.clear();
    skillRemoveBuffDict.clear();
    natureUpdateDict.clear();
}

// Ignores a refresh that belongs to another unit or carries no cast, which leaves castSkillId and
// the target list as they were.
void BattleUnitAction::SetCurActorAction(const std::shared_ptr<Message::Model::UnitBattleRefresh> &refresh) {
    if (!refresh || refresh->InstanceId() != actorId || !refresh->CastSkill()) return;
    auto cast = refresh->CastSkill();
    castSkillId = cast->SkillId();
    oldTargetId = cast->OldTargetId();
    // Points into the cast record itself. EndAction empties the list through this pointer, which
    // is why the refresh is taken as non-const here.
    skillTargetIdList = &cast->TargetId();
    // The target list lives inside this refresh; without the shared pointer, skillTargetIdList
    // could dangle once the caller lets go of the message.
    keepAlive_.push_back(refresh);
}

void BattleUnitAction::SetBattleInfo(
    const std::shared_ptr<const Message::Model::UnitBattleRefresh> &refresh) {
    if (!refresh) return;
    keepAlive_.push_back(refresh);
    std::int32_t u = refresh->InstanceId();

    // The entry is created even if no damage passes the filter below, so a refreshed unit may have
    // an empty list. Several refreshes of one unit append to the same list.
    auto &damages = skillDamageDict[u];
    for (const auto &info : refresh->SkillDamages()) {
        if (info.SkillId() != castSkillId) continue;
        SkillDamage damage;
        damage.Init(info);
        damages.push_back(damage);
    }
    // Unlike the skill damages, these lists are taken from the first refresh of a unit only. If
    // unit 7 is refreshed twice, the second refresh adds its skill damages but does not replace
    // the other damages or the buffs.
    if (!otherDamageDict.contains(u))
        otherDamageDict[u] = Pointers<Message::Model::DamageInfo>(refresh->OtherDamages());
    if (!skillRemoveBuffDict.contains(u))
        skillRemoveBuffDict[u] = Pointers<Message::Model::BuffInfo>(refresh->RemoveBuffList());
    if (!skillAddBuffDict.contains(u))
        skillAddBuffDict[u] = Pointers<Message::Model::BuffInfo>(refresh->AddBuffList());
    // An empty nature list is not filed, so a later refresh of the same unit can still supply one.
    if (!refresh->NatureUpdateList().empty() && !natureUpdateDict.contains(u))
        natureUpdateDict[u] = Pointers<Message::Model::NatureUpdateInfo>(refresh->NatureUpdateList());

    // Goes over all units filed so far, not just this one. A morph id already above 0 is kept;
    // otherwise it becomes the id of the unit's first morph buff, or -1. EndAction and
    // CheckTargetsWithoutLastHit read the value later.
    for (const auto &[v, buffs] : skillAddBuffDict) {
        auto actor = FindActor(v);
        if (!buffs || !actor || !actor->mInfo || actor->mInfo->morphBuffId > 0) continue;
        actor->mInfo->morphBuffId = CheckIsMorphSkill(*buffs);
    }
}

// Gives the id of the first buff whose data has the Morph type. The -1 for none fits the readers,
// which take only ids above 0 as a pending morph.
std::int32_t BattleUnitAction::CheckIsMorphSkill(const BuffList &buffs) const {
    for (const auto *buff : buffs)
        if (BuffData(buff->Id(), 0, 0).buffType == BuffType::Morph) return buff->Id();
    return -1;
}

// Sends the caster into its charge state, and does nothing for a unit that is not a living hero,
// or one that is skipping its action, morphed or waiting for damage.
void BattleUnitAction::Charge() {
    if (!curActor || !curActor->mInfo || !curActor->mInfo->IsHero() || !curActor->IsAlive()) return;
    const auto &info = *curActor->mInfo;
    if (info.isSkipBattleAction || info.isHeroMorph || info.isWaitingDamage) return;
    auto hero = HeroRecord(curActor);
    // A hero already at the attack position must not start the run again.
    if (hero && hero->isInAttackPos) return;
    if (curActor->fsmManager) curActor->fsmManager->SetNextFsmStateType(FsmStateType::HERO_CHARGE, true);
}

void BattleUnitAction::BeginAction() {
    if (auto registry = CharacterManager::Inst()) {
        // The loop runs over its own copy, so a change to the registry's list meanwhile does not
        // disturb it.
        auto actors = registry->mActorList;
        for (const auto &[id, actor] : actors)
            if (actor && !actor->IsDead()) SkillManager::SetSelectGlow(actor, false);
    }
    CastSkill();
}

void BattleUnitAction::CastSkill() {
    if (castSkillId > 0 && skillTargetIdList && !skillTargetIdList->empty()) {
        std::int32_t target = skillTargetIdList->front();
        // The ally steps in and the event goes out only after the caster has really started the
        // skill. From then on the hit moments drive the rest through DoSkillEffect.
        if (curActor && curActor->CastSkill(castSkillId, target)) {
            InterveneTarget(target, oldTargetId);
            EventManager::Dispatch("ON_BATTLE_OPERATION_SKILL", eng::Value(actorId));
            return;
        }
        // Without its caster, or with a skill the caster cannot start, no skill state will
        // reach the hit moments: show the whole cast at once so that the battle goes on.
        BrenicLog::LogUtil::ErrorFormat(kClass, "CastSkill", "行动角色 id:{0} 无法释放技能 {1}",
                                        {actorId, castSkillId});
        // A countMax of 0 marks this moment as the last, so the buffs, nature changes and other
        // damages follow within the same call.
        DoSkillEffect(1, 0);
        EndAction();
        return;
    }
    // With no skill or no targets there is no hit moment to wait for, so everything that is not
    // tied to one is applied now and the action starts to end.
    DoBuff();
    UpdateNature();
    DoOtherDamage();
    EndAction();
}

// Does nothing unless both the ally and the unit it protects can be found; interveneId then stays
// unset and OnCastSkillEnd has nobody to send back.
void BattleUnitAction::InterveneTarget(std::int32_t targetId, std::int32_t protectedId) {
    auto stepping = FindActor(targetId);
    if (!stepping || !FindActor(protectedId)) return;
    interveneId = targetId;
    if (stepping->fsmManager)
        stepping->fsmManager->SetNextFsmStateType(FsmStateType::HERO_INTERVENE, true,
                                                  eng::Value(protectedId));
}

void BattleUnitAction::DoSkillEffect(std::int32_t effectCount, std::int32_t countMax) {
    // With countMax 3, calls 1 and 2 release only their damages and call 3 releases the rest as
    // well. A countMax of 0 makes any call the last.
    bool isLast = countMax == 0 || effectCount == countMax;
    DoDamage(effectCount, isLast);
    if (!isLast) return;
    DoBuff();
    UpdateNature();
    DoOtherDamage();
}

bool BattleUnitAction::IsTarget(std::int32_t id) const {
    return skillTargetIdList &&
           std::find(skillTargetIdList->begin(), skillTargetIdList->end(), id) != skillTargetIdList->end();
}

void BattleUnitAction::DoDamage(std::int32_t effectCount, bool isLastEff) {
    for (const auto &[id, list] : skillDamageDict) {
        auto actor = FindActor(id);
        if (!actor) continue;
        // A unit without a damage tagged with this moment is left alone.
        if (const SkillDamage *damage = GetDamageInfoByIndex(list, effectCount))
            actor->OnHit(actorId, castSkillId, *damage);
    }
    // Units that were damaged without being targets get their death check here, after the last
    // moment's damages. Targets are left out, since theirs belongs to their last hit, with
    // EndAction covering those that had none.
    if (!isLastEff) return;
    for (const auto &[id, list] : skillDamageDict) {
        auto actor = FindActor(id);
        if (actor && !IsTarget(id)) actor->CheckDead();
    }
}

const SkillDamage *BattleUnitAction::GetDamageInfoByIndex(const std::vector<SkillDamage> &list,
                                                          std::int32_t index) {
    const SkillDamage *found = nullptr;
    // There is no break, so the last match wins: with moments 1, 2, 2, asking for 2 gives the
    // third entry. The result points into the list and is valid only until that list changes.
    for (const auto &damage : list)
        if (damage.effectIndex == index) found = &damage;
    return found;
}

// Removals go through all units before the first addition, so a buff that stands in both lists
// ends up on the unit.
void BattleUnitAction::DoBuff() {
    for (const auto &[id, buffs] : skillRemoveBuffDict) {
        auto actor = FindActor(id);
        if (!buffs || !actor) continue;
        for (const auto *buff : *buffs) actor->RemoveBuff(buff->Id(), buff->StackNum());
    }
    for (const auto &[id, buffs] : skillAddBuffDict) {
        auto actor = FindActor(id);
        if (!buffs || !actor) continue;
        if (auto numbers = actor->DamageEffect()) numbers->ResetBuff();
        for (const auto *buff : *buffs)
            actor->AddBuff(buff->Id(), buff->StackNum(), buff->DuringTime(), buff->AddType());
    }
}

std::int64_t BattleUnitAction::TruncateNature(double value) {
    constexpr double kLimit = 9223372036854775807.0;  // 2^63, the first value out of range
    // NaN has to be caught first, because every comparison with it is false and it would fall
    // through to the cast. The limits come before the cast because converting an out-of-range
    // double to an integer is undefined in C++. In range, 2.7 gives 2 and -2.7 gives -2.
    if (std::isnan(value)) return 0;
    if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (value <= -kLimit) return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(value);
}

void BattleUnitAction::UpdateNature() {
    for (const auto &[id, natures] : natureUpdateDict) {
        if (!natures) continue;
        auto actor = FindActor(id);
        // One missing unit is logged and skipped, so the others still show their changes.
        if (!actor) {
            LogMissing("UpdateNature", id);
            continue;
        }
        auto numbers = actor->DamageEffect();
        if (!numbers) continue;
        for (const auto *nature : *natures)
            numbers->AddNatureEffect(actor, TruncateNature(nature->NatureValue()),
                                     Engine::DamageEffectType::UPDATE_NATURE, nature->NatureType());
    }
}

// Applies the damages of no hit moment. All of them land on all units before the first death
// check, and the acting unit is checked ahead of the others.
void BattleUnitAction::DoOtherDamage() {
    for (const auto &[id, damages] : otherDamageDict) {
        auto actor = FindActor(id);
        if (!damages || !actor) continue;
        for (const auto *info : *damages)
            actor->OnHit(info->Value(), info->CasterId(), info->SkillId(), info->SkillEffectId(),
                         DamageType(info->DamageType()), DamageHitType(info->HitType()));
    }
    if (otherDamageDict.contains(actorId) && curActor) curActor->CheckDead();
    for (const auto &[id, damages] : otherDamageDict) {
        // SetBattleInfo files a list for each refreshed unit even when it is empty; skipping those
        // avoids a death check, or a log entry, for units that took no such damage.
        if (!damages || damages->empty()) continue;
        auto actor = FindActor(id);
        if (!actor)
            LogMissing("DoOtherDamage", id);
        else
            actor->CheckDead();
    }
}

void BattleUnitAction::SetTargetHitAnim(std::int32_t hitIndex, const Battle::HitData &hitData) {
    if (!skillTargetIdList) return;
    // A copy, so that the loop stays valid even if EndAction empties the record's list while it
    // runs.
    const auto ids = *skillTargetIdList;
    for (std::int32_t id : ids) {
        auto target = FindActor(id);
        if (!target) {
            LogMissing("SetTargetHitAnim", id);
            continue;
        }
        bool isLastHit = false;
        auto hitType = DamageHitType::Normal;
        if (const auto *list = skillDamageDict.get(id)) {
            // The last hit is found by counting: a target with 3 damages has it at moment 3. If 2
            // damages share moment 1 and no moment 2 comes, the target never gets a last hit and
            // CheckTargetsWithoutLastHit takes over.
            isLastHit = hitIndex == std::int32_t(list->size());
            if (const SkillDamage *damage = GetDamageInfoByIndex(*list, hitIndex))
                hitType = damage->damageHitType;
        }
        // Remembered so that CheckTargetsWithoutLastHit passes over this target at the end.
        if (isLastHit) lastHitTargets_.push_back(id);
        // The moment belongs to the loaded hit configuration, which every caster of this
        // model and skill shares: the caster's fashion variants go into a copy, so that a
        // later caster without that fashion still finds the authored effect names.
        Battle::HitData shown = hitData;
        if (curActor) {
            shown.hitEffName = curActor->GetFashionSkillEffectName(hitData.hitEffName);
            shown.missEffName = curActor->GetFashionSkillEffectName(hitData.missEffName);
        }
        target->SetActorHitAnim(hitType, shown, isLastHit);
        if (curActor) curActor->PlayHitSound(hitIndex, isLastHit);
    }
}

// One dodge among the damaged units is enough to make the moment a miss; units that can no longer
// be found do not count.
bool BattleUnitAction::IsHitMiss(std::int32_t hitIndex) const {
    for (const auto &[id, list] : skillDamageDict) {
        if (!FindActor(id)) continue;
        const SkillDamage *damage = GetDamageInfoByIndex(list, hitIndex);
        if (damage && damage->damageHitType == DamageHitType::Dodge) return true;
    }
    return false;
}

// Gives the first target that can still be found, logging the ones passed over, or an empty
// handle.
eng::Handle<Actor> BattleUnitAction::GetTarget() const {
    if (!skillTargetIdList) return {};
    for (std::int32_t id : *skillTargetIdList) {
        if (auto actor = FindActor(id)) return actor;
        LogMissing("GetTarget", id);
    }
    return {};
}

// The result keeps the order of the target ids but can be shorter than that list, since missing
// units are logged and left out.
std::vector<eng::Handle<Actor>> BattleUnitAction::GetTargets() const {
    std::vector<eng::Handle<Actor>> targets;
    if (!skillTargetIdList) return targets;
    for (std::int32_t id : *skillTargetIdList) {
        if (auto actor = FindActor(id))
            targets.push_back(actor);
        else
            LogMissing("GetTargets", id);
    }
    return targets;
}

eng::Vec3 BattleUnitAction::GetTargetCentrePos() const {
    eng::Vec3 centre{0, 0, 0};
    if (!skillTargetIdList) return centre;
    int found = 0;
    for (std::int32_t id : *skillTargetIdList) {
        auto actor = FindActor(id);
        if (!actor) continue;
        eng::Vec3 pos = actor->transform()->position();
        // The height comes from the first target found and only x and z are averaged: (2, 0, 4)
        // and (6, 1, 8) give (4, 0, 6).
        if (found == 0) centre.y = pos.y;
        centre.x += pos.x;
        centre.z += pos.z;
        ++found;
    }
    // Only the targets that resolve count: an id that is gone must not pull the centre in.
    if (found == 0) return {0, 0, 0};
    centre.x /= float(found);
    centre.z /= float(found);
    return centre;
}

void BattleUnitAction::OnCastSkillEnd() {
    if (interveneId > 0) {
        auto stepping = FindActor(interveneId);
        if (!stepping) return;
        stepping->IsIntervene(false);
        auto battle = Battle::BattleManager::Inst();
        bool keep = battle && battle->IsKeepIntervenePosition(interveneId);
        auto fighting = FightingManager::Inst();
        // The ally walks back to its own slot only if it is still alive and the battle manager
        // does not want it to keep its place. The slot is mirrored when the manager reports a
        // turned camera for it.
        if (stepping->IsAlive() && !keep && fighting && stepping->mInfo) {
            bool turn = battle && battle->IsTurnBattleCamera(interveneId);
            auto pos = fighting->GetHeroPosByIndex(stepping->mInfo->originPosIndex, turn);
            stepping->StartDirectMove(pos.x, pos.y, false);
        }
    }
    EventManager::Dispatch("ON_CAST_SKILL_END");
}

// A hero that plays its action charges first, and BeginAction is not called from here for it; any
// other living unit begins at once.
void BattleUnitAction::WaitDamageEnd(const Message::Model::UnitBattleRefresh &refresh) {
    if (curActor && curActor->mInfo && curActor->mInfo->IsHero() && !curActor->mInfo->isSkipBattleAction) {
        auto fighting = FightingManager::Inst();
        bool fly = fighting && fighting->IsFlyActor(actorId);
        // There is a charge to wait for only when a skill has targets and the caster is not a
        // flying weapon. The flag is handed over before Charge starts the run.
        bool waitCharge = castSkillId > 0 && skillTargetIdList && !skillTargetIdList->empty() && !fly;
        if (auto battle = Battle::BattleManager::Inst()) battle->SetIsWaitChargeEnd(waitCharge);
        Charge();
    } else if (curActor && curActor->IsAlive()) {
        BeginAction();
    }
    if (!refresh.OtherDamages().empty() && curActor) curActor->CheckDead();
}

void BattleUnitAction::CheckTargetsWithoutLastHit() {
    if (!skillTargetIdList) return;
    for (std::int32_t id : *skillTargetIdList) {
        if (std::find(lastHitTargets_.begin(), lastHitTargets_.end(), id) != lastHitTargets_.end()) continue;
        auto target = FindActor(id);
        // A unit with a pending morph is not checked, so it is not declared dead ahead of the
        // morph that EndAction starts.
        if (!target || !target->mInfo || target->mInfo->morphBuffId > 0) continue;
        target->CheckDead();
    }
}

void BattleUnitAction::EndAction() {
    isEndAction = true;
    // The first call only arms the countdown, yet IsEnd already answers true from here on. The
    // call that finds the countdown armed does the cleanup.
    if (!isEndActionDelay) {
        isEndActionDelay = true;
        return;
    }
    // Must run before the target list is emptied below, because it reads that list.
    CheckTargetsWithoutLastHit();
    if (skillTargetIdList) {
        skillTargetIdList->clear();
        skillTargetIdList = nullptr;
    }
    interveneId = 0;
    oldTargetId = 0;
    isEndActionDelay = false;
    for (const auto &[id, buffs] : skillAddBuffDict) {
        auto actor = FindActor(id);
        if (!buffs || !actor || !actor->mInfo || actor->mInfo->morphBuffId <= 0) continue;
        float animTime = 0;
        actor->OnActorMorphSkill(animTime);
    }
    // Reported last, when the targets, the intervening ally and the delay flag have been reset and
    // the morphs started.
    if (auto battle = Battle::BattleManager::Inst()) battle->OnEndAction(actorId);
}

void BattleUnitAction::Process(float deltaTime) {
    // Idle until EndAction has been called once. With 0.2 left and steps of 0.1, the second call
    // ends the action.
    if (!isEndActionDelay) return;
    delayEndActionTime -= deltaTime;
    if (delayEndActionTime <= 0) EndAction();
}

}  // namespace BattleClientLib
