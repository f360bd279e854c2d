#pragma once
/// A zone or battle character: its record, model, state machine, movement and facing,
/// buffs, hits and skills, titles and life bar. The kinds (players, heroes, monsters,
/// NPCs, fish, goods) derive from it and override its virtual operations. Its body is
/// spread over files by subject: the model build (actor_model.cpp), the pieces and the
/// model change (actor_pieces.cpp), behaviour and animation (actor_behaviour.cpp),
/// movement and facing (actor_movement.cpp) and combat (actor_combat.cpp).
/// Built from: the character base object, model building, attachments and model change,
/// behaviour, movement and facing, and combat.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actors/base_actor.h"
#include "actors/fsm_manager.h"
#include "core/math/vec2.h"
#include "engine/core/ordered_map.h"
#include "engine/math/vector.h"
#include "engine/time/routine.h"

class ActorInfo;
class ActorHeadController;
class ActorShaderManager;
class ClientPathData;
namespace Sound {
class AnimSoundConfig;
}
class HubTargetController;
class LifeBar;
class PetShaderManager;
struct ActorModelData;
namespace eng {
class BoxCollider;
class NavMeshAgent;
}  // namespace eng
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
enum class REFLECTED RunType : std::int32_t { Normal = 0, Charge = 1, Back = 2 };

/// The purpose of a client walk of the local player.
enum class REFLECTED PathFindType : std::int32_t {
    NONE = 0,
    COMMON = 1,
    COMMANDER_CHECK = 2,
    COMMANDER_CONFER = 3,
    TREASURE = 4,
    FOLLOW = 5,
};

/// The clip list template at path, kept as an inactive child of parent; none without one.
eng::Handle<AnimClipPath> LoadClipList(const std::string &path, eng::Handle<eng::Transform> parent);

class REFLECTED Actor : public BaseActor {
public:
    using BuffType = Brenic::Share::Common::Battle::BuffType;
    using DamageType = Brenic::Share::Common::Battle::DamageType;
    using DamageHitType = Brenic::Share::Common::Battle::DamageHitType;

    enum class REFLECTED ActorModelType : std::int32_t {
        NONE = 0,
        PLAYER = 1,
        HERO = 2,
        MONSTER = 3,
        NPC = 4,
        GOODS = 5,
        SOUL = 6,
        FISH = 7,
    };
    enum class REFLECTED MoveType : std::int32_t { None = 0, Up = 1, Down = 2, Left = 3, Right = 4 };

    /// Facings in degrees; the scripts may change them.
    static inline std::int32_t FORWARD_UP_LOOK_ANGLE = 180;
    static inline std::int32_t FORWARD_DOWN_LOOK_ANGLE = 0;
    static inline std::int32_t FORWARD_LEFT_LOOK_ANGLE = -130;
    static inline std::int32_t FORWARD_RIGHT_LOOK_ANGLE = -50;
    static inline float HEAD_UP_ANGLE = 180;
    static inline float HEAD_DOWN_ANGLE = 0;
    static inline float HEAD_LEFT_ANGLE = 50;

    // ---- Record and tables ----
    std::shared_ptr<ActorInfo> mInfo;
    /// The kind's base row ("UnitConfig" for heroes, "MonsterConfig" for monsters).
    std::shared_ptr<DataProperty::Data> baseData;
    /// "HeroCardClient" for heroes and players, "MonsterClientConfig" for monsters.
    std::shared_ptr<DataProperty::Data> baseClientData;
    std::string NormalIdle;

    // ---- Components and owned parts ----
    eng::Handle<ActorShaderManager> sm;
    eng::Handle<ActorHeadController> headCtrl;
    eng::Handle<eng::BoxCollider> actorCollider;
    eng::Handle<HubTargetController> hubController;
    eng::Handle<LifeBar> lifeBar;
    std::shared_ptr<BattleClientLib::FsmManager> fsmManager;
    std::shared_ptr<BattleClientLib::SkillManager> skillManager;
    eng::Handle<eng::NavMeshAgent> agent;

