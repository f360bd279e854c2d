/*
 * Keeps the characters of the current zone: players, monsters and heroes share one map by id,
 * while NPCs, goods and fish have their own. Binding a new unit stores its record, creates a bare
 * character from a common template and queues its id. OnProcess takes ids off the queues and
 * starts routines that build the characters after a short wait; it then ticks the live ones and
 * carries out queued removals. It does nothing until SetWork(true), which OnEnterZone calls, and
 * OnLeaveZone clears the maps and stops pending builds.
 */
#include "actors/character_manager.h"

#include <algorithm>
#include <utility>

#include "actors/kinds.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "battle/records/hero_info.h"
#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "engine/content/template.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "online/shell_port.h"
#include "protocol/share_model.h"
#include "resources/loader/res_manager.h"
#include "world/map/map_manager.h"

namespace {

constexpr const char *kClass = "CharacterManager";
constexpr const char *kCharacterTemplate = "Character/BasePrefab/Character";
constexpr const char *kShowLimitEvent = "CHECK_SHOW_PC_LIMIT";
constexpr float kClientHeroScale = 1.1f;

// Matched against UnitType() in BindActorInfo; a unit of another kind is ignored there.
enum UnitKind : std::int32_t { kUnitPlayer = 1, kUnitHero = 2, kUnitMonster = 3 };

// An entry whose handle is empty counts as absent, so a dead character does not block a new one
// under the same id.
template <class Map>
bool HasLive(const Map &map, std::int32_t id) {
    auto found = map.find(id);
    return found != map.end() && found->second;
}

// Returns an empty value for an unknown id and, unlike operator[], never inserts an entry. That
// lets the const lookups use it and keeps a mere query from growing the map.
template <class K, class V>
V Live(const eng::OrderedMap<K, V> &map, std::int32_t id) {
    auto found = map.find(id);
    return found != map.end() ? found->second : V{};
}

void Erase(std::vector<std::int32_t> &ids, std::int32_t id) { std::erase(ids, id); }

// Gives 0 while there is no local player, so a comparison with a nonzero id then simply fails.
std::int32_t OwnId() {
    auto own = PLAYER::CurrentActorInfo();
    return own ? own->id : 0;
}

bool IsMapDungeon() {
    auto map = MapManager::Inst();
    return map && map->isDungeonMap;
}

/// The live characters of a map, taken before any of them runs.
std::vector<eng::Handle<Actor>> Snapshot(const CharacterManager::ActorMap &map) {
    std::vector<eng::Handle<Actor>> actors;
    actors.reserve(map.size());
    for (const auto &[id, actor] : map)
        if (actor) actors.push_back(actor);
    return actors;
}

}  // namespace

// ---- Set-up and switches ----

void CharacterManager::InitAwake() { CreateActorsParentNode(); }

// Both roots survive scene loads. Characters parented under the first one therefore outlive a load
// too, and OnLeaveZone has to destroy them itself.
void CharacterManager::CreateActorsParentNode() {
    eng::Handle<eng::Object> actors = eng::Object::Create("Actors");
    eng::Handle<eng::Object> cameraFree = eng::Object::Create("CameraAnimFreeNode");
    eng::Object::KeepAcrossLoads(actors);
    eng::Object::KeepAcrossLoads(cameraFree);
    mActorsNode = actors->transform();
    CameraAnimFreeNode = cameraFree->transform();
}

// Creates the roots on demand, so a character made before InitAwake, or after the node was lost,
// still gets a parent.
eng::Handle<eng::Transform> CharacterManager::ActorsNode() {
    if (!mActorsNode) CreateActorsParentNode();
    return mActorsNode;
}

void CharacterManager::SetActorParent(eng::Handle<eng::Transform> node) {
    if (node) node->SetParent(ActorsNode());
}

// isWork gates the whole of OnProcess, while isCreateActorEnabled gates only the taking of ids
// from the build queues. Both change together here.
void CharacterManager::SetWork(bool work) {
    isWork = work;
    isCreateActorEnabled = work;
}

