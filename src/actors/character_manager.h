#pragma once
/// The registry of characters: records and characters by instance id per kind (players,
/// heroes and monsters together; NPCs, goods and fish apart), their creation queues served
/// over frames, removal deferred to the end of the frame's tick, the lookups the rest of
/// the game uses, the gates between scenes and the limit on shown players. It ticks every
/// character once a frame, inactive ones included.
///
/// Operations marked HIDDEN without a body here have none yet and join the script bindings
/// with it.
/// Built from: the character registry, zone population, and target search with the
/// shown-player limit.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/singleton/singleton.h"
#include "core/tables/data.h"
#include "engine/core/callback.h"
#include "engine/core/error.h"
#include "engine/core/handle.h"
#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"
#include "engine/math/vector.h"
#include "engine/time/routine.h"

class Actor;
class ActorInfo;
class GoodsInfo;
class FishInfo;
class NPCActor;
class NPCInfo;
class NpcClientData;
class PcClientData;
namespace eng {
class Transform;
}
namespace Message::Model {
class UnitRegionInfo;
}
namespace DataProperty {
class Data;
}

class REFLECTED CharacterManager : public core::Singleton<CharacterManager> {
public:
    using ActorMap = eng::OrderedMap<std::int32_t, eng::Handle<Actor>>;

    /// Per-frame processing is on.
    bool isWork = false;
    HIDDEN std::deque<std::int32_t> queuePC;
    HIDDEN std::deque<std::int32_t> queueMon;
    HIDDEN std::deque<std::int32_t> queueHero;
    HIDDEN std::deque<std::int32_t> queueNPC;
    HIDDEN std::deque<std::int32_t> queueGoods;
    HIDDEN std::deque<std::int32_t> queueFish;
    /// Players, heroes and monsters, in the order they were added.
    HIDDEN ActorMap mActorList;
    HIDDEN eng::OrderedMap<std::int32_t, std::shared_ptr<ActorInfo>> mActorInfoList;
    /// Ids whose removal waits for the end of the tick.
    HIDDEN std::vector<std::int32_t> mActorRemoveList;
    /// Ids counted under the shown-player limit.
    HIDDEN std::vector<std::int32_t> mActorShowList;
    HIDDEN ActorMap mNPCActorList;
    HIDDEN ActorMap mMyHeroActorList;
    HIDDEN eng::OrderedMap<std::int32_t, std::shared_ptr<NPCInfo>> mNPCActorInfoList;
    HIDDEN std::vector<std::int32_t> mNPCActorRemoveList;
    HIDDEN ActorMap mGoodsActorList;
    HIDDEN eng::OrderedMap<std::int32_t, std::shared_ptr<GoodsInfo>> mGoodsActorInfoList;
    HIDDEN ActorMap mFishActorList;
    HIDDEN eng::OrderedMap<std::int32_t, std::shared_ptr<FishInfo>> mFishActorInfoList;
    /// The creation queues are served.
    bool isCreateActorEnabled = false;
    /// Set after a reconnect; the next region broadcast clears it.
    bool isReconnectRefresh = false;
    HIDDEN eng::Handle<eng::Transform> mActorsNode;
    /// The player's current task ids, as a set.
    HIDDEN eng::OrderedMap<std::int32_t, std::int32_t> curTaskIdDic;

    eng::Handle<eng::Transform> CameraAnimFreeNode;

    // ---- Zone population ----
    /// NPC row id to its "TotalTask" text: task NPCs of the scene waiting for a task.
    eng::OrderedMap<std::int32_t, std::string> npcTaskXml;
    /// The player's current task ids in the order given; none when the player has none.
    HIDDEN std::optional<std::vector<std::int32_t>> curTaskIds;
    /// Scene id to its gate NPC ids in table order; built at the first zone entry.
    HIDDEN eng::OrderedMap<std::int32_t, std::vector<std::int32_t>> gateDict;
    bool isInitGateDict = false;

    // ---- Target search ----
    /// Candidates of the last search, reused by every search.
    HIDDEN std::vector<eng::Handle<Actor>> inRangeTargets;
    HIDDEN std::vector<eng::Handle<Actor>> outRangeTargets;
    /// The next search picks by hate; cleared by it.
    bool isEnmity = false;