    // ---- Position and appearance ----
    /// The map position last applied to the scene object.
    CommonUtility::Vec2 lastPosition{-1, -1};
    /// Map position: x and the map's y (the scene's z).
    CommonUtility::Vec2 mPosition;
    /// The scene position last applied; its y is the ground height.
    eng::Vec3 viewPosition;
    float ModelOffsetY = 0;
    float curModelAlpha = 1;
    eng::Handle<eng::Object> mWeaponObject_R;
    eng::Handle<eng::Animator> mWeaponAnimtor_R;
    eng::Handle<eng::Object> mWeaponObject_L;
    eng::Handle<eng::Animator> mWeaponAnimtor_L;
    /// Every back piece, mount and pet object bound, so that all of them can be removed.
    std::vector<eng::Handle<eng::Object>> mBackObjects, mMountObjects, mPetObjects;
    eng::Handle<eng::Object> mBackObject;
    eng::Handle<eng::Animator> mBackAnimtor;
    eng::Vec3 mBackPos;
    eng::Vec3 mBackInitPos;
    bool mBackIsMirror = false;
    eng::Handle<eng::Object> mPetObject;
    eng::Handle<eng::Animator> mPetAnimtor;
    eng::Handle<eng::Object> mMountObject;
    eng::Handle<eng::Animator> mMountAnimtor;
    bool isShowMount = false;
    eng::Handle<eng::Transform> mMountDummy;
    std::vector<std::shared_ptr<Engine::BaseEffect>> modelLoopEffect;
    bool isCreatedActor = false;
    ActorModelType actorModelType = ActorModelType::NONE;
    bool targetHudVisible = false;

    // ---- Visibility and animation ----
    bool IsActorHideByLimit = false;
    bool isInCampMap = false;
    std::shared_ptr<Sound::AnimSoundConfig> mAnimSoundConfig;
    std::string mCurrentAnim = "NONE";
    std::string mSavedAnim = "NONE";

    // ---- Follow ----
    bool isFollow = false;
    std::int64_t followTarget = -1;  ///< Role uid of the leader.
    eng::Handle<Actor> followTargetActor;
    float followRange = 2;  ///< Compared with the squared distance.
    bool isInitFollow = false;

    // ---- Combat ----
    eng::Handle<Actor> curTarget;
    bool isStartFighting = false;
    std::map<std::int32_t, bool> ignoreTargets;
    std::optional<std::vector<std::shared_ptr<Battle::SkillHitConfig>>> curSkillHitConfigList;
    std::map<BuffType, std::int32_t> buffTypeDict;
    std::map<BuffType, std::shared_ptr<Engine::BaseEffect>> buffTypeEffDic;
    std::int32_t curBuffEffectId = -1;
    /// Held buffs in the order they were added.
    eng::OrderedMap<std::int32_t, std::shared_ptr<BattleClientLib::BuffData>> buffIdDict;
    std::optional<std::map<std::int32_t, std::int32_t>> fashionSkillEffectDic;
    std::vector<eng::Handle<Actor>> targetList;
    bool needAutoSearchTarget = false;

    // ---- Movement and facing ----
    MoveType moveType = MoveType::None;
    RunType runType = RunType::Normal;
    CommonUtility::Vec2 mMoveFrom;
    CommonUtility::Vec2 mMoveCorner;
    float mMoveFactorSpeed = 0;
    float mMoveFactor = 0;
    float mSpeedScale = 1;
    float mDuration = 1;  ///< Seconds.
    bool isMoving = false;
    /// The corners after the current leg.
    std::deque<CommonUtility::Vec2> mPath;
    bool needChangePathDestination = false;
    /// Seconds before a transfer or portal request, so that the transition panel covers the screen.
    float transferWaitSeconds = 2;
    PathFindType pathFindType = PathFindType::NONE;
    std::shared_ptr<ClientPathData> clientPathData;
    eng::RoutineId npcMoveRoutine;
    eng::RoutineId goodsMoveRoutine;
    bool isDirectMove = false;
    float lookAngle = 0;  ///< The wanted yaw, degrees.
    /// Euler angles shown; y is the yaw.
    eng::Vec3 forward;

