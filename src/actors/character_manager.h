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
#include <memory>
#include <string>
#include <vector>

#include "core/singleton/singleton.h"
#include "engine/core/error.h"
#include "engine/core/handle.h"
#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"

class Actor;
class ActorInfo;
class GoodsInfo;
class FishInfo;
class NPCActor;
class NPCInfo;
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

    HIDDEN eng::Handle<eng::Transform> ActorsNode();
    HIDDEN void SetWork(bool work);
    HIDDEN void OnEnterZone();
    HIDDEN void OnLeaveZone();
    HIDDEN void ClearQueue();
    HIDDEN void OnProcess(float deltaTime);

    // ---- Registration ----
    HIDDEN void AddActorInfo(std::shared_ptr<ActorInfo> info);
    HIDDEN void BindActorInfo(const Message::Model::UnitRegionInfo &info);
    HIDDEN void BindPlayer(std::shared_ptr<ActorInfo> info);
    HIDDEN void BindHero(std::shared_ptr<ActorInfo> actorInfo);
    HIDDEN void BindMonster(std::shared_ptr<ActorInfo> actorInfo);
    HIDDEN void BindNPC(std::shared_ptr<DataProperty::Data> npcConfig);

    // ---- Removal ----
    HIDDEN void RemoveActorById(std::int32_t id);
    HIDDEN void RemoveActorAsync(std::int32_t id);
    HIDDEN bool IsRemoveActor(std::int32_t id) const;
    HIDDEN void RemoveNPCActorById(std::int32_t id, bool immediate);

    // ---- Lookups ----
    HIDDEN std::shared_ptr<ActorInfo> GetActorInfo(std::int32_t id) const;
    HIDDEN eng::Handle<Actor> GetActorById(std::int32_t id) const;
    HIDDEN eng::Handle<Actor> GetActorByUid(std::int64_t uid) const;
    HIDDEN std::shared_ptr<NPCInfo> GetNPCActorInfo(std::int32_t id) const;
    HIDDEN eng::Handle<NPCActor> GetNPCActor(std::int32_t id) const;
    HIDDEN const ActorMap &GetAllActors() const { return mActorList; }
    /// The local player's own heroes.
    HIDDEN const ActorMap &GetMyHeroActors();
    HIDDEN bool GetIsMyHeroByHeroId(std::int32_t id);

    // ---- Shown players, visibility and shadows ----
    HIDDEN void CheckLimitToShowPC(std::int32_t id, bool afterRemoval);
    HIDDEN void UpdateShowPCLimit(const eng::Value &param);
    HIDDEN void OnUpdateNpcActorVisible();
    void RefreshAllActorShadow() { eng::NotBuilt("CharacterManager::RefreshAllActorShadow"); }

    // ---- Gates between scenes ----
    /// Appends the chain of scene ids from one scene to the other; the target, or -1.
    HIDDEN std::int32_t GetCrossSceneGateList(std::int32_t fromSceneId, std::int32_t toSceneId,
                                              std::vector<std::int32_t> &scenePath);
    HIDDEN std::int32_t GetGateIdSceneId(std::int32_t sceneId, std::int32_t nextSceneId);

    // ---- Tasks ----
    /// The id is one of the player's current tasks.
    HIDDEN bool CheckIsHaveTask(std::int32_t taskId) const { return curTaskIdDic.contains(taskId); }
};