// The local player goes on the shown list at once, ahead of any other player. The listener added
// here is taken off again in OnLeaveZone and OnDestroy.
void CharacterManager::OnEnterZone() {
    SetWork(true);
    if (auto own = PLAYER::CurrentActorInfo()) mActorShowList.push_back(own->id);
    CustomEventSystem::EventManager::AddListener(kShowLimitEvent, ShowLimitListener());
}

void CharacterManager::OnDestroy() {
    CustomEventSystem::EventManager::RemoveListener(kShowLimitEvent, ShowLimitListener());
}

// Adding and removing both build their callback here, so that they name the same object and method
// and the removal can match what was added.
eng::Callback<void(const eng::Value &)> CharacterManager::ShowLimitListener() {
    return eng::Callback<void(const eng::Value &)>::Method(this, &CharacterManager::UpdateShowPCLimit);
}

// The maps are emptied before the objects are destroyed, so a lookup made during the teardown
// finds no character that is about to go. Stopping the routines keeps builds that are still
// waiting from resuming in the next zone.
void CharacterManager::OnLeaveZone() {
    PLAYER::ClearCurActor();
    mActorList.clear();
    mActorInfoList.clear();
    mActorShowList.clear();
    mActorRemoveList.clear();
    mMyHeroActorList.clear();
    mNPCActorList.clear();
    mNPCActorInfoList.clear();
    // A stale NPC id would otherwise remove that NPC in the next zone.
    mNPCActorRemoveList.clear();
    mGoodsActorList.clear();
    mGoodsActorInfoList.clear();
    mFishActorList.clear();
    mFishActorInfoList.clear();
    StopAllRoutines();
    isReconnectRefresh = false;
    if (mActorsNode) {
        // Runs from the last child to the first, so that the indices still to be visited stay
        // valid even if a child leaves the node at once. With three children the order is 2, 1, 0.
        for (int i = mActorsNode->childCount() - 1; i >= 0; --i)
            eng::Object::Destroy(mActorsNode->GetChild(i)->object());
    }
    CustomEventSystem::EventManager::Dispatch("HIDE_TARGET_HUD");
    SetWork(false);
    CustomEventSystem::EventManager::RemoveListener(kShowLimitEvent, ShowLimitListener());
}

// Drops only the waiting ids. The characters themselves stay registered and are ticked, but are
// not built unless they are queued again.
void CharacterManager::ClearQueue() {
    queuePC.clear();
    queueMon.clear();
    queueHero.clear();
    queueNPC.clear();
    queueGoods.clear();
}

// ---- Registration and creation ----

void CharacterManager::AddActorInfo(std::shared_ptr<ActorInfo> info) {
    if (!info) return;
    const std::int32_t id = info->id;
    bool exists = false;
    // The type picks the pair of maps, and the static casts rely on it: a record marked Fish must
    // really be a FishInfo, because nothing checks this at run time. A record already listed under
    // the id is kept, not replaced.
    switch (info->type) {
        case ActorType::Fish:
            if (!mFishActorInfoList.contains(id))
                mFishActorInfoList[id] = std::static_pointer_cast<FishInfo>(info);
            exists = HasLive(mFishActorList, id);
            break;
        case ActorType::Goods:
            if (!mGoodsActorInfoList.contains(id))
                mGoodsActorInfoList[id] = std::static_pointer_cast<GoodsInfo>(info);
            exists = HasLive(mGoodsActorList, id);
            break;
        case ActorType::NPC:
            if (!mNPCActorInfoList.contains(id))
                mNPCActorInfoList[id] = std::static_pointer_cast<NPCInfo>(info);
            exists = HasLive(mNPCActorList, id);
            break;
        default:
            // Players, monsters and heroes all land here, so their instance ids must not overlap.
            // A kind that CreateActor turns away still gets its record listed.
            if (!mActorInfoList.contains(id)) mActorInfoList[id] = info;
            exists = HasLive(mActorList, id);
            break;
    }
    // A second character for a listed id would never be ticked or removed.
    if (exists) return;
    CreateActor(std::move(info));
}