    // ---- Record accessors ----
    const std::shared_ptr<ActorInfo> &Info() const { return mInfo; }
    void Info(std::shared_ptr<ActorInfo> info) { mInfo = std::move(info); }
    const std::shared_ptr<DataProperty::Data> &GetBaseData() const { return baseData; }
    PROPERTY const std::shared_ptr<BattleClientLib::FsmManager> &FsmManager() const { return fsmManager; }
    PROPERTY const std::shared_ptr<BattleClientLib::SkillManager> &SkillManager() const {
        return skillManager;
    }
    PROPERTY eng::Handle<ActorHeadController> HeadCtrl() const { return headCtrl; }
    PROPERTY CommonUtility::Vec2 Position() const { return mPosition; }
    PROPERTY CommonUtility::Vec2 LastPosition() const { return lastPosition; }
    PROPERTY eng::Vec3 ViewPos() const { return viewPosition; }
    PROPERTY bool MyBackIsMirror() const { return mBackIsMirror; }
    PROPERTY bool IsShowMount() const { return isShowMount; }
    bool IsIntervene() const { return isIntervene_; }
    void IsIntervene(bool on) { isIntervene_ = on; }
    bool IsFollow() const { return isFollow; }
    PROPERTY bool IsDead() const;
    /// The local player's own character.
    PROPERTY bool IsMyActor() const;
    /// "HateRatio" of the base row for players and heroes; 0 for the others.
    PROPERTY std::int32_t HateRatio() const;
    PROPERTY virtual float Radius() const { return 0.5f; }
    PROPERTY eng::Handle<PetShaderManager> MPetShaderManager() const;

    // ---- Overrides of the base ----
    std::int32_t GetId() override;
    std::int32_t GetTargetId() override;
    eng::Handle<BaseActor> GetBaseTarget() override;
    bool IsGodActor() override;
    eng::Handle<eng::Renderer> GetWeaponRendererR() override;
    eng::Handle<eng::Renderer> GetWeaponRendererL() override;
    std::vector<eng::Handle<eng::Renderer>> *GetActorRendererList() override;
    void UpdateRendererInmmdiate() override;
    void SetActorOpacity(float opacity) override;
    void RemoveRender(const std::string &renderName) override;
    void CreateHeadModelObj(eng::Handle<RecycleObjectComponent> &newObject, const std::string &modelName,
                            const std::string &dummyNode) override;
    void CreateHeadAnimator(eng::Handle<RecycleObjectComponent> newObject,
                            eng::Handle<eng::Animator> &animator, const std::string &modelName) override;
    eng::Handle<eng::Transform> GetNearestDummyHit(eng::Handle<BaseActor> attacker) override;
    float PlayAnim(const std::string &anim, bool isForced = false) override;
    void StopAnim() override;
    void SetActorObjectActive(bool active) override;
    void PlayAnimDelay(const std::string &name, float delay, Engine::AnimStart start, Engine::AnimDone done,
                       Engine::AnimDone breakDone) override;
    using BaseActor::PlayAnimDelay;

    // ---- Showing and destruction ----
    virtual void SetActorActive(bool active);
    /// Shows or hides the character under the shown-player limit.
    virtual void SetActorActiveByLimit(bool active);
    void SetModelRootVisible(bool visible);
    bool IsModelRootVisible();
    virtual void OnDestroyActor();

    // ---- Titles and head-up display ----
    virtual void UpdateTitlePosition();
    void ShowWorldEmoji(std::int32_t emojiId, bool isVanish);
    void HideWorldEmoji();
    void ShowWorldTitle();
    void UpdatePCActorName(const std::string &name);
    void UpdatePCActorMilitaryRank(std::int32_t militaryRank);
    void UpdateTitleId(std::int32_t titleId);
    void IsShowTitleMySelfSign(bool isShow);
    void CheckTargetDis(const std::string &eventType, const std::vector<std::string> &args);

    // ---- Animation ----
    virtual void PlayIdleAnim();
    void ResetCurAnim();
    bool HasAnim(const std::string &anim) const;
    void PlayAnimDelayNoSyncSoul(const std::string &name, float delay, Engine::AnimStart start = {},
                                 Engine::AnimDone done = {}, Engine::AnimDone breakDone = {});
    void PlayAnimSoundConfig(const std::string &animName);
    void PlayHitSound(std::int32_t hitIndex, bool isLastHit);

    // ---- Per-frame step ----
    virtual void Process(float deltaTime);
    void FsmUpdate(float deltaTime);
    virtual void InitFSM() {}
    virtual void FsmAIUpdate() {}
    virtual void ProcessCustomComponent(float deltaTime) { (void)deltaTime; }
    void ProcessForward();
    void UpdateColliderForward();

