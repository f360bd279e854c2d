#pragma once
/// A battle unit of a player, also shown in zones: its hero record and owner, its sides,
/// idle animations by buff, its death and removal, and its state choice.

#include <cstdint>
#include <memory>

#include "actors/actor.h"
#include "battle/records/hero_info.h"

class PCActor;

class REFLECTED HeroActor : public Actor {
public:
    /// The record as a hero record; none for a record of another kind.
    PROPERTY std::shared_ptr<BattleClientLib::HeroInfo> heroInfo();
    /// The owning player's character, looked up by uid on first use.
    PROPERTY eng::Handle<PCActor> Owner();
    /// The role that owns the hero; 0 without a hero record.
    std::int64_t GetOwnerUid();
    /// The hero belongs to the local player's role.
    bool IsMyHero();

    std::string GetSkillHitName() override;
    std::string GetAudioModelNmae() override;
    /// Runs to the charge position of the record's attack type.
    void StartHeroCharge(float speed);
    /// Runs back to the hero's own battle position.
    void StartHeroBackPos(float speed);
    bool IsEnemy(eng::Handle<Actor> target) override;
    bool IsAlly(eng::Handle<Actor> target) override;
    void BuildActor() override;
    void OnBuildActorFinish() override;
    void InitModelData() override;
    void BindSkills() override;
    void SetActorObjectActive(bool active) override;
    void PlayIdleAnim() override;
    void Dead() override;
    void OnDead() override;
    void InitFSM() override;
    void FsmAIUpdate() override;
    void Process(float deltaTime) override;

private:
    bool IsFlyingInBattle();

    std::shared_ptr<BattleClientLib::HeroInfo> mHeroInfo;
    eng::Handle<PCActor> owner;
};
