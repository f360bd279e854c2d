#pragma once
/// The records of shown characters: the common record every character owns, its kinds
/// (players, monsters, NPCs, goods, fish), the records the scripts fill to have NPCs and
/// players built without the server, a pending client walk, and the client's own
/// instance id ranges. Records are plain data keyed by instance id in the registry.

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actors/records/actor_model_data.h"
#include "core/math/vec2.h"
#include "engine/core/handle.h"
#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"

namespace Message::Model {
class RoleBaseInfo;
class UnitInfo;
}  // namespace Message::Model

namespace BattleClientLib {
class FightingManager;
}

/// Character kinds; 4 is not used. None and Pet have no character class.
enum class REFLECTED ActorType : std::int32_t {
    None = -1,
    PC = 0,
    Hero = 1,
    Monster = 2,
    NPC = 3,
    Goods = 5,
    Pet = 6,
    Fish = 7,
};

enum class REFLECTED ActorAttackType : std::int32_t { MELEE = 1, RNAGED = 2 };

enum class REFLECTED JobType : std::int32_t {
    None = 0,
    SingleAttack = 1,
    Tank = 2,
    Support = 3,
    Control = 4,
    GroupAttack = 5,
};

enum class REFLECTED NPCType : std::int32_t {
    Normal = 0,
    IntegralBoss = 1,
    /// A gate to another scene.
    TransferDoor = 2,
    CampNPC = 3,
    TavernNPC = 4,
    FishNPC = 5,
};

/// The task marker of an NPC for one task.
enum class REFLECTED TaskTipState : std::int32_t {
    REMOVE_TASK = -1,
    NO_TASK = 0,
    ACCEPT_TASK = 1,
    DOING_TASK = 2,
    COMPLETE_TASK = 3,
};

/// The float minimum that stands for "no fixed height".
inline constexpr float kNoHeight = std::numeric_limits<float>::lowest();

class REFLECTED ActorInfo {
public:
    /// The registry key: a server instance id, a table row id or a client id.
    std::int32_t id = 0;
    std::int64_t uid = 0;
    std::string name;
    std::int32_t militaryRank = 0;
    std::int32_t sex = 0;
    std::vector<JobType> job;
    /// Map positions (x, y).
    CommonUtility::Vec2 cPos;
    CommonUtility::Vec2 dPos;
    std::int32_t lookAngle = 0;  ///< Degrees.
    ActorType type = ActorType::PC;
    ActorModelData modelData;
    std::int32_t baseId = -1;
    std::int32_t level = 0;
    float speed = 0;  ///< Map units per second.
    ActorAttackType attackType = ActorAttackType::MELEE;
    std::int64_t maxHp = 0;
    std::int64_t hp = 0;
    std::int64_t shieldHp = 0;
    bool isBattleMode = false;
    /// The battle manager that made the unit; set by the battle play-back.
    eng::Handle<BattleClientLib::FightingManager> mFightingMgr;
    std::int32_t originPosIndex = 0;
    bool isBorning = false;
    /// Kept for the scripts.
    std::int32_t equipIndex = 0;
    /// Wanted visibility while the character is not built yet.
    bool isVisable = true;
    /// The shown height follows the ground; false for a fixed height.
    bool isCheckViewPosY = true;
    std::int32_t skinId = 0;
    /// Kept for the scripts.
    float normalSpeed = 0;
    float battleSpeed = 0;
    float bossBattleSpeed = 0;
    std::vector<std::int32_t> skillIds;
    /// Created by battle play-back.
    std::optional<std::vector<std::int32_t>> skillReplaceIds;
    std::vector<std::int32_t> petSkillIds;
    std::int64_t battlePower = 0;
    std::int32_t titleId = 0;
    bool isSkipBattleAction = false;
    bool isHavePetActiveSkill = false;
    bool isWaitingDamage = false;
    std::int32_t serverId = 0;
    std::int32_t morphBuffId = 0;
    bool isHeroMorph = false;

    ActorInfo() = default;
    /// The unit's fields; the kind is the raw unit type until a kind's constructor sets it.
    explicit ActorInfo(const Message::Model::UnitInfo &unitInfo);
    virtual ~ActorInfo() = default;

    PROPERTY bool IsPC() const { return type == ActorType::PC; }
    PROPERTY bool IsHero() const { return type == ActorType::Hero; }
    PROPERTY bool IsMonster() const { return type == ActorType::Monster; }
    PROPERTY bool IsNPC() const { return type == ActorType::NPC; }
    PROPERTY bool IsGoods() const { return type == ActorType::Goods; }
    PROPERTY bool IsFish() const { return type == ActorType::Fish; }
    PROPERTY bool IsDead() const { return hp <= 0; }

    virtual bool IsGate() const { return false; }
    virtual bool IsFishNpc() const { return false; }
    virtual bool IsEnemy() const { return false; }
    virtual bool IsOwnActor(const std::shared_ptr<ActorInfo> &otherInfo) const {
        (void)otherInfo;
        return false;
    }