    // ---- Model building ----
    virtual void SetActorInfo(std::shared_ptr<ActorInfo> info);
    /// Instantiates the model when the registry's build queue reaches the character.
    virtual void BuildActor();
    virtual void CreateActorTitle() {}
    virtual void UpdateTitleOffsetPos();
    virtual void InitDungeonForward() {}
    virtual void OnBuildActorFinish();
    virtual void InitModelData();
    virtual void InitSoundModelName() {}
    virtual void InitMotion();
    virtual void InitAudio();
    virtual void CreateActorModel();
    virtual void UpdateCollider();
    virtual void ActorBornStart();
    virtual void ActorBornEnd();
    void InitTitleManager();
    void SetActorObjectName() {}
    void BindPosition(bool isInfoUpdatePos = false, bool forceUpdate = false);
    void SetShadowDirection();
    void SetForwardImmediate(std::int32_t angle);
    void InitHeroClientData();
    virtual void InitActorSystem();
    void InitModelType();
    std::vector<std::shared_ptr<DataProperty::Data>> GetPartModelData(const std::string &partIds);
    std::shared_ptr<DataProperty::Data> GetBaseClientData() const { return baseClientData; }
    void InitAnimator();
    void CreateActorAnimList();
    void ReplaceModelEffectMat(eng::Handle<eng::Renderer> renderer, const std::string &path,
                               const std::string &modelFolder, const std::string &name);
    void InitShaderManager();
    /// The head template paths of the look's head ids; none when a row is missing.
    std::optional<std::vector<std::string>> GetHeadPathList();
    using BaseActor::GetHeadPathList;
    void BindHead();
    bool IsUsePlayActorLayer() const;
    void SetPlayerActorLayer(eng::Handle<eng::Object> obj);
    void AddModelLoopEffect();
    void AddModelLoopEffect(eng::Handle<eng::Object> obj, const std::shared_ptr<DataProperty::Data> &data);
    void RemoveModelLoopEffect();
    void CheckActorMirror();
    void RefreshActorShadow();
    bool IsUseEnemyOutline() const;
    void ActorBorn();
    void UpdatePositionY(float y);
    eng::Vec3 GetActorCenterWorldPos();
    eng::Vec3 GetActorColliderSize();
    bool IsCreatedModel() const { return isCreatedActor; }
    bool IsGoodsModel() const { return actorModelType == ActorModelType::GOODS; }

    // ---- Pieces and model change ----
    void BindWeapon();
    void BindWeapon(std::int32_t weaponId);
    void BindWeapon(std::int32_t weaponId, eng::Handle<eng::Object> &weaponObj,
                    eng::Handle<eng::Animator> &weaponAnimtor);
    void DestroyWeapon(eng::Handle<eng::Object> &obj, eng::Handle<eng::Animator> &animator);
    void RemoveWeapon();
    static void AttachToDummy(eng::Handle<eng::Object> obj, eng::Handle<eng::Transform> dummy);
    void SetWeaponRoot(const std::string &dummyNode_L, const std::string &dummyNode_R);
    void SetBackRoot(const std::string &dummyNode);
    void SetPetRoot(const std::string &dummyNode);
    void SetMountRoot(const std::string &dummyNode);
    void BindBack();
    void BindMount();
    void BindPet();
    void CreateBackObj(const std::shared_ptr<DataProperty::Data> &backData, eng::Handle<eng::Object> &obj,
                       eng::Handle<eng::Animator> &animator);
    void CreateMountObj(const std::shared_ptr<DataProperty::Data> &mountData, eng::Handle<eng::Object> &obj,
                        eng::Handle<eng::Animator> &animator);
    void CreatePetObj(const std::shared_ptr<DataProperty::Data> &petData, eng::Handle<eng::Object> &obj,
                      eng::Handle<eng::Animator> &animator);
    void RefreshBackOffset();
    void RefreshPetOffset();
    void RefreshMountOffset();
    void SetBackForwardByMoveType(MoveType type);
    void SetPetIsShow(bool isShow);
    void RemoveBack();
    void RemoveMount();
    void RemovePet();
    virtual void RemoveAllModelComponent();
    virtual void ChangeActorModel(const ActorModelData &data, bool isPlayAni);