// An id waits at most once in a queue. Ids are stored instead of handles, so a character removed
// while it waits is simply not found when its turn comes.
void CharacterManager::Enqueue(std::deque<std::int32_t> &queue, const std::shared_ptr<ActorInfo> &info) {
    if (!info) return;
    if (std::find(queue.begin(), queue.end(), info->id) == queue.end()) queue.push_back(info->id);
    // Only heroes queued during a map change go on to the effect preload. The character has to be
    // registered by then, which is why callers run AddActorInfo before Enqueue.
    if (!PLAYER::mapTransforming || !info->IsHero()) return;
    if (eng::Handle<Actor> hero = Live(mActorList, info->id))
        OnlinePorts::Shell().AddPreloadActorEffect(hero);
}

// Makes only the bare object with its component and registers it; the visible build happens later
// in CreateBasePrefabAsync. Once this returns, lookups can find a character whose isCreatedActor
// is not yet set.
void CharacterManager::CreateActor(std::shared_ptr<ActorInfo> info) {
    const ActorType type = info->type;
    // Kinds without a character class (None, Pet) get no object at all.
    if (type != ActorType::PC && type != ActorType::Monster && type != ActorType::Hero &&
        type != ActorType::NPC && type != ActorType::Goods && type != ActorType::Fish)
        return;
    auto tree = ResManager::ResLoad<eng::ObjectTree>(kCharacterTemplate);
    if (!tree) {
        BrenicLog::LogUtil::ErrorFormat(kClass, "CreateActor", "no character template for {0}", {info->id});
        return;
    }
    eng::Handle<eng::Object> object = eng::Instantiate(*tree);
    // Overwrites whatever the record held before, and does so before SetActorInfo, so the
    // character sees the value for the current map from the start.
    info->isBattleMode = IsMapDungeon();
    object->transform()->SetParent(ActorsNode());
    eng::Handle<Actor> actor;
    switch (type) {
        case ActorType::PC:
            actor = object->AddComponent<PCActor>();
            break;
        case ActorType::Monster:
            actor = object->AddComponent<MonsterActor>();
            break;
        case ActorType::Hero:
            actor = object->AddComponent<HeroActor>();
            break;
        case ActorType::NPC:
            actor = object->AddComponent<NPCActor>();
            break;
        case ActorType::Goods:
            actor = object->AddComponent<GoodsActor>();
            break;
        // Only Fish can reach this case, since the test at the top has turned away every kind not
        // listed there. A new kind needs a change in both places, or it would become a fish.
        default:
            actor = object->AddComponent<FishActor>();
            break;
    }
    actor->SetActorInfo(info);
    UpdateActorList(actor, info);
}

void CharacterManager::UpdateActorList(eng::Handle<Actor> actor, const std::shared_ptr<ActorInfo> &info) {
    if (!actor || !info) return;
    ActorMap *map = &mActorList;
    if (info->type == ActorType::Fish) map = &mFishActorList;
    if (info->type == ActorType::Goods) map = &mGoodsActorList;
    if (info->type == ActorType::NPC) map = &mNPCActorList;
    // A live character already listed under the id keeps its place; only a missing or dead entry
    // is filled.
    if (!HasLive(*map, info->id)) (*map)[info->id] = actor;

    auto mapManager = MapManager::Inst();
    const bool huntingBoss = mapManager && mapManager->IsHuntingBossScene();
    // Another player starts hidden unless its id is on the shown list. The local player is exempt,
    // and in a hunting boss scene nobody is hidden here.
    if (info->type == ActorType::PC && info->id != OwnId() &&
        std::find(mActorShowList.begin(), mActorShowList.end(), info->id) == mActorShowList.end() &&
        !huntingBoss)
        actor->SetActorActiveByLimit(false);
    // A unit that arrives already moving carries on from its current position cPos towards its
    // destination dPos; one with speed 0 stays where it is.
    if (info->speed > 0) actor->SetupMovement(info->cPos.x, info->cPos.y, info->dPos.x, info->dPos.y, false);
}