    /// The look and sex of a unit.
    void InitModelData(const Message::Model::UnitInfo &unitInfo);
    /// The body model to show for a body id under the record's hero fashion.
    std::int32_t GetFashionMorphModelId(std::int32_t modelId) const;
    void SetHp(std::int64_t hp, std::int64_t maxHp);
    void SetShieldHp(std::int64_t shieldHp);
    void Revive() { hp = maxHp; }
    void UpdateInitialPos(float posX, float posY);
    void UpdateMoveValue(float posX, float posY, float desPosX, float desPosY, float speed);
    void UpdateDestPosValue(float desPosX, float desPosY, float speed);
    void UpdateCPos(float posX, float posY) { cPos = {posX, posY}; }
    void SetBorning(bool borning) { isBorning = borning; }
    std::int32_t GetBodyModelId() const { return modelData.bodyModelId; }

protected:
    /// Hit points and shield from the unit's Hp, when it has one.
    void TakeUnitHp(const Message::Model::UnitInfo &unitInfo);
};

class REFLECTED PlayerInfo : public ActorInfo {
public:
    /// Shown in the role selection scene.
    bool isBarrackMode = false;
    std::string guildName;
    bool isHeeler = false;

    PlayerInfo() { type = ActorType::PC; }
    /// The own player's record at login, under the id 999999 until the first broadcast.
    explicit PlayerInfo(const Message::Model::RoleBaseInfo &info);
    PlayerInfo(std::int64_t uid, const std::string &name, std::int32_t index, std::int32_t lv,
               std::int32_t title, std::int32_t militaryRank, std::int32_t commanderSex, std::int32_t modelId,
               const std::string &modelStr, eng::Vec2 pos);
    explicit PlayerInfo(const Message::Model::UnitInfo &info);

    /// The login record's id until the server names the player's instance id.
    static constexpr std::int32_t kLoginId = 999999;

    void InitBaseData(std::int64_t uid, std::int32_t id, const std::string &name, std::int32_t level,
                      std::int32_t militaryRank);
    bool IsOwnActor(const std::shared_ptr<ActorInfo> &otherInfo) const override;
};

class REFLECTED MonsterInfo : public ActorInfo {
public:
    /// 2 is the enemy team.
    std::int32_t teamType = 0;

    MonsterInfo() { type = ActorType::Monster; }
    explicit MonsterInfo(const Message::Model::UnitInfo &unitInfo);
    /// The monster's look from its tables.
    void InitMonsterModelData(std::int32_t monsterModelId);
    bool IsEnemy() const override { return teamType == 2; }
};

class REFLECTED NPCInfo : public ActorInfo {
public:
    eng::OrderedMap<std::int32_t, bool> allTasks;
    eng::OrderedMap<std::int32_t, TaskTipState> curTasks;
    std::vector<std::int32_t> hideActorTasks;
    bool isTaskNPC = false;
    std::int32_t plotId = -1;
    bool isNormalActive = true;
    NPCType npcType = NPCType::Normal;
    std::int32_t npcModelId = 0;
    bool isInteraction = false;
    /// Dialog reach and task marker distance; 0 or less: no marker effect.
    float showTaskEffRadius = 5;
    float radius = 1;
    bool isDissolutionShow = false;
    bool isDisplay = false;
    std::string showEffect;
    std::int32_t quality = 0;
    std::string jobAtlas;
    std::string jobIconName;
    float height = kNoHeight;
    std::int32_t displayId = 0;
    bool isSkipCheckVisible = false;

    NPCInfo() { type = ActorType::NPC; }
    NPCInfo(std::int32_t id, std::int32_t modelId);

    void UpdateNPCType(std::int32_t npcType_) { npcType = NPCType(npcType_); }
    void SetSkipCheckVisible(bool isSkip) { isSkipCheckVisible = isSkip; }
    /// The NPC's tasks from a ":" list.
    void SetAllTask(const std::string &tasks);
    /// The tasks during which the NPC hides, from its "NPCConfig" row.
    void SetHideActorTaskList();
    /// False for an empty list.
    bool IsShowTaskNPC(const std::vector<std::int32_t> &taskIds) const;
    bool CheckIsHideNpc() const;
    bool IsNpcBorn(std::int32_t bornTask, const std::vector<std::int32_t> &taskIds) const;
    void SetTaskTip(std::int32_t taskId, TaskTipState state);
    /// The strongest marker: complete over accept over doing.
    TaskTipState GetCurTaskTip() const;
    /// The first marked task, or -1.
    std::int32_t GetCurTaskId() const;
    bool IsSkipCheckVisible() const;
    bool IsGate() const override { return npcType == NPCType::TransferDoor; }
    bool IsFishNpc() const override { return npcType == NPCType::FishNPC; }
};