    // ---- Movement ----
    void InitPath(const CommonUtility::Vec2 &from, const CommonUtility::Vec2 &to);
    bool IsUseNavMeshPathFinding() const;
    std::vector<eng::Vec3> GetNavMeshPath(const CommonUtility::Vec2 &dest);
    void InitMoveValue();
    void Move(float deltaTime);
    void SetSpeedScale(float scale) { mSpeedScale = scale; }
    void SetRunType(RunType type) { runType = type; }
    void SetDuration(float duration) { mDuration = duration; }
    void SetSpeed(float speed);
    static float CalculateDuration(float distance, float speed) { return distance / speed; }
    bool CanMove() const { return true; }
    void SetDestination(float x, float y);
    void SetDestination(const CommonUtility::Vec2 &dest) { SetDestination(dest.x, dest.y); }
    bool CheckDestination() const { return needChangePathDestination; }
    virtual void OnMoveStart(RunType runType);
    virtual void OnMove(float deltaTime);
    bool CheckMoveEnd();
    virtual void OnMoveStop();
    void BroadCastMove();
    void BroadCastStop();
    virtual void OnPlayWalkSound();
    virtual void OnStopWalkSound();
    virtual void PlayRunAnim();
    bool IsInSmallGrid() const;
    virtual void SetupMovement(float posX, float posY, float destX, float destY, bool isForceBind);
    void UpdateMovement(float posX, float posY, float destX, float destY, bool isForceBind);
    void SetupMovementClient(float destX, float destY);
    void SetActorPos(float x, float y);
    void ResetLastPos() { lastPosition = {0, 0}; }
    void UpdateMainModelOffsetY(float y);
    float GetCurMainModelOffsetY();

    // ---- Facing ----
    virtual void SetForward(float angle);
    void SetForward(const CommonUtility::Vec2 &start, const CommonUtility::Vec2 &end);
    void SetForward(float forwardX, float forwardY);
    void SetForward(eng::Handle<Actor> target);
    virtual void SetForwardByMoveType(MoveType m);
    /// Yaw of the map direction (x, y) in (0, 360]; 0 faces map +y.
    static float CalcForwardAngle(float x, float y);

    // ---- Direct moves and follow ----
    void StartDirectMove(float destX, float destY, bool isSetForward);
    void OnDirectMoveStart(bool isSetForward);
    void ProcessDirectMove(float deltaTime);
    void ProcessFollow();
    /// Whether the two are within range of each other's scene positions (squared).
    static bool CheckActorRange(eng::Handle<Actor> actor, eng::Handle<Actor> target, float range);

    // ---- Client path finding of the local player ----
    void SetActorMoveToPos(PathFindType type, float posX, float posY, float endRange,
                           std::function<void()> callBack);
    void SetActorMoveToPos(PathFindType type, std::int32_t sceneId, float posX, float posY, float endRange,
                           std::function<void()> callBack);
    void SetActorMoveToNpc(PathFindType type, std::int32_t npcId, std::function<void()> callBack);
    void SetActorMoveToGoods(PathFindType type, std::int32_t collectId, std::function<void()> callBack);
    void OnActorMoveByClientPathData();
    void RoleTransferPosAsync(float posX, float posY);
    void EnterPortalSceneAsync(std::int32_t id);
    void EnterCollectSceneAsync(std::int32_t id);

    // ---- Battle set-up and hit points ----
    virtual void InitBattle();
    void InitSkillManager();
    virtual void StartFighting();
    std::int64_t GetHp() const;
    std::int64_t GetMaxHp() const;
    virtual void GetHpFromPool();
    void SetHitConfig(std::shared_ptr<Battle::SkillHitConfig> config);
    void ProcessSkillConfig(float deltaTime);
    void StopSkillHitConfig();

    // ---- Hits and death ----
    void OnHit(std::int64_t damage, std::int32_t casterId, std::int32_t skillId, std::int32_t skillEffectId,
               DamageType damageType, DamageHitType hitType);
    void OnHit(std::int32_t casterId, std::int32_t skillId, const BattleClientLib::SkillDamage &damage);
    void SetActorHitAnim(DamageHitType hitType, const Battle::HitData &data, bool isLastHit);
    void CheckDead();
    virtual void Dead();
    virtual void OnDead();
    virtual bool IsAlive();
    void PlaySkillAnim(const std::string &name, float delay, Engine::AnimStart start, Engine::AnimDone done,
                       Engine::AnimDone breakDone);
    virtual bool IsAlly(eng::Handle<Actor> target);
    virtual bool IsEnemy(eng::Handle<Actor> target);
    virtual std::int32_t GetMonsterSizeType() { return -1; }
    bool IsMonsterBorningState() const;

    // ---- Target ----
    void SetTarget(std::int32_t id);
    void SetTarget(eng::Handle<Actor> target, bool isForward);
    eng::Handle<Actor> GetTarget() const { return curTarget; }
    virtual void ForwardToTarget();
    void SetBattleForward(eng::Handle<Actor> target);
    void ChangeTarget() {}

