#pragma once
/// An enemy unit of dungeons and hunting grounds: its look and size from the monster
/// tables, hit bounds round its collider, dynamic hit points on the attacker's side, a
/// death that battle play-back can hold back, and its state choice.

#include <deque>
#include <memory>

#include "actors/actor.h"

class HitBounds;
class MonsterInfo;

class REFLECTED MonsterActor : public Actor {
public:
    HIDDEN eng::Handle<HitBounds> hitBounds;
    /// Extra height of hit points (the body row's "hit_offset_y").
    float hitOffsetY = 0;
    /// Free dynamic hit nodes; none until first used.
    HIDDEN std::unique_ptr<std::deque<eng::Handle<eng::Object>>> dynamicHitCache;
    /// Death is held back until released.
    bool isDelayDead = false;

    PROPERTY std::shared_ptr<MonsterInfo> MonInfo() const;
    /// The rule row's "IsBoss" is 1.
    bool IsBoss() const;
    /// The client row's "IsShowTitle"; true without a client row.
    bool IsShowTitle() const;
    std::int32_t GetMonsterSizeType() override { return 1; }
    bool IsEnemy(eng::Handle<Actor> target) override;
    bool IsAlly(eng::Handle<Actor> target) override;

    void BuildActor() override;
    void OnBuildActorFinish() override;
    void InitModelData() override;
    void CreateActorModel() override;
    void UpdateCollider() override;
    void BindSkills() override;
    void RecycleDynamicHit(eng::Handle<eng::Object> obj) override;
    eng::Handle<eng::Transform> GetNearestDummyHit(eng::Handle<BaseActor> attacker) override;
    eng::Handle<eng::Object> GetDynamicHit();
    void SetActorActive(bool active) override;
    void PlayIdleAnim() override;
    void Dead() override;
    void OnDead() override;
    void SetDelayDead(bool isDelay);
    void InitFSM() override;
    void FsmAIUpdate() override;
    void Process(float deltaTime) override;
};
