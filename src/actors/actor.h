#pragma once
/// A zone or battle character: its record, model, state machine, movement and facing,
/// buffs, hits and skills, titles and life bar. The kinds (players, heroes, monsters,
/// NPCs, fish, goods) derive from it and override its virtual operations. Its body is
/// spread over files by subject: set-up and model, behaviour, movement, combat.
/// Built from: the character base object, model building, attachments and model change,
/// behaviour, movement and facing, and combat.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "actors/base_actor.h"
#include "actors/fsm_manager.h"
#include "core/math/vec2.h"
#include "engine/math/vector.h"

class ActorInfo;
class ActorHeadController;
class ActorShaderManager;
class HubTargetController;
class LifeBar;
class PetShaderManager;
struct ActorModelData;
namespace Battle {
class HitData;
class SkillHitConfig;
}  // namespace Battle
namespace BattleClientLib {
class BuffData;
class Skill;
class SkillManager;
class SkillDamage;
}  // namespace BattleClientLib
namespace Brenic::Share::Common::Battle {
enum class BuffType : std::int32_t;
enum class DamageType : std::int32_t;
enum class DamageHitType : std::int32_t;
}  // namespace Brenic::Share::Common::Battle

/// How a move started: a walk, a hero's charge or its way back.
enum class RunType : std::int32_t { Normal = 0, Charge = 1, Back = 2 };

/// The purpose of a client walk of the local player.
enum class PathFindType : std::int32_t {
    NONE = 0,
    COMMON = 1,
    COMMANDER_CHECK = 2,
    COMMANDER_CONFER = 3,
    TREASURE = 4,
    FOLLOW = 5,
};

class Actor : public BaseActor {
public:
    enum class MoveType : std::int32_t { None = 0, Up = 1, Down = 2, Left = 3, Right = 4 };

    /// Facings in degrees.
    static constexpr std::int32_t FORWARD_UP_LOOK_ANGLE = 180;
    static constexpr std::int32_t FORWARD_DOWN_LOOK_ANGLE = 0;
    static constexpr std::int32_t FORWARD_LEFT_LOOK_ANGLE = -130;
    static constexpr std::int32_t FORWARD_RIGHT_LOOK_ANGLE = -50;
    static constexpr float HEAD_UP_ANGLE = 180;
    static constexpr float HEAD_DOWN_ANGLE = 0;
    static constexpr float HEAD_LEFT_ANGLE = 50;

    std::shared_ptr<ActorInfo> mInfo;
    /// Ground position: x and world z.
    CommonUtility::Vec2 mPosition;
    /// The shown world position; its y is the ground height.
    eng::Vec3 viewPosition;
    std::shared_ptr<BattleClientLib::FsmManager> fsmManager;
    bool isCreatedActor = false;
    PathFindType pathFindType = PathFindType::NONE;
    bool isInCampMap = false;
    bool targetHudVisible = false;
    eng::Handle<HubTargetController> hubController;
    eng::Handle<LifeBar> lifeBar;
    eng::Handle<ActorShaderManager> sm;
    eng::Handle<ActorHeadController> headCtrl;
    std::shared_ptr<BattleClientLib::SkillManager> skillManager;
    /// Running hit configurations, oldest first.
    std::vector<std::shared_ptr<Battle::SkillHitConfig>> skillHitConfigs;
    std::map<std::int32_t, std::shared_ptr<BattleClientLib::BuffData>> buffList;

    const std::shared_ptr<BattleClientLib::FsmManager> &FsmManager() const { return fsmManager; }
    bool IsIntervene() const { return isIntervene_; }
    void IsIntervene(bool on) { isIntervene_ = on; }
    bool IsDead() const;
    /// The local player's own character.
    bool IsMyActor() const;

    // ---- Set-up and the tick ----
    /// Binds the record when the registry creates the character.
    virtual void SetActorInfo(std::shared_ptr<ActorInfo> info);
    /// Instantiates the model when the registry's build queue reaches the character.
    virtual void BuildActor();
    virtual void InitActorSystem();
    virtual void InitFSM();
    virtual void FsmAIUpdate();
    void FsmUpdate(float delta);
    virtual void Process(float delta);
    virtual void ProcessCustomComponent(float delta);
    virtual void OnDestroyActor();

    // ---- Showing, life and death ----
    virtual void SetActorActive(bool active);
    /// Shows or hides the character under the shown-player limit.
    void SetActorActiveByLimit(bool active);
    void RefreshActorShadow();
    void SetPetIsShow(bool show);
    eng::Handle<PetShaderManager> MPetShaderManager() const;
    virtual void ActorBorn();
    virtual void ActorBornStart();
    virtual void ActorBornEnd();
    virtual bool IsAlive();
    virtual void Dead();
    void CheckDead();
    virtual void OnDead();
    std::int64_t GetHp() const;
    std::int64_t GetMaxHp() const;
    virtual bool OnActorMorphSkill(float &animTime);
    virtual void ChangeActorModel(const ActorModelData &modelData, bool isPlayAni);
    bool IsPlayerModel() const;
    bool IsHeroModel() const;
    bool IsNPCModel() const;