    // ---- Time, fading and morph ----
    void SetActorUnscaleTime(bool useUnscaledTime);
    void SetActorFadeTo(float duration, float destOpacity);
    virtual bool OnActorMorphSkill(float &aniTime);
    void OnActorMorph(std::int32_t buffId);
    bool IsMorph(std::int32_t &buffId) const;
    bool IsPlayerModel() const { return actorModelType == ActorModelType::PLAYER; }
    bool IsHeroModel() const { return actorModelType == ActorModelType::HERO; }
    bool IsMonsterModel() const { return actorModelType == ActorModelType::MONSTER; }
    bool IsNPCModel() const { return actorModelType == ActorModelType::NPC; }

    // ---- Buffs ----
    void AddBuff(std::int32_t buffId, std::int32_t stackNum, std::int32_t duringTime, std::int32_t addState);
    void RemoveBuff(std::int32_t buffId, std::int32_t stackNum);
    void RemoveAllBuff() {}
    void AddBuffEffect(std::int32_t buffId);
    void RefreshBuffEffect();
    void CreateBuffEffect(std::int32_t buffId);
    void RemoveAllBuffEffect();
    std::int32_t GetBuffEffect(std::int32_t buffId) const;
    bool IsHaveBuffEffect(std::int32_t buffId) const;
    bool IsReplaceBuffEffect(std::int32_t oldId, std::int32_t newId) const;
    void SetActorInHideBuff(bool isInHide);
    void SetActorInDizzins(bool isDizzins);
    bool InBuffState(std::int32_t buffId) const { return buffIdDict.contains(buffId); }
    bool InBuffState(BuffType type) const;
    bool IsInDefenseState() const;
    bool IsCanAction() const;
    bool IsCanCastSkill() const;
    bool IsCanAtk() const;
    bool IsCanDef() const;

    // ---- Skills ----
    virtual void BindSkills() {}
    std::int32_t GetAtkSkillId() const;
    std::int32_t GetNormalSkillId(std::int32_t skillType) const;
    std::int32_t GetDefenceSkillId() const;
    void ReplaceSkill(std::int32_t oldSkillId, std::int32_t newSkillId);
    bool CanCastNormalAttack() const { return true; }
    bool CanCastSkill() const { return true; }
    bool CastSkill(std::int32_t skillId, std::int32_t targetId);
    bool CastSkill(std::int32_t skillId, eng::Handle<Actor> target);
    void UpdateSkillTarget(std::int32_t skillId);
    void FilterTargets(std::int32_t skillId);
    void SaveSkillTargets(std::int32_t skillId);
    std::vector<std::int32_t> GetSkillTargetIdList();
    std::int32_t GetSkillTargetCountBySkillId(std::int32_t skillId);
    bool CheckIsSkillSelectTarget();
    std::int32_t GetFashionSkillEffectId(std::int32_t effId);
    std::string GetFashionSkillEffectName(const std::string &effName);

private:
    bool isIntervene_ = false;

    /// The node's world position from its local one and its parent's pose. Unlike the
    /// node's own world pose it leaves that pose unread, so a node moved every frame stays
    /// marked as moved, and its next move need not mark its children again.
    eng::Vec3 NodePosition() const;

    void PlayWeaponAnim(int animId);
    void PlayBackAnim(int animId);
    void PlayMountAnim(int animId);
    void PlayPetAnim(int animId);
    /// The common set-up of a piece: scale, loop effects, shading, outline and animator.
    void SetUpPiece(eng::Handle<eng::Object> obj, const std::shared_ptr<DataProperty::Data> &row,
                    const std::string &baseController, eng::Handle<eng::Animator> &animator);
    void ReplacePieceMaterials(eng::Handle<eng::Object> obj, const std::shared_ptr<DataProperty::Data> &row);
    /// Asks the state machine for a state; false without one.
    bool RequestState(BattleClientLib::FsmStateType type, bool restart, eng::Value param = {},
                      eng::Value param2 = {});
    /// A client walk to an NPC ("NPCConfig") or to goods ("CollectConfig") by its row.
    void MoveToTableTarget(bool isNpc, PathFindType type, std::int32_t id, std::function<void()> callBack);
    eng::Routine SendAfterWait(float seconds, std::int32_t kind, float x, float y, std::int32_t id);
};
