#pragma once
/// The play-back of one cast of one acting unit: what the server said the cast does (its
/// skill and targets, each target's damages tagged with their hit moments, the buffs, the
/// nature changes and the damages of no moment), released on the characters as the
/// caster's skill state reaches each hit moment, with the rest at the last moment. It
/// sends a hero to its attack position, lets an ally step in for a target, runs pending
/// morphs, and ends 0.2 s after it is first asked to.
/// Built from: the battle unit action.

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/battle_types.h"
#include "engine/core/handle.h"
#include "engine/core/ordered_map.h"
#include "engine/math/vector.h"

class Actor;
namespace Battle {
class HitData;
}
namespace Message::Model {
class BuffInfo;
class DamageInfo;
class NatureUpdateInfo;
class UnitBattleRefresh;
}  // namespace Message::Model

namespace BattleClientLib {

/// One damage of a cast for one unit, tagged with its hit moment.
class SkillDamage {
public:
    std::int64_t value = 0;
    Brenic::Share::Common::Battle::DamageType damageType{};
    Brenic::Share::Common::Battle::DamageHitType damageHitType{};
    std::int32_t skillId = 0;
    std::int32_t skillEffectId = 0;
    std::int32_t buffId = -1;
    /// The hit moment, from 1.
    std::int32_t effectIndex = 0;

    void Init(const Message::Model::DamageInfo &info);
    void Reset() { buffId = -1; }
};

class BattleUnitAction {
public:
    template <class T>
    using ListOf = std::shared_ptr<const T>;
    using BuffList = std::vector<const Message::Model::BuffInfo *>;
    using DamageList = std::vector<const Message::Model::DamageInfo *>;
    using NatureList = std::vector<const Message::Model::NatureUpdateInfo *>;

    // The character states call the steps below; tests replace them to watch the calls.
    virtual ~BattleUnitAction() = default;

    std::int32_t actorId = 0;
    eng::Handle<Actor> curActor;
    std::int32_t castSkillId = 0;
    /// The cast record's own target list; none until the cast is recorded.
    std::vector<std::int32_t> *skillTargetIdList = nullptr;
    std::int32_t interveneId = 0;
    std::int32_t oldTargetId = 0;
    eng::OrderedMap<std::int32_t, std::vector<SkillDamage>> skillDamageDict;
    /// The refresh records' own lists, held while the action lives.
    eng::OrderedMap<std::int32_t, std::shared_ptr<const DamageList>> otherDamageDict;
    eng::OrderedMap<std::int32_t, std::shared_ptr<const BuffList>> skillAddBuffDict;
    eng::OrderedMap<std::int32_t, std::shared_ptr<const BuffList>> skillRemoveBuffDict;
    eng::OrderedMap<std::int32_t, std::shared_ptr<const NatureList>> natureUpdateDict;
    bool isEndActionDelay = false;
    float delayEndActionTime = 0.2f;  ///< Seconds of game time.
    bool isEndAction = false;

    eng::Handle<Actor> GetCurActor() const { return curActor; }
    bool IsEnd() const { return isEndAction; }

    void Init(std::int32_t id);
    /// The refresh is shared with the message it came from, which it keeps alive.
    void SetCurActorAction(const std::shared_ptr<Message::Model::UnitBattleRefresh> &refresh);
    void SetBattleInfo(const std::shared_ptr<const Message::Model::UnitBattleRefresh> &refresh);
    virtual void Charge();
    virtual void BeginAction();
    virtual void DoSkillEffect(std::int32_t effectCount, std::int32_t countMax);
    void SetTargetHitAnim(std::int32_t hitIndex, const Battle::HitData &hitData);
    bool IsHitMiss(std::int32_t hitIndex) const;
    eng::Handle<Actor> GetTarget() const;
    std::vector<eng::Handle<Actor>> GetTargets() const;
    eng::Vec3 GetTargetCentrePos() const;
    virtual void OnCastSkillEnd();
    virtual void WaitDamageEnd(const Message::Model::UnitBattleRefresh &refresh);
    void EndAction();
    void Process(float deltaTime);
    bool CheckActorAction(std::int32_t id) const { return id == actorId; }

    /// A nature value truncated toward zero; beyond the 64-bit range it stops at the
    /// range's end, and a value that is no number is 0.
    static std::int64_t TruncateNature(double value);
    /// The last damage of the list tagged with that moment, or none.
    static const SkillDamage *GetDamageInfoByIndex(const std::vector<SkillDamage> &list, std::int32_t index);

private:
    void CastSkill();
    void InterveneTarget(std::int32_t targetId, std::int32_t protectedId);
    void DoDamage(std::int32_t effectCount, bool isLastEff);
    void DoBuff();
    void UpdateNature();
    void DoOtherDamage();
    std::int32_t CheckIsMorphSkill(const BuffList &buffs) const;
    bool IsTarget(std::int32_t id) const;
    /// Death checks at the end for targets whose last hit never came (no hit moments, or
    /// fewer moments than damages), so that none stands on at 0 hp.
    void CheckTargetsWithoutLastHit();

    /// Keeps the cast records alive while their lists are held here.
    std::vector<std::shared_ptr<const void>> keepAlive_;
    std::vector<std::int32_t> lastHitTargets_;
};

}  // namespace BattleClientLib