// Creates a character only for a unit without a record. A known unit just leaves the switch, so
// for it the call does no more than refresh the position at the end.
void CharacterManager::BindActorInfo(const Message::Model::UnitRegionInfo &region) {
    auto unit = region.UnitInfo();
    if (!unit) return;
    const std::int32_t id = unit->InstanceId();
    std::shared_ptr<ActorInfo> record = Live(mActorInfoList, id);
    switch (unit->UnitType()) {
        case kUnitPlayer:
            if (record) break;
            // True for other players, and for the local player when its own id has no record yet.
            // What is left is the local player's uid under a new id, which must reuse the existing
            // character instead of making a second one.
            if (unit->RoleGuid() != PLAYER::uid || id == OwnId()) {
                auto player = std::make_shared<PlayerInfo>(*unit);
                player->InitModelData(*unit);
                record = player;
                AddActorInfo(record);
                Enqueue(queuePC, record);
                if (id == OwnId()) MoveLastToFont();
                break;
            }
            // The local player under a new instance id: re-key its character and record.
            if (auto own = PLAYER::CurrentActorInfo()) {
                // The old id has to be saved first, because UpdatePlayer is relied on to write the
                // new one into this same record. If the id goes from 7 to 9, entry 7 is erased,
                // the update runs, and the same character and record are listed under 9.
                const std::int32_t oldId = own->id;
                eng::Handle<Actor> actor = Live(mActorList, oldId);
                if (actor) {
                    mActorList.erase(oldId);
                    mActorInfoList.erase(oldId);
                }
                PLAYER::UpdatePlayer(*unit);
                if (actor) {
                    mActorList[own->id] = actor;
                    mActorInfoList[own->id] = own;
                }
                // The shown list and the build queue follow the new id, so that the
                // player is neither counted twice nor built under a dead id.
                std::replace(mActorShowList.begin(), mActorShowList.end(), oldId, own->id);
                std::replace(queuePC.begin(), queuePC.end(), oldId, own->id);
                record = own;
            } else {
                // Without a local record there is nothing to re-key. The variable record stays
                // empty, so the position step below is skipped for this unit.
                PLAYER::UpdatePlayer(*unit);
            }
            break;
        case kUnitMonster:
            if (record) break;
            {
                auto monster = std::make_shared<MonsterInfo>(*unit);
                monster->InitModelData(*unit);
                record = monster;
                AddActorInfo(record);
                Enqueue(queueMon, record);
            }
            break;
        case kUnitHero:
            if (record) break;
            {
                auto hero = std::make_shared<BattleClientLib::HeroInfo>(*unit);
                hero->InitModelData(*unit);
                record = hero;
                AddActorInfo(record);
                Enqueue(queueHero, record);
            }
            break;
        default:
            return;
    }
    if (record) {
        // Applies to new and known units alike. For a new one the character already exists at this
        // point, as AddActorInfo has created it.
        if (auto pos = unit->Postion()) record->UpdateInitialPos(pos->X(), pos->Y());
    }
}

// Replaces a live character with the same id, whereas BindHero and BindMonster keep it.
// RemoveActorById also erases the old record, without which AddActorInfo would keep that one
// instead of the new.
void CharacterManager::BindPlayer(std::shared_ptr<ActorInfo> info) {
    if (!info) return;
    if (HasLive(mActorList, info->id)) RemoveActorById(info->id);
    AddActorInfo(info);
    Enqueue(queuePC, info);
    MoveLastToFont();
}

// If the hero is already live no second character is made, and CheckCreateActor passes over the
// queued id when it has been built.
void CharacterManager::BindHero(std::shared_ptr<ActorInfo> actorInfo) {
    if (!actorInfo) return;
    AddActorInfo(actorInfo);
    Enqueue(queueHero, actorInfo);
}

void CharacterManager::BindMonster(std::shared_ptr<ActorInfo> actorInfo) {
    if (!actorInfo) return;
    AddActorInfo(actorInfo);
    Enqueue(queueMon, actorInfo);
}

// Rotates the queue until the local player is in front, so that it is built first. With own id 7,
// the queue 3, 5, 7 becomes 5, 7, 3 and then 7, 3, 5. The loop is bounded by the queue size: if
// the id is not there, one full turn restores the old order.
void CharacterManager::MoveLastToFont() {
    if (queuePC.size() <= 1) return;
    const std::int32_t own = OwnId();
    for (std::size_t i = 0; i < queuePC.size() && queuePC.front() != own; ++i) {
        queuePC.push_back(queuePC.front());
        queuePC.pop_front();
    }
}