class REFLECTED GoodsInfo : public ActorInfo {
public:
    bool isVisibleByTask = false;
    std::int32_t goodsModelId = 0;
    float showTaskEffRadius = 5;
    float height = kNoHeight;
    std::int32_t taskId = 0;

    GoodsInfo() { type = ActorType::Goods; }
    GoodsInfo(std::int32_t id, std::int32_t goodsId);
};

class REFLECTED FishInfo : public ActorInfo {
public:
    std::int32_t fishModelId = 0;
    /// World points the fish swims between.
    eng::Vec3 startPos;
    eng::Vec3 endPos;

    FishInfo() { type = ActorType::Fish; }
    FishInfo(std::int32_t id, std::int32_t fishId);
    void InitPosData(std::int32_t posId);
    /// A new random end point (true) or start point (false) in the fishing scene.
    void RandomPos(bool isEndPos);
};

/// What the scripts fill to have the registry build or refresh an NPC.
class REFLECTED NpcClientData {
public:
    std::int32_t id = 0;
    std::int64_t uid = 0;
    std::string name;
    /// x and z are the map position; y the fixed height, or -2147483648.0 for none.
    eng::Vec3 clientPos;
    std::int32_t lookAngle = 0;
    std::int32_t npcType = 0;
    std::int32_t baseId = 0;
    std::int32_t npcModelId = 0;
    std::int32_t sex = 0;
    bool isInteraction = false;
    bool isDissolutionShow = false;
    bool isPetNpc = false;
    bool isDisplay = false;
    std::int32_t displayId = 0;
    /// For a pet NPC the pet part id.
    std::int32_t bodyId = 0;
    std::int32_t hairId = 0;
    std::int32_t maskId = 0;
    std::int32_t headId = 0;
    std::int32_t weaponId = 0;
    std::int32_t backId = 0;
    std::string showEffect;
    std::int32_t quality = 0;
    std::string jobAtlas;
    std::string jobIconName;
};

/// What the scripts fill to have the registry build another player without the server.
class REFLECTED PcClientData {
public:
    std::int32_t id = 0;
    std::int64_t uid = 0;
    std::string name;
    /// x and z are the map position.
    eng::Vec3 clientPos;
    std::int32_t lookAngle = 0;
    std::int32_t npcType = 0;
    std::int32_t baseId = 0;
    std::int32_t sex = 0;
    std::int32_t militaryRank = 0;
    std::int32_t level = 0;
    std::int64_t battlePower = 0;
    bool isInteraction = false;
    bool isDissolutionShow = false;
    std::int32_t serverId = 0;
    bool isDisplay = false;
    std::int32_t bodyId = 0;
    std::int32_t hairId = 0;
    std::int32_t maskId = 0;
    std::int32_t headId = 0;
    std::int32_t weaponId = 0;
    std::int32_t backId = 0;
    std::int32_t mountId = -1;
    bool isHeeler = false;
};

enum class REFLECTED ActorClientPathType : std::int32_t { None = 0, TargetPos = 1, NpcId = 2, GoodId = 3 };

/// A pending client walk of a character, kept so that it can be resumed.
class REFLECTED ClientPathData {
public:
    ActorClientPathType type = ActorClientPathType::None;
    std::int32_t pathFindType = 0;  ///< A PathFindType.
    std::int32_t targetId = 0;      ///< NPC or goods id.
    CommonUtility::Vec2 targetPos;
    float endRange = 0;
    /// Run at arrival.
    HIDDEN std::function<void()> callBack;
};

class REFLECTED MiniMapInfo {
public:
    std::int32_t Id = 0;
    bool isBoolen = false;
};

/// The client's own instance ids: zone 1 to 200, allies -1000 down to -9999, enemies
/// 10000 to 100000. Ally ids are negative and so never meet a server instance id.
class REFLECTED ActorInstanceId {
public:
    static constexpr std::int32_t SelfPlayerId = -1;
    static constexpr std::int32_t EnemyPlayerId = -2;
    static inline const std::vector<std::int32_t> ZoneInstanceIdRange = {1, 200};
    static inline const std::vector<std::int32_t> AllyInstanceIdRange = {-1000, -9999};
    static inline const std::vector<std::int32_t> EnemyInstanceIdRange = {10000, 100000};
    static inline std::int32_t CurZoneInstanceId = 1;
    static inline std::int32_t CurAllyInstanceId = -1000;
    static inline std::int32_t CurEnemyInstanceId = 10000;

    static std::int32_t GetZoneInstanceId();
    static std::int32_t GetAllyInstanceId();
    static std::int32_t GetEnemyInstanceId();
    static bool IsHeroId(std::int32_t id) {
        return id >= AllyInstanceIdRange[1] && id <= AllyInstanceIdRange[0];
    }
    static bool IsMonsterId(std::int32_t id) {
        return id >= EnemyInstanceIdRange[0] && id <= EnemyInstanceIdRange[1];
    }
};