    void InitAwake() override;
    HIDDEN void CreateActorsParentNode();
    PROPERTY eng::Handle<eng::Transform> ActorsNode();
    HIDDEN void SetActorParent(eng::Handle<eng::Transform> node);
    void Init() {}
    /// Scripts also call it: the role scene's framework leaves the registry to them.
    void SetWork(bool work);
    HIDDEN void OnEnterZone();
    HIDDEN void OnLeaveZone();
    HIDDEN void ClearQueue();
    void OnProcess(float deltaTime);
    HIDDEN bool CheckCreateActor(std::deque<std::int32_t> &queue);
    HIDDEN void CheckCreateGoodsAndNPC(std::deque<std::int32_t> &queue, std::int32_t type);
    HIDDEN bool CheckCreateFish(std::deque<std::int32_t> &queue);
    HIDDEN void ProcessActorList(float deltaTime);

    // ---- Registration ----
    HIDDEN void AddActorInfo(std::shared_ptr<ActorInfo> info);
    HIDDEN void Enqueue(std::deque<std::int32_t> &queue, const std::shared_ptr<ActorInfo> &info);
    HIDDEN void CreateActor(std::shared_ptr<ActorInfo> actorInfo);
    HIDDEN void UpdateActorList(eng::Handle<Actor> actor, const std::shared_ptr<ActorInfo> &actorInfo);
    /// Moves the local player's id to the front of the player queue.
    HIDDEN void MoveLastToFont();
    HIDDEN void BindActorInfo(const Message::Model::UnitRegionInfo &info);
    HIDDEN void BindPlayer(std::shared_ptr<ActorInfo> info);
    HIDDEN void BindHero(std::shared_ptr<ActorInfo> actorInfo);
    HIDDEN void BindMonster(std::shared_ptr<ActorInfo> actorInfo);
    /// Binds one "NPCConfig" row: its record, its character and its place in the build queue.
    std::shared_ptr<NPCInfo> BindNPC(std::shared_ptr<DataProperty::Data> zoneNPCData);

    // ---- Removal ----
    HIDDEN void RemoveActorById(std::int32_t id);
    HIDDEN void RemoveActorAsync(std::int32_t id);
    HIDDEN void RemoveActorWithIds(const std::vector<std::int32_t> &ids);
    HIDDEN bool IsRemoveActor(std::int32_t id) const;
    void RemoveNPCActorById(std::int32_t id, bool isImmediate);
    /// Each NPC plays its leave and goes when its leave state ends.
    void RemoveNPCActorWithIds(const std::vector<std::int32_t> &ids);
    HIDDEN void NpcDissolveDisappearNotRemove(std::int32_t id, bool isRemove);
    void RemoveGoodsActorById(std::int32_t id);
    void RemoveFishActorById(std::int32_t id);
    void RemoveAllFishActor();

    // ---- Lookups ----
    std::shared_ptr<ActorInfo> GetActorInfo(std::int32_t id) const;
    eng::Handle<Actor> GetActorById(std::int32_t id) const;
    HIDDEN eng::Handle<Actor> GetActorByUid(std::int64_t uid) const;
    HIDDEN std::shared_ptr<NPCInfo> GetNPCActorInfo(std::int32_t id) const;
    HIDDEN eng::Handle<NPCActor> GetNPCActor(std::int32_t id) const;
    HIDDEN std::shared_ptr<GoodsInfo> GetGoodsActorInfo(std::int32_t id) const;
    HIDDEN eng::Handle<Actor> GetGoodsActor(std::int32_t id) const;
    HIDDEN eng::Handle<Actor> GetFishActor(std::int32_t id) const;
    HIDDEN eng::Handle<Actor> GetMonsterByMonsterId(std::int32_t monsterId) const;
    HIDDEN const ActorMap &GetAllActors() const { return mActorList; }
    /// The local player's own heroes.
    HIDDEN const ActorMap &GetMyHeroActors();
    HIDDEN bool GetIsMyHeroByHeroId(std::int32_t id);

    const ActorMap &GetAllNPCActors() const { return mNPCActorList; }
    const ActorMap &GetShowNPCActor() const { return mNPCActorList; }
    const ActorMap &GetGoodsList() const { return mGoodsActorList; }
    const ActorMap &GetFishList() const { return mFishActorList; }

    // ---- Target search ----
    eng::Handle<Actor> GetNearestEnemy(eng::Handle<Actor> actor) const;
    /// The monster farthest from the local player's character within 30 map units.
    eng::Handle<Actor> GetFarestEnemy() const;
    eng::Handle<Actor> PlayerSearchTarget(eng::Handle<Actor> actor, float attackRange,
                                          std::map<std::int32_t, bool> &ignoreIds);
    bool IsHaveEnemy(eng::Handle<Actor> actor) const;
    /// True when any hero or monster is on the enemy team (2).
    bool CheckIsHaveMonster() const;
    PROPERTY void IsEnmity(bool on) { isEnmity = on; }

