// Minimal bodies of the operations of neighbouring parts that the character calls (the
// state machine, the local player's walks, the battle's saved targets, the hit timeline's
// step, the registry's gates and the client player's leave), for as long as their own
// are not linked. Each is weak: the owners' definitions replace them at link time, and
// this file goes once those are in.

#include "actors/actor.h"
#include "actors/character_manager.h"
#include "actors/fsm_manager.h"
#include "actors/pc_actor.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "battle/battle_manager.h"
#include "battle/skill_hit_config.h"
#include "core/log/log_util.h"
#include "world/map/map_manager.h"

// Each walk request parks its end callback and squared range in PLAYER's static fields, which the
// range test and the end notification read later. A state request is likewise parked in
// nextStateType until CheckNextState applies it, on the next Update or at once through the
// immediate variant. Work that must wait for a scene load or a position transfer is captured in a
// closure, which looks up the map and the own character again when it runs.
#define STAND_IN __attribute__((weak))

using BattleClientLib::FsmBaseState;
using BattleClientLib::FsmManager;
using BattleClientLib::FsmStateType;

// ---- State machine: requests are kept; no state classes are registered ----

STAND_IN FsmBaseState::FsmBaseState(eng::Handle<Actor> owner_) : owner(owner_) {}

STAND_IN FsmManager::FsmManager(eng::Handle<Actor> owner_) : owner(owner_) {
    // The machine starts with a plain state object, not a null one, because SetNextFsmStateType
    // reads curFsmState->fsmStateType without a check. This object is not in stateList.
    curFsmState = std::make_shared<FsmBaseState>(owner_);
}

STAND_IN void FsmManager::AddFsmState(FsmStateType type) {
    auto state = std::make_shared<FsmBaseState>(owner);
    state->fsmStateType = type;
    // Adding the type again replaces its entry; if the earlier object is the current state, the
    // shared pointer in curFsmState keeps it alive.
    stateList[type] = state;
}

STAND_IN bool FsmManager::SetNextFsmStateType(FsmStateType type, bool restart, eng::Value param,
                                              eng::Value param2) {
    // Without restart, a request for the state already running is refused and leaves an earlier
    // pending request in place.
    if (!restart && type == curFsmState->fsmStateType) return false;
    if (!stateList.contains(type)) return false;
    // There is one pending slot, so a later request overwrites the earlier: IDLE and then RUN
    // before the next CheckNextState goes straight to RUN.
    nextStateType = type;
    nextStateParam = std::move(param);
    nextStateParam2 = std::move(param2);
    return true;
}

STAND_IN void FsmManager::SetNextFsmStateTypeImmediate(FsmStateType type, bool restart, eng::Value param,
                                                       eng::Value param2) {
    SetNextFsmStateType(type, restart, std::move(param), std::move(param2));
    CheckNextState();
}

STAND_IN void FsmManager::CheckNextState() {
    // BASE doubles as the mark for "nothing pending", so it cannot be reached as a requested
    // state.
    if (nextStateType == FsmStateType::BASE) return;
    auto found = stateList.find(nextStateType);
    nextStateType = FsmStateType::BASE;
    if (found != stateList.end()) curFsmState = found->second;
}

STAND_IN void FsmManager::Update(float deltaTime) {
    (void)deltaTime;
    CheckNextState();
}

// ---- The local player's walks ----

STAND_IN void PLAYER::SetClientFindPathState(float endRange, std::function<void()> callBack) {
    moveEndCallBack = std::move(callBack);
    IsFindPathInClient = true;
    // The range is kept squared, so that CheckMoveDestRange needs no square root: 3 is stored as
    // 9, and a character 2 away on both axes gives 8 and has arrived.
    autoMoveEndRange = endRange * endRange;
}

STAND_IN bool PLAYER::CheckMoveDestRange(eng::Handle<Actor> actor, const CommonUtility::Vec2 &dest) {
    if (!actor) return false;
    // A map point's y is the world's z; height plays no part.
    const float dx = actor->viewPosition.x - dest.x, dz = actor->viewPosition.z - dest.y;
    return dx * dx + dz * dz <= autoMoveEndRange;
}

