// The local player's state beyond its login identity: the own character's lookup and
// record, the client walks with their ends, the walks across scenes through transfer
// gates, the transfers inside a scene, and the requests of the own character's states.

#include "actors/actor.h"
#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "actors/records/actor_model_data.h"
#include "battle/fighting_manager.h"
#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "core/tables/data.h"
#include "core/tables/data_list.h"
#include "core/tables/data_list_manager.h"
#include "engine/scene/object.h"
#include "protocol/share_model.h"
#include "ui/ui_manager.h"
#include "world/map/map_manager.h"

namespace {

using BattleClientLib::FsmStateType;
using CustomEventSystem::EventManager;

// Opened when a transfer inside a scene starts; both the success callback and OnTransferPosFail
// close it by this name.
constexpr const char *kTransitionPanel = "Panel_PlayerTransition";
constexpr const char *kScreenEffectPanel = "Panel_CommonScreenEffect";
constexpr const char *kTransferScreenEffect = "Eff_Ui_Common_zhuanchang_zhankai";
constexpr std::int32_t kTransitionLeave = 5;

// The event carries one value, so the panel's name and its parameter travel boxed together in
// UIParams, while "CLOSE_UI" takes the bare name.
void OpenPanel(const char *name, eng::Value param) {
    EventManager::Dispatch("OPEN_UI", eng::Value::Box(UIParams(name, std::move(param))));
}

// Gives 0 without a map manager. The stored walks compare this with the scene they expect, so they
// then do not start unless that scene is 0 too.
std::int32_t CurrentSceneId() {
    auto map = MapManager::Inst();
    return map ? map->SceneId() : 0;
}

/// Requests a state on the own character, when it exists.
void RequestOwnState(FsmStateType type, bool restart, eng::Value param = {}, eng::Value param2 = {}) {
    // Character and state machine are tested separately, as either can be absent; the request is
    // then dropped silently and not kept for later.
    eng::Handle<PCActor> actor = PLAYER::CurrentActor();
    if (actor && actor->fsmManager)
        actor->fsmManager->SetNextFsmStateType(type, restart, std::move(param), std::move(param2));
}

}  // namespace

/// The own character as the movement reports and the player's state see it. A character
/// destroyed meanwhile answers as one that neither lives nor reports.
class OwnCharacter : public LocalActor {
public:
    explicit OwnCharacter(eng::Handle<PCActor> actor) : actor_(actor) {}
    bool isSendMovePoint() const override { return actor_ && actor_->isSendMovePoint; }
    bool IsAlive() const override { return actor_ && actor_->IsAlive(); }
    // -1 stands for no character or no record.
    std::int32_t baseId() const override { return actor_ && actor_->mInfo ? actor_->mInfo->baseId : -1; }
    bool IsInUnreportedMap() const override {
        return actor_ && (actor_->isInCampMap || actor_->isInTavernMap || actor_->isInGuildMap);
    }
    CommonUtility::Vec2 lastPosition() const override {
        return actor_ ? actor_->LastPosition() : CommonUtility::Vec2{};
    }
    void ResetLastPos() override {
        if (actor_) actor_->ResetLastPos();
    }
    void StopAtCurrentPosition() override {
        if (actor_ && actor_->mInfo) actor_->mInfo->dPos = actor_->mInfo->cPos;
    }
    void ResetMovement(float x, float y) override {
        if (actor_) actor_->ResetMovement(x, y);
    }
    void InitPath(const CommonUtility::Vec2 &from, const CommonUtility::Vec2 &to) override {
        if (actor_) actor_->InitPath(from, to);
    }
    void OnActorMoveByClientPathData() override {
        if (actor_) actor_->OnActorMoveByClientPathData();
    }
    void SetupMovementClient(float x, float y) override {
        if (actor_) actor_->SetupMovementClient(x, y);
    }
    // Clears only the character's own path type. The callback, the flag and the range belong to
    // PLAYER::StopClientFindPathState, which calls this as its last step.
    void StopClientFindPathState() override {
        if (actor_) actor_->pathFindType = PathFindType::NONE;
    }
    void SaveSyncPath(float x, float y) override {
        if (actor_) actor_->SaveSyncPath(x, y);
    }
    eng::Handle<PCActor> actor() const { return actor_; }

private:
    // Each override tests this handle anew, because PLAYER::currentActor can keep the adapter
    // after the character is gone.
    eng::Handle<PCActor> actor_;
};