// ---- Per frame ----

void CharacterManager::OnProcess(float deltaTime) {
    // Nothing is ticked or removed while work is off. When it is on, each queue gives up at most
    // one id per frame, which spreads the cost of a crowded zone over many frames.
    if (!isWork) return;
    if (isCreateActorEnabled) {
        // A player build takes the heroes' turn.
        if (!CheckCreateActor(queuePC)) CheckCreateActor(queueHero);
        CheckCreateActor(queueMon);
        CheckCreateGoodsAndNPC(queueNPC, std::int32_t(ActorType::NPC));
        CheckCreateGoodsAndNPC(queueGoods, std::int32_t(ActorType::Goods));
        CheckCreateFish(queueFish);
    }
    ProcessActorList(deltaTime);
}

// The id is used up whether or not a build starts. True means a routine was started, so a stale or
// already built player id returns false and leaves the turn to the heroes.
bool CharacterManager::CheckCreateActor(std::deque<std::int32_t> &queue) {
    if (queue.empty()) return false;
    const std::int32_t id = queue.front();
    queue.pop_front();
    eng::Handle<Actor> actor = Live(mActorList, id);
    if (!actor || actor->isCreatedActor) return false;
    StartRoutine(CreateBasePrefabAsync(actor));
    return true;
}

// Here the record must still be listed as well as the character. The type chooses the maps, so it
// has to match the queue that is passed in.
void CharacterManager::CheckCreateGoodsAndNPC(std::deque<std::int32_t> &queue, std::int32_t type) {
    if (queue.empty()) return;
    const std::int32_t id = queue.front();
    queue.pop_front();
    eng::Handle<Actor> actor;
    if (type == std::int32_t(ActorType::NPC) && mNPCActorInfoList.contains(id))
        actor = Live(mNPCActorList, id);
    if (type == std::int32_t(ActorType::Goods) && mGoodsActorInfoList.contains(id))
        actor = Live(mGoodsActorList, id);
    if (actor && !actor->isCreatedActor) StartRoutine(CreateBasePrefabAsync(actor));
}

bool CharacterManager::CheckCreateFish(std::deque<std::int32_t> &queue) {
    if (queue.empty()) return false;
    const std::int32_t id = queue.front();
    queue.pop_front();
    eng::Handle<Actor> actor = Live(mFishActorList, id);
    if (!actor || actor->isCreatedActor) return false;
    StartRoutine(CreateBasePrefabAsync(actor));
    return true;
}

// The handle is taken by value because the routine outlives the call that started it. The local
// player, recognised by uid, waits a single frame; everyone else waits kBuildWaitSeconds.
eng::Routine CharacterManager::CreateBasePrefabAsync(eng::Handle<Actor> actor) {
    const bool own = actor && actor->mInfo && actor->mInfo->uid == PLAYER::uid;
    if (own)
        co_await eng::NextFrame();
    else
        co_await eng::Seconds(kBuildWaitSeconds);
    // The zone may have been left, or the character removed, during the wait.
    if (actor) actor->BuildActor();
}

void CharacterManager::ProcessActorList(float deltaTime) {
    // A frame shorter than the minimum skips the removals as well as the ticks, so queued ids wait
    // for the next frame that is long enough.
    if (deltaTime < kMinTickSeconds) return;
    // Characters add and remove characters while they tick: walk snapshots.
    for (auto &actor : Snapshot(mActorList))
        if (actor) actor->Process(deltaTime);
    for (const ActorMap *map : {&mNPCActorList, &mGoodsActorList, &mFishActorList})
        for (auto &actor : Snapshot(*map))
            if (actor) actor->Process(deltaTime);

    std::vector<std::int32_t> removals;
    // Swapping empties the member before the loop, so an id queued while a character is being
    // destroyed goes into the fresh list and is handled on a later tick, without disturbing this
    // walk.
    removals.swap(mActorRemoveList);
    for (std::int32_t id : removals) {
        eng::Handle<Actor> actor = Live(mActorList, id);
        // An id queued twice is found only the first time, and one already taken out by
        // RemoveActorById is skipped.
        if (!actor) continue;
        mActorInfoList.erase(id);
        Erase(mActorShowList, id);
        // The entries go before OnDestroyActor runs, so code called from the teardown no longer
        // finds the character. The local handle still reaches it.
        mActorList.erase(id);
        actor->OnDestroyActor();
    }
    std::vector<std::int32_t> npcRemovals;
    // The same scheme for NPCs, which have their own maps and no place on the shown list.
    npcRemovals.swap(mNPCActorRemoveList);
    for (std::int32_t id : npcRemovals) {
        eng::Handle<Actor> actor = Live(mNPCActorList, id);
        if (!actor) continue;
        mNPCActorInfoList.erase(id);
        mNPCActorList.erase(id);
        actor->OnDestroyActor();
    }
}