STAND_IN void PLAYER::OnClientFindPathMoveEnd() {
    // The field is emptied before the call, so a callback that starts another walk can store its
    // own callback without losing it here, and a second end notification calls nothing.
    auto callback = std::move(moveEndCallBack);
    moveEndCallBack = nullptr;
    if (callback) callback();
}

STAND_IN std::int32_t PLAYER::CalcCrossScenePath(std::int32_t fromSceneId, std::int32_t toSceneId,
                                                 std::int32_t lastTargetId) {
    crossScenePath.clear();
    if (auto registry = CharacterManager::Inst())
        registry->GetCrossSceneGateList(fromSceneId, toSceneId, crossScenePath);
    const auto length = std::int32_t(crossScenePath.size());
    if (length <= 1)
        BrenicLog::LogUtil::ErrorFormat("PLAYER", "CalcCrossScenePath",
                                        "找不到路径， from：{0} to：{1} targetId:{2}",
                                        {fromSceneId, toSceneId, lastTargetId});
    return length;
}

STAND_IN void PLAYER::StartCrossScenePathFind(PathFindType, std::int32_t, ActorType, std::function<void()>) {}

STAND_IN void PLAYER::StartCrossScenePathFind(PathFindType, float, float, float, std::function<void()>) {}

STAND_IN void PLAYER::SetLoadingEndMoveCallback(PathFindType, std::int32_t, std::int32_t, ActorType,
                                                std::function<void()>) {}

STAND_IN void PLAYER::SetLoadingEndMoveCallback(PathFindType pathFindType, std::int32_t sceneId, float x,
                                                float y, float endRange, std::function<void()> callback) {
    // The scene is tested when the closure runs: if the player has ended up elsewhere, the walk
    // and its callback are dropped.
    loadingEndCallback = [pathFindType, sceneId, x, y, endRange, callback] {
        auto map = MapManager::Inst();
        auto own = CurrentActor();
        if (map && map->sceneId == sceneId && own)
            own->SetActorMoveToPos(pathFindType, x, y, endRange, callback);
    };
}

STAND_IN void PLAYER::SetTransferPosCallback(PathFindType pathFindType, std::int32_t sceneId, float x,
                                             float y, float endRange, std::function<void()> callback) {
    // Both slots receive the same closure, so a loading callback set earlier is replaced too.
    SetLoadingEndMoveCallback(pathFindType, sceneId, x, y, endRange, std::move(callback));
    transferPosCallback = loadingEndCallback;
}

// ---- Battle, hit timeline and registry ----

STAND_IN const std::vector<std::int32_t> *Battle::BattleManager::GetSaveSkillTargets(std::int32_t,
                                                                                     std::int32_t) const {
    return nullptr;
}

STAND_IN void Battle::BattleManager::SaveSkillTargets(std::int32_t, std::int32_t, std::vector<std::int32_t>) {
}

STAND_IN void Battle::BattleManager::InitAwake() {}

STAND_IN void Battle::SkillHitConfig::Process(float deltaTime) { startTime += deltaTime; }

STAND_IN void Battle::SkillHitConfig::BreakSkillHitConfig() {}

STAND_IN std::int32_t CharacterManager::GetGateIdSceneId(std::int32_t, std::int32_t) { return 0; }

STAND_IN std::int32_t CharacterManager::GetCrossSceneGateList(std::int32_t, std::int32_t,
                                                              std::vector<std::int32_t> &) {
    // The list is left untouched, so CalcCrossScenePath, which goes by its length, returns 0 and
    // logs that there is no path.
    return -1;
}

STAND_IN void CharacterManager::RemoveClientPlayer(std::int32_t id) {
    auto actor = GetActorById(id);
    // Leaving is a queued state, not a removal on the spot; restart is false, so repeating the
    // call during PC_LEAVE changes nothing.
    if (actor && actor->fsmManager) actor->fsmManager->SetNextFsmStateType(FsmStateType::PC_LEAVE, false);
}

// ---- Head pieces ----

STAND_IN void Actor::CreateHeadModelObj(eng::Handle<RecycleObjectComponent> &newObject, const std::string &,
                                        const std::string &) {
    newObject = {};
}

STAND_IN void Actor::CreateHeadAnimator(eng::Handle<RecycleObjectComponent>,
                                        eng::Handle<eng::Animator> &animator, const std::string &) {
    animator = {};
}