eng::Handle<PCActor> PLAYER::CurrentActor() {
    // The cached character is returned without comparing its id with the record's. A changed id
    // therefore counts here only after ClearCurActor, or once the handle has become empty.
    if (currentPCActor) return currentPCActor;
    if (!currentActorInfo) return {};
    auto characters = CharacterManager::Inst();
    if (!characters) return {};
    // One not built yet is not kept: the next use looks again.
    eng::Handle<PCActor> actor = characters->GetActorById(currentActorInfo->id).As<PCActor>();
    if (actor && actor->isCreatedActor) {
        // Set as a pair with currentActor, just as ClearCurActor drops both; keep them together,
        // or the walks and the movement reports would act on different characters.
        currentPCActor = actor;
        // The movement reports and the walks reach the same character.
        currentActor = std::make_shared<OwnCharacter>(actor);
    }
    return currentPCActor;
}

std::shared_ptr<DataProperty::DataList> PLAYER::GameConfig() {
    // A null result is not remembered as an answer: the lookup is repeated on the next call until
    // a table is found.
    if (!mGameConfig) mGameConfig = DataProperty::DataListManager::Inst().GetDataList("GameClientConfig");
    return mGameConfig;
}

void PLAYER::InitPlayer(const Message::Model::RoleBaseInfo &info) {
    uid = info.RoleGuid();
    // The record is made as a PlayerInfo, which the cast in UpdatePlayer needs to store the guild
    // name. uid holds the role's guid, while the record's id becomes the instance id there.
    currentActorInfo = std::make_shared<PlayerInfo>(info);
}

void PLAYER::UpdatePlayer(const Message::Model::UnitInfo &info) {
    // A new instance id while the own character runs: the run ends in place, and the
    // kind's follow-up moves it to IDLE on the next tick.
    if (eng::Handle<PCActor> actor = currentPCActor; actor && actor->fsmManager) {
        // This must come before the record takes the new id, since it compares the old id with the
        // incoming one. currentPCActor is read directly, so an update does not itself look up and
        // cache a character.
        auto &state = actor->fsmManager->CurFsmState();
        if (state->fsmStateType == FsmStateType::RUN &&
            (!currentActorInfo || currentActorInfo->id != info.InstanceId()))
            state->OnEnd(FsmStateType::IDLE);
    }
    // Without a record there is nothing to update: the role has not entered the world.
    if (!currentActorInfo) return;
    auto &record = *currentActorInfo;
    record.id = info.InstanceId();
    record.baseId = info.Id();
    // A message without a position leaves both the record's position and playerStartPos at their
    // earlier values.
    if (auto pos = info.Postion()) {
        record.UpdateInitialPos(pos->X(), pos->Y());
        playerStartPos = {pos->X(), pos->Y()};
    }
    record.speed = info.MoveSpeed();
    record.serverId = info.ServerId();
    if (auto player = std::dynamic_pointer_cast<PlayerInfo>(currentActorInfo))
        player->guildName = info.GuildName();
}

void PLAYER::SetZonePlayerStartPos() {
    if (!currentActorInfo) return;
    // Position and destination are set alike, so the record keeps no unfinished movement from the
    // previous place.
    currentActorInfo->cPos = playerStartPos;
    currentActorInfo->dPos = playerStartPos;
}

void PLAYER::SetBattlePlayerStartPos() {
    if (!currentActorInfo) return;
    auto fighting = BattleClientLib::FightingManager::Inst();
    // Without a fighting manager the start is a default Vec2, and it still overwrites the record's
    // position.
    CommonUtility::Vec2 target = fighting ? fighting->cameraTargetPos : CommonUtility::Vec2();
    currentActorInfo->cPos = target;
    currentActorInfo->dPos = target;
}

void PLAYER::ChanageModel(const std::string &modelStr) {
    if (modelStr.empty()) return;
    ActorModelData data = ModelFashionDataUtil::GetModelDataByStr(modelStr);
    if (eng::Handle<PCActor> actor = CurrentActor()) actor->ChangeActorModel(data, true);
}

bool PLAYER::CheckIsActiveBack() {
    // Read once and then kept. While the table or its row is missing the limit stays -1, so a task
    // id of 0 or more already counts as past it, and the next call tries to read again.
    if (backActiveLimit < 0)
        if (auto table = GameConfig())
            if (auto row = table->Get("PlayerBackActive")) backActiveLimit = row->GetInt("default");
    // Strictly past the limit: with a limit of 30, task 30 gives false and task 31 gives true.
    return backActiveLimit < mainTaskId;
}