    // ---- Shown players, visibility and shadows ----
    void CheckLimitToShowPC(std::int32_t id, bool afterRemoval);
    void RemoveShowPC(std::int32_t id);
    void UpdateShowPCLimit(const eng::Value &param);
    void OnUpdateNpcActorVisible();
    HIDDEN void RefreshAllActorShadow();

    // ---- Client-made characters and reconnects ----
    /// A hero from "guid,base,body,..." under a new ally id; 0 for an empty look.
    HIDDEN std::int32_t CreateHeroByClient(std::int32_t heroId, const std::string &modelStr, eng::Vec2 pos);
    HIDDEN void RemoveClientHero(std::int32_t id);
    /// Sends a client-made player into its leave state; it stays registered until removed.
    HIDDEN void RemoveClientPlayer(std::int32_t id);
    HIDDEN std::int32_t CreatePlayerByClient(std::int64_t uid, const std::string &name, std::int32_t index,
                                             std::int32_t lv, std::int32_t title, std::int32_t militaryRank,
                                             std::int32_t sex, std::int32_t modelId,
                                             const std::string &modelStr, eng::Vec2 pos);
    HIDDEN void RefreshPcActorByPcClientData(const std::shared_ptr<PcClientData> &pcClientData);
    bool IsReconnectRefresh() const { return isReconnectRefresh; }
    void SetReconnectRefresh(bool isReconnect) { isReconnectRefresh = isReconnect; }
    HIDDEN void RefreshReconnectActor(const std::vector<Message::Model::UnitRegionInfo> &unitList);
    /// The local player's character wears the title and rebuilds its title display.
    void BindCharacter(std::int32_t title);
    /// The NPC shows with its model's show effect without being created again.
    void NpcDissolveShowNotCreate(std::int32_t id);

    // ---- Zone population: table NPCs, goods, hero NPCs, fish ----
    /// Binds the current scene's table NPCs; builds the gate dictionary once.
    void EnterZoneInitNPC();
    /// Goods enter through their tasks.
    void EnterZoneInitGoods() {}
    void RefreshGoodsTask(std::int32_t collectId, std::int32_t taskId, bool active, bool isCheckScene);
    std::shared_ptr<GoodsInfo> BindGoods(std::shared_ptr<DataProperty::Data> goodsData);
    void SetGoodsTaskActive(std::int32_t collectId, bool active);
    void RefreshNpcByNpcClientData(const std::shared_ptr<NpcClientData> &zoneNPCData);
    std::shared_ptr<NPCInfo> BindHeroNPC(const std::shared_ptr<NpcClientData> &zoneNPCData);
    void RefreshNpcFsmByNpcClientData(const std::shared_ptr<NpcClientData> &zoneNPCData);
    void CreateFishActorById(std::int32_t id, std::int32_t posId);

    // ---- Gates between scenes ----
    void InitGateDict(std::int32_t sceneId, std::int32_t gateId);
    /// The scene's gates; none (logged) for a scene without any.
    HIDDEN const std::vector<std::int32_t> *GetGateListBySceneId(std::int32_t sceneId);
    /// Appends the chain of scene ids from one scene to the other; the target, or -1.
    std::int32_t GetCrossSceneGateList(std::int32_t fromSceneId, std::int32_t toSceneId,
                                       std::vector<std::int32_t> &scenePath);
    std::int32_t GetGateIdSceneId(std::int32_t sceneId, std::int32_t nextSceneId);

    // ---- Tasks ----
    /// Sets the player's current task ids from a "," list and binds the task NPCs they need.
    void CheckNPCTask(const std::string &ids);
    /// The current task ids; none when the player has none.
    std::optional<std::vector<std::int32_t>> GetCurTaskIds() const { return curTaskIds; }
    /// The id is one of the player's current tasks.
    bool CheckIsHaveTask(std::int32_t taskId) const { return curTaskIdDic.contains(taskId); }
    /// Applies "npc|task|state" items separated by ",".
    void UpdateAllNPCTaskTips(const std::string &str);

protected:
    /// Drops the shown-player listener, which holds this registry.
    void OnDestroy() override;

private:
    /// One model build: a frame's wait for the own character, 0.1 s for the others.
    eng::Routine CreateBasePrefabAsync(eng::Handle<Actor> actor);
    eng::Callback<void(const eng::Value &)> ShowLimitListener();
    static constexpr float kBuildWaitSeconds = 0.1f;
    static constexpr float kMinTickSeconds = 0.0001f;
};