// ---- Removal ----

void CharacterManager::RemoveActorById(std::int32_t id) {
    // Removes at once, so it must not be called while iterating over mActorList itself; walk a
    // snapshot, as RefreshReconnectActor does. Ids of NPCs, goods and fish are not found here.
    eng::Handle<Actor> actor = Live(mActorList, id);
    if (!actor) return;
    mActorInfoList.erase(id);
    mActorList.erase(id);
    Erase(mActorShowList, id);
    actor->OnDestroyActor();
}

// The character stays registered and can still be looked up until ProcessActorList reaches the
// list. A shown player goes through RemoveShowPC right away instead of waiting for that.
void CharacterManager::RemoveActorAsync(std::int32_t id) {
    eng::Handle<Actor> actor = Live(mActorList, id);
    if (!actor) return;
    mActorRemoveList.push_back(id);
    if (actor->mInfo && actor->mInfo->IsPC() &&
        std::find(mActorShowList.begin(), mActorShowList.end(), id) != mActorShowList.end())
        RemoveShowPC(id);
}

void CharacterManager::RemoveActorWithIds(const std::vector<std::int32_t> &ids) {
    for (std::int32_t id : ids) RemoveActorAsync(id);
}

// True only between RemoveActorAsync and the tick that carries the removal out; once the character
// is gone the answer is false again.
bool CharacterManager::IsRemoveActor(std::int32_t id) const {
    return HasLive(mActorList, id) &&
           std::find(mActorRemoveList.begin(), mActorRemoveList.end(), id) != mActorRemoveList.end();
}

// ---- Lookups ----

std::shared_ptr<ActorInfo> CharacterManager::GetActorInfo(std::int32_t id) const {
    return Live(mActorInfoList, id);
}
eng::Handle<Actor> CharacterManager::GetActorById(std::int32_t id) const { return Live(mActorList, id); }
std::shared_ptr<NPCInfo> CharacterManager::GetNPCActorInfo(std::int32_t id) const {
    return Live(mNPCActorInfoList, id);
}
// The map holds plain Actor handles, so the cast is checked: a character of another class gives an
// empty handle, just like an unknown id.
eng::Handle<NPCActor> CharacterManager::GetNPCActor(std::int32_t id) const {
    eng::Handle<Actor> actor = Live(mNPCActorList, id);
    return actor ? eng::Handle<NPCActor>(dynamic_cast<NPCActor *>(actor.Get())) : eng::Handle<NPCActor>();
}
std::shared_ptr<GoodsInfo> CharacterManager::GetGoodsActorInfo(std::int32_t id) const {
    return Live(mGoodsActorInfoList, id);
}
eng::Handle<Actor> CharacterManager::GetGoodsActor(std::int32_t id) const {
    return Live(mGoodsActorList, id);
}
eng::Handle<Actor> CharacterManager::GetFishActor(std::int32_t id) const { return Live(mFishActorList, id); }

// Walks the whole map and returns the first match, so it costs more than a lookup by id. NPCs,
// goods and fish are not searched.
eng::Handle<Actor> CharacterManager::GetActorByUid(std::int64_t uid) const {
    for (const auto &[id, actor] : mActorList)
        if (actor && actor->mInfo && actor->mInfo->uid == uid) return actor;
    return {};
}