void PLAYER::SetInput(eng::Handle<Actor> target, eng::Vec3 point, bool isUp) {
    inputTargetActor = target;
    // A touch on nothing or on the own character leaves the previous hud target in place, whereas
    // inputTargetActor is overwritten by each touch, even with none.
    if (target && target != eng::Handle<Actor>(CurrentActor())) hudTargetActor = target;
    InputPoint = point;
    IsPlayerInput = true;
    InputIsUp = isUp;
}

void PLAYER::SetClientFindPathState(float endRange, std::function<void()> callBack) {
    // The callback of a walk still under way is replaced without being called.
    moveEndCallBack = std::move(callBack);
    IsFindPathInClient = true;
    // Callers pass the plain distance; it is squared here so that CheckMoveDestRange can compare
    // without a square root.
    autoMoveEndRange = endRange * endRange;
}

bool PLAYER::CheckMoveDestRange(eng::Handle<Actor> actor, const CommonUtility::Vec2 &dest) {
    if (!actor) return false;
    // The map's plane is x and z in the view, so the destination's y is compared with z, and
    // height plays no part.
    float dx = actor->viewPosition.x - dest.x, dz = actor->viewPosition.z - dest.y;
    // With an end range of 3 the stored value is 9: an offset of 2 and 2 gives 8 and is in range,
    // 3 and 1 gives 10 and is not. After StopClientFindPathState the range is 0, and only the
    // exact point passes.
    return dx * dx + dz * dz <= autoMoveEndRange;
}

void PLAYER::OnClientFindPathMoveEnd() {
    // Taken out before the call, so a callback that leads back here does not run a second time.
    // The explicit null is needed because a moved-from std::function is left in an unspecified
    // state.
    auto callback = std::move(moveEndCallBack);
    moveEndCallBack = nullptr;
    if (callback) callback();
}

void PLAYER::StopClientFindPathState() {
    // The callback is dropped, not called: stopping is not arriving. Whoever wants the arrival
    // reported must call OnClientFindPathMoveEnd first, as AutoFindingEnd does.
    moveEndCallBack = nullptr;
    IsFindPathInClient = false;
    autoMoveEndRange = 0;
    if (eng::Handle<PCActor> actor = CurrentActor()) actor->pathFindType = PathFindType::NONE;
    HideAutoFindingEff();
    // The zone's character ends its own side of the walk; it may call back here.
    if (stoppingWalk || !currentActor) return;
    // Keeps the two stop functions from calling each other without end. A nested call repeats the
    // harmless resets above and returns at the test.
    stoppingWalk = true;
    currentActor->StopClientFindPathState();
    stoppingWalk = false;
}

void PLAYER::AutoFindingEnd(eng::Handle<Actor> actor, bool isMoveEnd) {
    if (!actor || !actor->IsMyActor() || !IsFindPathInClient) return;
    // Has to precede the stop, which discards the callback; in the other order an arrival would go
    // unreported.
    if (isMoveEnd) OnClientFindPathMoveEnd();
    StopClientFindPathState();
}

void PLAYER::ShowAutoFindingEff() {
    eng::Handle<PCActor> actor = CurrentActor();
    if (!actor) return;
    const char *tip = nullptr;
    // The tip follows the character's path type, so that type must be set before this is called.
    // Each case that reaches the dispatch has assigned tip; the default returns earlier.
    switch (actor->pathFindType) {
        case PathFindType::COMMANDER_CHECK:
            tip = "Panel_CommanderMain_11";
            break;
        case PathFindType::COMMANDER_CONFER:
            tip = "Panel_CommanderMain_17";
            break;
        case PathFindType::TREASURE:
            tip = "TreaSureHunting_FindTips";
            break;
        case PathFindType::FOLLOW:
            tip = "Guild_Exercises_32";
            break;
        default:
            // Other kinds of walk have no tip of their own, and the marker and tip of an earlier
            // walk are withdrawn.
            HideAutoFindingEff();
            return;
    }
    EventManager::Dispatch("SHOW_PLAYER_CHECK_TIPS", eng::Value(tip));
}

void PLAYER::HideAutoFindingEff() {
    // The marker is hidden even when there is no own character; the event goes out only when there
    // is one.
    if (pathFinding) pathFinding->SetActive(false);
    if (CurrentActor()) EventManager::Dispatch("SHOW_PLAYER_CHECK_TIPS", eng::Value(""));
}