    // ---- Animation ----
    bool HasAnim(const std::string &name) const;
    void ResetCurAnim();
    virtual void PlayIdleAnim();
    void PlaySkillAnim(const std::string &name, float delay, Engine::AnimStart start, Engine::AnimDone done,
                       Engine::AnimDone breakDone);
    void PlayAnimSoundConfig(const std::string &animName);
    void PlayHitSound(std::int32_t hitIndex, bool isLastHit);
    std::int32_t GetFashionSkillEffectId(std::int32_t effectId);
    std::string GetFashionSkillEffectName(const std::string &effectName);

    // ---- Movement and facing ----
    virtual void OnMoveStart(RunType runType);
    virtual void OnMove(float delta);
    bool CheckMoveEnd();
    virtual void OnMoveStop();
    /// Tells the server the character stopped; for the own character in a client walk.
    void BroadCastStop();
    virtual void OnPlayWalkSound();
    virtual void OnStopWalkSound();
    void BindPosition(bool isInfoUpdatePos = false, bool forceUpdate = false);
    void UpdatePositionY(float y);
    void SetActorPos(float x, float z);
    void SetSpeed(float speed);
    void StartDirectMove(float x, float y, bool setForward);
    virtual void SetupMovement(float fromX, float fromZ, float toX, float toZ, bool force);
    void SetupMovementClient(float x, float z);
    void SetActorMoveToPos(PathFindType type, float x, float z, float endRange,
                           std::function<void()> callback);
    void SetActorMoveToNpc(PathFindType type, std::int32_t npcId, std::function<void()> callback);
    void SetActorMoveToGoods(PathFindType type, std::int32_t goodsId, std::function<void()> callback);
    virtual void SetForward(eng::Handle<Actor> target);
    virtual void SetForward(float angle);
    virtual void SetForwardByMoveType(MoveType moveType);

    // ---- Titles and head-up display ----
    void InitTitleManager();
    void UpdateTitleOffsetPos();
    void UpdateTitlePosition();
    void GetHpFromPool();
    void CheckTargetDis(const std::string &eventType, const std::vector<std::string> &args);
    void ShowWorldEmoji(std::int32_t emojiId, bool isVanish);
    void HideWorldEmoji();
    /// Both true when the two are within range of each other's view positions (squared).
    static bool CheckActorRange(eng::Handle<Actor> actor, eng::Handle<Actor> target, float range);

    // ---- Combat ----
    void OnHit(std::int64_t damage, std::int32_t casterId, std::int32_t skillId, std::int32_t skillEffectId,
               Brenic::Share::Common::Battle::DamageType damageType,
               Brenic::Share::Common::Battle::DamageHitType hitType);
    void OnHit(std::int32_t casterId, std::int32_t skillId, const BattleClientLib::SkillDamage &damage);
    void AddBuff(std::int32_t buffId, std::int32_t stackNum, std::int32_t duringTime, std::int32_t addState);
    void RemoveBuff(std::int32_t buffId, std::int32_t stackNum);
    void AddBuffEffect(std::int32_t buffId);
    bool InBuffState(Brenic::Share::Common::Battle::BuffType type) const;
    bool IsInDefenseState() const;
    bool IsCanAction() const;
    void SetActorHitAnim(Brenic::Share::Common::Battle::DamageHitType hitType, const Battle::HitData &hitData,
                         bool isLastHit);
    void InitSkillManager();
    void ReplaceSkill(std::int32_t oldSkillId, std::int32_t newSkillId);
    bool CastSkill(std::int32_t skillId, std::int32_t targetId);
    bool CanCastSkill() const { return true; }
    bool CanCastNormalAttack() const { return true; }
    void UpdateSkillTarget(std::int32_t skillId);
    void SaveSkillTargets(std::int32_t skillId);
    std::vector<std::int32_t> GetSkillTargetIdList();
    void FilterTargets(std::int32_t skillId);
    bool CheckIsSkillSelectTarget();
    std::int32_t GetSkillTargetCountBySkillId(std::int32_t skillId);
    std::int32_t GetNormalSkillId(std::int32_t type);
    void SetHitConfig(std::shared_ptr<Battle::SkillHitConfig> config);
    void StopSkillHitConfig();
    void ProcessSkillConfig(float deltaTime);

private:
    bool isIntervene_ = false;
};