// Compares baseId, not the instance id that keys the map. Several monsters may share a baseId, in
// which case the first one in the map's order is returned.
eng::Handle<Actor> CharacterManager::GetMonsterByMonsterId(std::int32_t monsterId) const {
    for (const auto &[id, actor] : mActorList)
        if (actor && actor->mInfo && actor->mInfo->IsMonster() && actor->mInfo->baseId == monsterId)
            return actor;
    return {};
}

const CharacterManager::ActorMap &CharacterManager::GetMyHeroActors() {
    // Filled once per zone; heroes that arrive later are not added.
    if (!mMyHeroActorList.empty()) return mMyHeroActorList;
    // With no local player the map stays empty. An empty result is not remembered, so each call
    // searches again until at least one hero is found.
    auto own = PLAYER::CurrentActorInfo();
    if (!own) return mMyHeroActorList;
    for (const auto &[id, actor] : mActorList) {
        auto hero = actor ? dynamic_cast<HeroActor *>(actor.Get()) : nullptr;
        if (hero && hero->GetOwnerUid() == own->uid) mMyHeroActorList[id] = actor;
    }
    return mMyHeroActorList;
}

// Despite the name, the id is the instance id that keys mActorList, not the hero's baseId.
bool CharacterManager::GetIsMyHeroByHeroId(std::int32_t id) { return GetMyHeroActors().contains(id); }

// ---- Shadows, client-made characters, reconnects ----

void CharacterManager::BindCharacter(std::int32_t title) {
    eng::Handle<PCActor> own = PLAYER::CurrentActor();
    if (!own || !own->mInfo) {
        BrenicLog::LogUtil::Error(kClass, "BindCharacter", "the local player has no character");
        return;
    }
    // The record is changed first because ShowWorldTitle is given no title of its own.
    own->mInfo->titleId = title;
    own->ShowWorldTitle();
}

void CharacterManager::RefreshAllActorShadow() {
    for (auto &actor : Snapshot(mActorList)) {
        actor->RefreshActorShadow();
        actor->BindPosition(true, true);
    }
}

void CharacterManager::RemoveClientPlayer(std::int32_t id) {
    eng::Handle<Actor> actor = Live(mActorList, id);
    // The leave state plays its effect and sound; the player stays registered until removed.
    if (actor && actor->fsmManager)
        actor->fsmManager->SetNextFsmStateType(BattleClientLib::FsmStateType::PC_LEAVE, false);
}

void CharacterManager::NpcDissolveShowNotCreate(std::int32_t id) {
    eng::Handle<Actor> npc = Live(mNPCActorList, id);
    if (npc && npc->fsmManager)
        npc->fsmManager->SetNextFsmStateType(BattleClientLib::FsmStateType::NPC_HERO_SHOW, false,
                                             eng::Value(false));
}

// Returns the new instance id, or 0 when the model string is empty or the guid inside it cannot be
// read. A caller keeps the id to pass to RemoveClientHero later.
std::int32_t CharacterManager::CreateHeroByClient(std::int32_t heroId, const std::string &modelStr,
                                                  eng::Vec2 pos) {
    if (modelStr.empty()) return 0;
    std::string guid;
    ActorModelData look = ModelFashionDataUtil::GetModelDataByStr(modelStr, guid);
    std::int64_t uid = 0;
    try {
        std::size_t used = 0;
        // The first character of the guid is dropped and the rest must be a number: "h123" gives
        // 123. A guid of one character or none leaves an empty string, which stoll rejects with an
        // exception.
        std::string digits = guid.size() > 1 ? guid.substr(1) : "";
        uid = std::stoll(digits, &used);
        // stoll stops quietly at the first non-digit, so "12x" would pass as 12. Comparing the
        // count used, 2, with the length, 3, turns it into a failure. The handler catches
        // logic_error because that also covers the out_of_range thrown for a number too large.
        if (used != digits.size()) throw std::invalid_argument(digits);
    } catch (const std::logic_error &) {
        BrenicLog::LogUtil::ErrorFormat(kClass, "CreateHeroByClient", "hero guid is not a number: {0}",
                                        {guid});
        return 0;
    }
    const std::int32_t id = ActorInstanceId::GetAllyInstanceId();
    auto hero = std::make_shared<BattleClientLib::HeroInfo>(uid, id, heroId);
    hero->isBattleMode = false;
    if (auto own = PLAYER::CurrentActorInfo()) hero->ownUid = own->uid;
    hero->lookAngle = Actor::FORWARD_RIGHT_LOOK_ANGLE;
    hero->SetHeroModelData(look);
    hero->UpdateInitialPos(pos.x, pos.y);
    BindHero(hero);
    // The scale can only be set after BindHero, which creates the character. The lookup comes back
    // empty if the template failed to load.
    if (eng::Handle<Actor> actor = Live(mActorList, id))
        actor->transform()->localScale({kClientHeroScale, kClientHeroScale, kClientHeroScale});
    return id;
}