// ---- Walks across scenes ----

std::int32_t PLAYER::CalcCrossScenePath(std::int32_t fromSceneId, std::int32_t toSceneId,
                                        std::int32_t lastTargetId) {
    // The chain is shared by all walks across scenes, so an older one is discarded even if no new
    // path is found. Without a character manager it stays empty and the length is 0.
    crossScenePath.clear();
    if (auto characters = CharacterManager::Inst())
        characters->GetCrossSceneGateList(fromSceneId, toSceneId, crossScenePath);
    auto length = std::int32_t(crossScenePath.size());
    // A usable chain has at least two scenes, the current one and the next. A shorter one is
    // logged but its length is still returned, and StartCrossScenePathFind refuses it by the same
    // bound. lastTargetId serves the log only.
    if (length <= 1)
        BrenicLog::LogUtil::ErrorFormat("PLAYER", "CalcCrossScenePath",
                                        "找不到路径， from：{0} to：{1} targetId:{2}",
                                        {fromSceneId, toSceneId, lastTargetId});
    return length;
}

namespace {

/// Walks the own character to the gate of the current scene toward the next one; false
/// without such a gate.
bool WalkToGate(std::vector<std::int32_t> &path, PathFindType type) {
    // The path must hold at least two scenes. With {10, 20, 30}, 10 is taken off, the gate from 10
    // to 20 is looked up, and {20, 30} remains, so the caller finds the scene to expect at the
    // front. The entry is gone even when no gate is found.
    std::int32_t current = path.front();
    path.erase(path.begin());
    auto characters = CharacterManager::Inst();
    std::int32_t gate = characters ? characters->GetGateIdSceneId(current, path.front()) : -1;
    if (gate <= 0) return false;
    // A gate is approached as an NPC and without an arrival callback: the walk resumes from the
    // stored loading callback once the next scene is loaded.
    if (eng::Handle<PCActor> actor = PLAYER::CurrentActor()) actor->SetActorMoveToNpc(type, gate, nullptr);
    return true;
}

}  // namespace

void PLAYER::StartCrossScenePathFind(PathFindType pathFindType, std::int32_t id, ActorType actorType,
                                     std::function<void()> callback) {
    // Guards WalkToGate, which removes one entry and then reads the front again; with a single
    // scene that would read an empty vector.
    if (crossScenePath.size() < 2) return;
    if (!WalkToGate(crossScenePath, pathFindType)) return;
    SetLoadingEndMoveCallback(pathFindType, crossScenePath.front(), id, actorType, std::move(callback));
}

void PLAYER::StartCrossScenePathFind(PathFindType pathFindType, float x, float y, float endRange,
                                     std::function<void()> callback) {
    if (crossScenePath.size() < 2) return;
    if (!WalkToGate(crossScenePath, pathFindType)) return;
    // WalkToGate has already shortened the chain, so its front is now the scene behind the gate.
    SetLoadingEndMoveCallback(pathFindType, crossScenePath.front(), x, y, endRange, std::move(callback));
}

void PLAYER::SetLoadingEndMoveCallback(PathFindType pathFindType, std::int32_t sceneId, std::int32_t id,
                                       ActorType actorType, std::function<void()> callback) {
    loadingEndCallback = [pathFindType, sceneId, id, actorType, callback] {
        // The walk resumes only in the scene it was planned for. OnLoadingEndMoveCallback has
        // already taken it out of storage, so arriving elsewhere abandons it.
        if (CurrentSceneId() != sceneId) return;
        // Looked up when the callback runs and not captured when it is stored, since the character
        // may have been replaced during loading.
        eng::Handle<PCActor> actor = CurrentActor();
        if (!actor) return;
        // Only goods and NPCs can be targets by id; with another actor type nothing is started.
        if (actorType == ActorType::Goods) actor->SetActorMoveToGoods(pathFindType, id, callback);
        if (actorType == ActorType::NPC) actor->SetActorMoveToNpc(pathFindType, id, callback);
    };
}

void PLAYER::SetLoadingEndMoveCallback(PathFindType pathFindType, std::int32_t sceneId, float x, float y,
                                       float endRange, std::function<void()> callback) {
    loadingEndCallback = [pathFindType, sceneId, x, y, endRange, callback] {
        ContinuePositionWalk(pathFindType, sceneId, x, y, endRange, callback);
    };
}

