// The characters a zone places itself: table NPCs and their gates, task NPCs that wait
// for the player's tasks, task markers, goods that appear for tasks, NPCs the scripts
// describe, and the fish of the fishing scene.

#include <algorithm>
#include <string_view>

#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "actors/records/actor_info.h"
#include "core/log/log_util.h"
#include "core/tables/data.h"
#include "core/tables/data_list.h"
#include "core/tables/data_list_manager.h"
#include "core/util/game_util.h"
#include "engine/core/log.h"
#include "world/map/map_manager.h"

namespace {

constexpr const char *kClass = "CharacterManager";
// Given to every NPC made from script data, which takes no radius of its own from `NpcClientData`.
constexpr float kHeroNpcTaskRadius = 5;
/// The fixed height a script leaves out.
constexpr float kNoClientHeight = -2147483648.0f;
constexpr float kFishSpeed = 4.0f;

std::shared_ptr<DataProperty::Data> Row(const std::string &table, std::int32_t id) {
    return DataProperty::DataListManager::Inst().GetData(table, id);
}

std::int32_t CurrentSceneId() {
    // Without a map manager the scene is 0.
    auto map = MapManager::Inst();
    return map ? map->sceneId : 0;
}

/// The pieces of a text between separators, empty pieces included.
std::vector<std::string_view> Pieces(std::string_view text, char separator) {
    // The pieces are views into the given text, so that text must outlive them. "a,,b" gives "a",
    // "" and "b", and an empty text gives one empty piece, never an empty list.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

/// Whether a ":" task list names the task as a whole id.
bool TaskListHas(std::string_view tasks, std::int32_t taskId) {
    // Empty pieces are skipped, so a list such as "101::205" matches only 101 and 205. Comparing
    // numbers instead of searching the text keeps task 10 from matching 101.
    for (std::string_view piece : Pieces(tasks, ':'))
        if (!piece.empty() && OKTUtil::ToInt(piece) == taskId) return true;
    return false;
}

/// The float cell, or the "no height" value when the row leaves it empty.
float HeightOf(const DataProperty::Data &row) { return row.GetFloat("Height"); }

}  // namespace

// ---- Table NPCs ----

void CharacterManager::EnterZoneInitNPC() {
    // The waiting list belongs to the zone being entered, so entries of the previous one go first,
    // even when the table turns out to be missing.
    npcTaskXml.clear();
    const std::int32_t sceneId = CurrentSceneId();
    auto table = DataProperty::DataListManager::Inst().GetDataList("NPCConfig");
    if (!table) return;
    for (const auto &[rowId, row] : table->GetEnumerator()) {
        if (!row) continue;
        const std::int32_t type = row->GetInt("Type");
        if (type != std::int32_t(NPCType::Normal) && type != std::int32_t(NPCType::TransferDoor) &&
            type != std::int32_t(NPCType::FishNPC))
            continue;
        // An NPC without a model row is logged and left out entirely; a transfer door in that
        // state doesn't reach the gate lists either.
        if (!Row("NPCModelConfig", row->GetInt("NpcId"))) {
            BrenicLog::LogUtil::Error(kClass, "EnterZoneInitNPC",
                                      " NPCModelConfig.xml中未找到配置:" + std::to_string(rowId));
            continue;
        }
        // NPCs of this scene without tasks are placed now. Those with a "TotalTask" only enter
        // `npcTaskXml` and are placed by `CheckNPCTask` when one of their tasks becomes current.
        if (row->GetInt("SceneId") == sceneId) {
            const std::string tasks = row->GetString("TotalTask");
            if (tasks.empty())
                BindNPC(row);
            else
                npcTaskXml[rowId] = tasks;
        }
        // Gates are collected for every scene, not just the current one, because route searches
        // cross scenes. The flag limits this to one pass; repeating it on each zone entry would
        // append the same gates again.
        if (type == std::int32_t(NPCType::TransferDoor) && !isInitGateDict)
            InitGateDict(row->GetInt("SceneId"), rowId);
    }
    // Set only after a whole pass. The early return for a missing table leaves it false, so the
    // next zone entry collects the gates.
    isInitGateDict = true;
}

std::shared_ptr<NPCInfo> CharacterManager::BindNPC(std::shared_ptr<DataProperty::Data> row) {
    if (!row) return nullptr;
    // An NPC has two ids: the row's own id identifies the character in the lists, while "NpcId" is
    // the one checked against `NPCModelConfig` on zone entry.
    auto info = std::make_shared<NPCInfo>(row->ID(), row->GetInt("NpcId"));
    info->cPos = {row->GetFloat("PosX"), row->GetFloat("PosY")};
    info->lookAngle = row->GetInt("Angle");
    info->showTaskEffRadius = row->GetFloat("ShowEffectRadius");
    info->radius = row->GetFloat("Radius");
    info->plotId = row->GetInt("PlotId");
    info->isNormalActive = row->GetBoolean("IsNormalActive");
    info->SetAllTask(row->GetString("TotalTask"));
    info->SetHideActorTaskList();
    info->UpdateNPCType(row->GetInt("Type"));
    info->isInteraction = row->GetBoolean("IsInteraction");
    info->height = HeightOf(*row);
    // A height given in the table switches off the `isCheckViewPosY` flag; without one the flag
    // keeps its default.
    if (info->height != kNoHeight) info->isCheckViewPosY = false;
    // The name is keyed by the row's id, not by "NpcId", so two NPCs with the same "NpcId" can
    // have different names. Without a text row the name is left as it was constructed.
    if (auto text = Row("NPC_Text", row->ID())) info->name = text->GetString("name_text");
    // The info is registered before the build is queued. Until the queue is served the NPC has an
    // info but no actor, a state that `UpdateAllNPCTaskTips` handles separately.
    AddActorInfo(info);
    Enqueue(queueNPC, info);
    return info;
}

void CharacterManager::RemoveNPCActorById(std::int32_t id, bool isImmediate) {
    // A deferred removal only notes the id; the actor and both list entries stay in place for now.
    if (!isImmediate) {
        mNPCActorRemoveList.push_back(id);
        return;
    }
    auto found = mNPCActorList.find(id);
    if (found == mNPCActorList.end() || !found->second) return;
    // The handle is copied out of the map so that it stays usable after the erase. The NPC is
    // still listed while `OnDestroyActor` runs, unlike goods and fish, which leave their lists
    // first.
    eng::Handle<Actor> actor = found->second;
    actor->OnDestroyActor();
    mNPCActorInfoList.erase(id);
    mNPCActorList.erase(id);
}

void CharacterManager::NpcDissolveDisappearNotRemove(std::int32_t id, bool isRemove) {
    eng::Handle<NPCActor> npc = GetNPCActor(id);
    if (!npc || !npc->fsmManager) return;
    // Only requests the leaving state and hands it `isRemove` as its parameter; nothing is taken
    // out of the lists here. An NPC without an actor or a state machine is passed over.
    npc->fsmManager->SetNextFsmStateType(BattleClientLib::FsmStateType::NPC_HERO_LEAVE, false,
                                         eng::Value(isRemove));
}

void CharacterManager::RemoveNPCActorWithIds(const std::vector<std::int32_t> &ids) {
    for (std::int32_t id : ids) NpcDissolveDisappearNotRemove(id, true);
}

void CharacterManager::OnUpdateNpcActorVisible() {
    // Walks a copy of the map, so the list may change while visibility is being checked.
    for (const auto &[id, actor] : ActorMap(mNPCActorList))
        if (auto npc = actor ? dynamic_cast<NPCActor *>(actor.Get()) : nullptr) npc->CheckVisible();
}

// ---- Gates ----

void CharacterManager::InitGateDict(std::int32_t sceneId, std::int32_t gateId) {
    // The first gate of a scene creates its list, and gates keep the order of the NPC table. That
    // order decides which gate `GetGateIdSceneId` returns when several lead to the same scene.
    gateDict[sceneId].push_back(gateId);
}

const std::vector<std::int32_t> *CharacterManager::GetGateListBySceneId(std::int32_t sceneId) {
    // The result points into `gateDict` and is not a copy, so it should not be kept across changes
    // to the dictionary. A scene without gates is logged and gives null.
    auto found = gateDict.find(sceneId);
    if (found != gateDict.end()) return &found->second;
    BrenicLog::LogUtil::Error(kClass, "GetGateListBySceneId",
                              "指定场景中没有传送门 sceneId:" + std::to_string(sceneId));
    return nullptr;
}

namespace {

/// The scene a gate leads to, or 0 for a gate without its rows.
std::int32_t GateTarget(std::int32_t gateId) {
    auto gate = Row("NPCConfig", gateId);
    if (!gate) return 0;
    // A gate names its destination indirectly: "TransforMap" is the id of a `SceneTransforConfig`
    // row, and that row holds the scene. With "TransforMap" 7, row 7 gives the scene id.
    const std::int32_t transfer = gate->GetInt("TransforMap");
    if (transfer <= 0) return 0;
    auto row = Row("SceneTransforConfig", transfer);
    return row ? row->GetInt("SceneId") : 0;
}

}  // namespace

std::int32_t CharacterManager::GetGateIdSceneId(std::int32_t sceneId, std::int32_t nextSceneId) {
    auto found = gateDict.find(sceneId);
    if (found == gateDict.end()) return -1;
    for (std::int32_t gateId : found->second) {
        const std::int32_t target = GateTarget(gateId);
        // The test against 0 keeps a gate without a destination from matching a request for scene
        // 0. Unlike `GetGateListBySceneId`, a scene without gates gives -1 without a log entry.
        if (target != 0 && target == nextSceneId) return gateId;
    }
    return -1;
}

std::int32_t CharacterManager::GetCrossSceneGateList(std::int32_t fromSceneId, std::int32_t toSceneId,
                                                     std::vector<std::int32_t> &scenePath) {
    constexpr std::size_t kMaxScenes = 10;
    // A depth-first search through the gates that returns the target scene when a route exists and
    // -1 when not; the first route found wins, not the shortest. With gates from 1 to 2 and from 2
    // to 3, a search from 1 to 3 starting with an empty path leaves {1, 2, 3} and returns 3.
    if (fromSceneId == toSceneId) return -1;
    const std::vector<std::int32_t> *gates = GetGateListBySceneId(fromSceneId);
    if (!gates) return -1;
    // Bounds the depth: a call that finds more than ten scenes already on the path gives up before
    // adding its own.
    if (scenePath.size() > kMaxScenes) return -1;
    // The scene is added before its gates are followed, so the scenes below see it and don't come
    // back. If the search fails it stays in the path, and the calling level takes it out.
    scenePath.push_back(fromSceneId);
    if (gates->empty()) return -1;
    auto holds = [&](std::int32_t scene) {
        return std::find(scenePath.begin(), scenePath.end(), scene) != scenePath.end();
    };
    std::int32_t result = -1;
    // The recursion may add gate lists; walk a copy.
    const std::vector<std::int32_t> list = *gates;
    for (std::int32_t gateId : list) {
        const std::int32_t next = GateTarget(gateId);
        if (next == 0 || next == fromSceneId) continue;
        if (next == toSceneId) {
            if (!holds(toSceneId)) {
                scenePath.push_back(toSceneId);
                return toSceneId;
            }
            // The target is already in the path the caller supplied: the route counts as found,
            // but the scene is not added a second time.
            result = toSceneId;
            continue;
        }
        // Skipping scenes already on the path is what stops the recursion on gates that lead in a
        // circle.
        if (holds(next)) continue;
        // Success is told apart from -1 by the sign, so this relies on scene ids above 0.
        if (GetCrossSceneGateList(next, toSceneId, scenePath) > 0) return toSceneId;
        // Removes the dead end, so the finished path holds only scenes on the route. The scene may
        // be tried again from another branch.
        std::erase(scenePath, next);
    }
    return result;
}

// ---- Tasks ----

void CharacterManager::CheckNPCTask(const std::string &ids) {
    // No tasks clears the current set but removes no NPC that is already placed.
    if (ids.empty()) {
        curTaskIds.reset();
        curTaskIdDic.clear();
        return;
    }
    std::vector<std::int32_t> tasks;
    curTaskIdDic.clear();
    for (std::string_view piece : Pieces(ids, ',')) {
        const std::int32_t taskId = OKTUtil::ToInt(piece);
        tasks.push_back(taskId);
        // The dictionary maps each id to itself and serves as a set. A repeated id appears once
        // here, but twice in `tasks`.
        if (!curTaskIdDic.contains(taskId)) curTaskIdDic[taskId] = taskId;
    }
    curTaskIds = tasks;
    const std::int32_t sceneId = CurrentSceneId();
    for (std::int32_t taskId : tasks) {
        // Binding adds nothing to the waiting list, but walk a copy all the same.
        for (const auto &[npcId, taskText] : eng::OrderedMap<std::int32_t, std::string>(npcTaskXml)) {
            // Whole ids: task 12 does not bind an NPC of task 112.
            if (!TaskListHas(taskText, taskId)) continue;
            auto row = Row("NPCConfig", npcId);
            if (!row) {
                eng::LogError("[CharacterManager:CheckNPCTask] NPCConfig.csv中未找到配置:" +
                              std::to_string(npcId));
                continue;
            }
            // An NPC waiting for two current tasks must not be placed twice, hence the look at the
            // registered infos. The scene is compared again because the waiting list dates from
            // the zone entry.
            if (!mNPCActorInfoList.contains(npcId) && row->GetInt("SceneId") == sceneId) BindNPC(row);
        }
    }
}

void CharacterManager::UpdateAllNPCTaskTips(const std::string &str) {
    if (str.empty()) return;
    const std::int32_t sceneId = CurrentSceneId();
    for (std::string_view item : Pieces(str, ',')) {
        std::vector<std::string_view> parts = Pieces(item, '|');
        // A malformed item is logged and skipped while the rest are still applied. Parts after the
        // third are ignored.
        if (parts.size() < 3) {
            BrenicLog::LogUtil::Error(kClass, "UpdateAllNPCTaskTips",
                                      "task tip is not npc|task|state: " + std::string(item));
            continue;
        }
        const std::int32_t npcId = OKTUtil::ToInt(parts[0]);
        const std::int32_t taskId = OKTUtil::ToInt(parts[1]);
        const auto state = TaskTipState(OKTUtil::ToInt(parts[2]));
        // Three stages of an NPC's life are handled. A built actor takes the tip at once and has
        // its visibility checked again, one with only an info keeps the tip there, and an
        // unregistered one is placed first if its row belongs to this scene. "1001|20|2" sets
        // state 2 of task 20 on NPC 1001.
        if (eng::Handle<NPCActor> npc = GetNPCActor(npcId)) {
            npc->SetNpcTaskTip(taskId, state);
            npc->CheckVisible();
        } else if (auto info = GetNPCActorInfo(npcId)) {
            info->SetTaskTip(taskId, state);
        } else if (auto row = Row("NPCConfig", npcId); row && row->GetInt("SceneId") == sceneId) {
            if (auto bound = BindNPC(row)) bound->SetTaskTip(taskId, state);
        }
    }
}

// ---- Goods ----

void CharacterManager::RefreshGoodsTask(std::int32_t collectId, std::int32_t taskId, bool active,
                                        bool isCheckScene) {
    auto collect = Row("CollectConfig", collectId);
    if (!collect) {
        eng::LogError("[CharacterManager:RefreshGoodsTask] CollectConfig.csv中未找到配置:" +
                      std::to_string(collectId));
        return;
    }
    // Callers that pass false for `isCheckScene` get the goods bound whatever scene the row names.
    if (isCheckScene && collect->GetInt("SceneId") != CurrentSceneId()) return;
    if (collect->GetBoolean("IsNpc")) {
        // For such a row "GoodsId" is an `NPCConfig` id, so the result is an NPC and not goods.
        // `taskId` and `active` play no part in this branch: the NPC is placed unless already
        // registered.
        const std::int32_t npcId = collect->GetInt("GoodsId");
        auto npc = Row("NPCConfig", npcId);
        if (!npc) {
            eng::LogError("[CharacterManager:RefreshGoodsTask] NPCConfig.csv中未找到配置:" +
                          std::to_string(npcId));
            return;
        }
        if (!mNPCActorInfoList.contains(npcId)) BindNPC(npc);
        return;
    }
    // Goods already registered only change their visibility; the task id stored when they were
    // bound stays.
    if (mGoodsActorInfoList.contains(collectId)) {
        SetGoodsTaskActive(collectId, active);
        return;
    }
    // The goods are bound even when `active` is false. They then exist as hidden, and a later
    // activation finds their info instead of binding them again.
    if (auto info = BindGoods(collect)) {
        info->taskId = taskId;
        info->isVisibleByTask = active;
    }
}

std::shared_ptr<GoodsInfo> CharacterManager::BindGoods(std::shared_ptr<DataProperty::Data> row) {
    if (!row) return nullptr;
    // The collect row's id identifies the goods in the lists and in `Goods_Text`; "GoodsId" is
    // passed along as the second id.
    auto info = std::make_shared<GoodsInfo>(row->ID(), row->GetInt("GoodsId"));
    info->cPos = {row->GetFloat("PosX"), row->GetFloat("PosY")};
    info->lookAngle = row->GetInt("Angle");
    info->showTaskEffRadius = row->GetFloat("ShowEffectRadius");
    if (auto text = Row("Goods_Text", row->ID())) info->name = text->GetString("name_text");
    info->height = HeightOf(*row);
    if (info->height != kNoHeight) info->isCheckViewPosY = false;
    AddActorInfo(info);
    // The queue holds only the id, so the info has to be registered by the line above for the
    // build to find it.
    queueGoods.push_back(info->id);
    return info;
}

void CharacterManager::SetGoodsTaskActive(std::int32_t collectId, bool active) {
    eng::Handle<Actor> goods = GetGoodsActor(collectId);
    auto info = GetGoodsActorInfo(collectId);
    // Hiding never creates anything: goods that are neither built nor registered are left alone.
    if (!active) {
        if (goods) goods->SetActorActive(false);
        if (info) info->isVisibleByTask = false;
        return;
    }
    if (goods) {
        goods->SetActorActive(true);
        if (info) info->isVisibleByTask = true;
        return;
    }
    // The goods are registered but not yet built, so the wish is stored in the info for the build
    // to use.
    if (info) {
        info->isVisibleByTask = true;
        return;
    }
    auto row = Row("CollectConfig", collectId);
    // Goods that are not registered are bound on demand, but only when the row belongs to the
    // current scene.
    if (!row || row->GetInt("SceneId") != CurrentSceneId()) return;
    // The character exists now; its build, served later by the queue, shows it by this wish.
    if (auto bound = BindGoods(row)) bound->isVisibleByTask = true;
}

void CharacterManager::RemoveGoodsActorById(std::int32_t id) {
    eng::Handle<Actor> goods = GetGoodsActor(id);
    if (!goods) return;
    // The lists are cleared before `OnDestroyActor`, so code reached from there no longer finds
    // the goods. The handle taken above keeps access to the actor. Goods still waiting for their
    // build have no actor and are not removed here.
    mGoodsActorInfoList.erase(id);
    mGoodsActorList.erase(id);
    goods->OnDestroyActor();
}

// ---- NPCs described by the scripts ----

void CharacterManager::RefreshNpcByNpcClientData(const std::shared_ptr<NpcClientData> &data) {
    // A built NPC is left as it is, so changed data has no effect on it through this call;
    // `RefreshNpcFsmByNpcClientData` is the one that updates a standing NPC.
    if (!data || GetNPCActor(data->id)) return;
    BindHeroNPC(data);
}

std::shared_ptr<NPCInfo> CharacterManager::BindHeroNPC(const std::shared_ptr<NpcClientData> &data) {
    if (!data) return nullptr;
    auto info = std::make_shared<NPCInfo>(data->id, data->npcModelId);
    // The ground position takes x and z of the script's vector. Its y is the height and is handled
    // separately below.
    info->cPos = {data->clientPos.x, data->clientPos.z};
    info->showTaskEffRadius = kHeroNpcTaskRadius;
    info->lookAngle = data->lookAngle;
    info->plotId = -1;
    info->isDissolutionShow = data->isDissolutionShow;
    info->UpdateNPCType(data->npcType);
    info->name = data->name;
    // A pet is drawn from a single body whose model id comes from `PetModel`, while any other NPC
    // is assembled from body, hair, mask, head and weapon. Without a pet row the body id is still
    // set and the model id keeps its default.
    if (data->isPetNpc) {
        info->modelData.bodyId = data->bodyId;
        if (auto pet = Row("PetModel", data->bodyId)) info->modelData.bodyModelId = pet->GetInt("model");
        info->modelData.isUseMirror = true;
    } else {
        info->modelData.InitActorModelData(-1, data->bodyId, data->hairId, data->maskId, data->headId,
                                           data->weaponId, -1, -1, -1);
    }
    info->sex = data->sex;
    info->isInteraction = data->isInteraction;
    info->quality = data->quality;
    info->jobAtlas = data->jobAtlas;
    info->jobIconName = data->jobIconName;
    // The exact comparison works because the marker, minus two to the 31st, is representable in a
    // float without rounding. A real height, 0 included, is used as given and turns the
    // `isCheckViewPosY` flag off.
    if (data->clientPos.y != kNoClientHeight) {
        info->isCheckViewPosY = false;
        info->height = data->clientPos.y;
    } else {
        info->isCheckViewPosY = true;
    }
    info->showEffect = data->showEffect;
    info->isDisplay = data->isDisplay;
    info->displayId = data->displayId;
    AddActorInfo(info);
    Enqueue(queueNPC, info);
    return info;
}

void CharacterManager::RefreshNpcFsmByNpcClientData(const std::shared_ptr<NpcClientData> &data) {
    if (!data) return;
    eng::Handle<NPCActor> npc = GetNPCActor(data->id);
    // Only a built NPC can be refreshed; one still waiting in the queue is skipped.
    if (!npc) return;
    npc->UpdatePositionY(data->clientPos.y);
    npc->UpdateTitlePosition();
    npc->SetForward(float(data->lookAngle));
    // The new height and facing are applied first, so the display state begins from the updated
    // pose.
    if (npc->fsmManager)
        npc->fsmManager->SetNextFsmStateType(BattleClientLib::FsmStateType::NPC_HERO_DISPLAY, true);
}

// ---- Fish ----

void CharacterManager::CreateFishActorById(std::int32_t id, std::int32_t posId) {
    if (!Row("FishBaseClientConfig", id)) {
        BrenicLog::LogUtil::Error(kClass, "CreateFishActorById",
                                  "FishBaseClientConfig is Null: " + std::to_string(id));
        return;
    }
    auto info = std::make_shared<FishInfo>();
    info->id = id;
    // The config id doubles as the character's id, so the fish lists can hold one fish per
    // `FishBaseClientConfig` row.
    info->baseId = id;
    info->type = ActorType::Fish;
    info->isCheckViewPosY = false;
    info->speed = kFishSpeed;
    info->lookAngle = Actor::FORWARD_LEFT_LOOK_ANGLE;
    // The position data is filled in before the info is registered and queued, so whoever finds
    // the fish in the list sees it complete.
    info->InitPosData(posId);
    AddActorInfo(info);
    Enqueue(queueFish, info);
}

void CharacterManager::RemoveFishActorById(std::int32_t id) {
    eng::Handle<Actor> fish = GetFishActor(id);
    if (!fish) return;
    // As with goods, the fish leaves both lists before it is destroyed.
    mFishActorInfoList.erase(id);
    mFishActorList.erase(id);
    fish->OnDestroyActor();
}

void CharacterManager::RemoveAllFishActor() {
    // The walk uses a copy, so destroying a fish may change the list without breaking the loop.
    // Clearing both maps afterwards also drops the infos of fish that were never built.
    for (const auto &[id, fish] : ActorMap(mFishActorList))
        if (fish) fish->OnDestroyActor();
    mFishActorList.clear();
    mFishActorInfoList.clear();
}