void CharacterManager::RemoveClientHero(std::int32_t id) {
    // Client heroes have negative ids; server ids are left alone.
    if (id < 0) RemoveActorById(id);
}

std::int32_t CharacterManager::CreatePlayerByClient(std::int64_t uid, const std::string &name,
                                                    std::int32_t index, std::int32_t lv, std::int32_t title,
                                                    std::int32_t militaryRank, std::int32_t sex,
                                                    std::int32_t modelId, const std::string &modelStr,
                                                    eng::Vec2 pos) {
    BindPlayer(
        std::make_shared<PlayerInfo>(uid, name, index, lv, title, militaryRank, sex, modelId, modelStr, pos));
    return index;
}

void CharacterManager::RefreshPcActorByPcClientData(const std::shared_ptr<PcClientData> &pc) {
    // A live character is left untouched, so this call adds missing players but does not update
    // those present.
    if (!pc || HasLive(mActorList, pc->id)) return;
    auto info = std::make_shared<PlayerInfo>();
    // The ground position is the x and z of the client position; cPos keeps them as its x and y.
    info->cPos = {pc->clientPos.x, pc->clientPos.z};
    info->lookAngle = pc->lookAngle;
    info->uid = pc->uid;
    info->name = pc->name;
    info->id = pc->id;
    info->baseId = pc->baseId;
    info->militaryRank = pc->militaryRank;
    info->level = pc->level;
    info->battlePower = pc->battlePower;
    auto own = PLAYER::CurrentActorInfo();
    // The local player reuses the model data of its own record. For others it is put together from
    // the part ids, with -1 passed where the client data supplies no value.
    if (own && pc->uid == own->uid)
        info->modelData = own->modelData;
    else
        info->modelData.InitActorModelData(-1, pc->bodyId, pc->hairId, pc->maskId, pc->headId, pc->weaponId,
                                           -1, pc->mountId, -1);
    info->isHeeler = pc->isHeeler;
    info->sex = pc->sex;
    info->serverId = pc->serverId;
    AddActorInfo(info);
    Enqueue(queuePC, info);
    // The limit check comes last, when the player is registered and queued. UpdateActorList has by
    // then already hidden it if it was not on the shown list.
    CheckLimitToShowPC(pc->id, false);
}

void CharacterManager::RefreshReconnectActor(const std::vector<Message::Model::UnitRegionInfo> &unitList) {
    // An empty list is taken as no news. Without this return every other player would count as
    // missing and be removed.
    if (unitList.empty()) return;
    std::vector<std::int32_t> gone;
    for (auto &actor : Snapshot(mActorList)) {
        // Only other players are compared with the list; the local player, monsters and heroes are
        // passed over.
        if (!actor->mInfo || !actor->mInfo->IsPC() || actor->IsMyActor()) continue;
        const Message::Model::UnitInfo *unit = nullptr;
        for (const auto &region : unitList)
            if (region.UnitInfo() && region.UnitInfo()->InstanceId() == actor->mInfo->id)
                unit = region.UnitInfo().get();
        // There are three outcomes: a listed player with a position is moved there, one listed
        // without a position stays where it is, and one not listed is noted for removal after the
        // loop.
        if (unit && unit->Postion())
            actor->SetActorPos(unit->Postion()->X(), unit->Postion()->Y());
        else if (!unit)
            gone.push_back(actor->mInfo->id);
    }
    for (std::int32_t id : gone) RemoveActorById(id);
}