void PLAYER::ContinuePositionWalk(PathFindType pathFindType, std::int32_t sceneId, float x, float y,
                                  float endRange, const std::function<void()> &callback) {
    if (CurrentSceneId() != sceneId) return;
    // More than one scene left means another gate. For {10, 20, 30} the start in 10 leaves {20,
    // 30}; after 20 loads, a second gate walk leaves {30}; after 30 loads, the character goes to
    // (x, y) itself.
    if (crossScenePath.size() > 1) {
        StartCrossScenePathFind(pathFindType, x, y, endRange, callback);
        return;
    }
    if (eng::Handle<PCActor> actor = CurrentActor())
        actor->SetActorMoveToPos(pathFindType, x, y, endRange, callback);
}

void PLAYER::OnLoadingEndMoveCallback() {
    // Emptied before the call because a walk with further gates stores its next leg in
    // loadingEndCallback while this one runs; clearing afterwards would erase that leg.
    auto callback = std::move(loadingEndCallback);
    loadingEndCallback = nullptr;
    if (callback) callback();
}

void PLAYER::ClearLoadingEndMoveCallback() { loadingEndCallback = nullptr; }

// ---- Transfers inside a scene ----

void PLAYER::RestoreAfterTransfer() {
    eng::Handle<PCActor> actor = CurrentActor();
    if (!actor) return;
    actor->ResetCurAnim();
    // The leave state requested at the start of the transfer is ended at once, not by an ordinary
    // request. In another state only the idle animation is played and the state itself stays.
    if (actor->fsmManager && actor->fsmManager->CurFsmState()->fsmStateType == FsmStateType::PC_LEAVE)
        actor->fsmManager->SetNextFsmStateTypeImmediate(FsmStateType::IDLE, false);
    else
        actor->PlayIdleAnim();
    // Tested again in case the state change or animation above left the handle empty.
    if (actor) actor->OnShowDissolutionEnd();
}

void PLAYER::SetTransferPosCallback(PathFindType pathFindType, std::int32_t sceneId, float x, float y,
                                    float endRange, std::function<void()> callback) {
    OpenPanel(kTransitionPanel, eng::Value(kTransitionLeave));
    // RestoreAfterTransfer looks for this state to bring the character back, whether the transfer
    // succeeds or is refused.
    RequestOwnState(FsmStateType::PC_LEAVE, false);
    // Nothing moves yet: the rest waits until OnTransferPosCallback runs it or OnTransferPosFail
    // discards it.
    transferPosCallback = [pathFindType, sceneId, x, y, endRange, callback] {
        EventManager::Dispatch("CLOSE_UI", eng::Value(kTransitionPanel));
        OpenPanel(kScreenEffectPanel, eng::Value(kTransferScreenEffect));
        // Comes before the walk, because going to idle afterwards would disturb the movement just
        // started.
        RestoreAfterTransfer();
        ContinuePositionWalk(pathFindType, sceneId, x, y, endRange, callback);
    };
}

void PLAYER::OnTransferPosCallback() {
    // Taken out first, so a repeated call finds nothing and neither closes the panel nor starts
    // the walk twice.
    auto callback = std::move(transferPosCallback);
    transferPosCallback = nullptr;
    if (callback) callback();
}

void PLAYER::OnTransferPosFail() {
    EventManager::Dispatch("CLOSE_UI", eng::Value(kTransitionPanel));
    OpenPanel(kScreenEffectPanel, eng::Value(kTransferScreenEffect));
    // The waiting walk is discarded without running, so the callback given for its arrival is not
    // called by it.
    transferPosCallback = nullptr;
    RestoreAfterTransfer();
    EventManager::Dispatch("FLOATING_TIPS", eng::Value("map_transfor_fail"));
}

// ---- States of the own character ----

void PLAYER::SetCollectState(float collectTime, bool isTreatCollect) {
    // The state receives its parameters by position: the time first, then the flag.
    RequestOwnState(FsmStateType::COLLECT, true, eng::Value(collectTime), eng::Value(isTreatCollect));
}

void PLAYER::OnFishStart() { RequestOwnState(FsmStateType::PC_FISHING, true); }

// Requests idle without checking that the character is fishing, so a late call asks for idle from
// whatever state it is in.
void PLAYER::OnFishEnd() { RequestOwnState(FsmStateType::IDLE, false); }
