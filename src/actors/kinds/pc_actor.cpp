/*
 * Builds a player character and runs it through build, tick, server moves and map changes.
 * BuildActor ends in OnBuildActorFinish, which sets the camera, the idle and the follow state, so
 * later scene set-up relies on that order. Server moves enter through SetupMovement, where the own
 * character drops echoes of points stored by SaveSyncPath. The camp, tavern, guild and plot
 * switches share isSendMovePoint, which following also writes, so a change in one affects the
 * others. While the own character moves, Process periodically picks the nearest NPC or goods for
 * the dialog button.
 */
#include "actors/kinds/pc_actor.h"
#include "actors/hud/hub_target_controller.h"
#include "actors/kinds/kind_support.h"

#include <algorithm>

#include "actors/character_manager.h"
#include "actors/hud/title_manager.h"
#include "actors/kinds/goods_actor.h"
#include "actors/kinds/kind_support.h"
#include "actors/kinds/npc_actor.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "actors/shading/actor_shader_manager.h"
#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "engine/animation/tween.h"
#include "engine/content/template.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/space/nav_mesh.h"
#include "online/net_game_req.h"
#include "resources/loader/res_manager.h"
#include "world/cameras/base_camera.h"
#include "world/cameras/camera_controller.h"
#include "world/guild/guild_defence_manager.h"
#include "world/map/camp_map_controller.h"
#include "world/map/map_manager.h"
#include "world/plot/plot_manager.h"

namespace {

using BattleClientLib::FsmStateType;
/// A point no server move matches.
constexpr float kNoPoint = 9999;
/// The guild defence scene's type.
constexpr std::int32_t kGuildDefenceSceneType = 5;

}  // namespace

std::shared_ptr<PlayerInfo> PCActor::playerInfo() {
    // A failed cast is not kept, so the next call tries again; once a player record is found, it
    // is returned from then on.
    if (!mPlayerInfo) mPlayerInfo = std::dynamic_pointer_cast<PlayerInfo>(mInfo);
    return mPlayerInfo;
}

// ---- Camera and following ----

void PCActor::InitSelfPlayerCamera() {
    auto own = PLAYER::CurrentActorInfo();
    auto player = playerInfo();
    // The uid is compared, not the record pointer, so another record object of the same role still
    // gets the camera. Barrack mode is left out.
    if (own && mInfo && mInfo->uid == own->uid && !(player && player->isBarrackMode)) InitK7Camera();
}

void PCActor::InitK7Camera() {
    auto cameras = CameraController::Inst();
    eng::Handle<BaseCamera> camera = cameras ? cameras->CurCamera() : eng::Handle<BaseCamera>();
    if (!camera) {
        BrenicLog::LogUtil::Error("PCActor", "InitK7Camera", "当前相机为空");
        return;
    }
    camera->Init(transform());
}

void PCActor::ResetFollowState() {
    isFollow = false;
    followTarget = -1;
    followTargetActor = {};
    // Following and reporting exclude each other: with no target the character reports its own
    // moves again.
    isSendMovePoint = true;
    isInitFollow = false;
}

void PCActor::UpdateFollowState(bool followState, std::int64_t targetUid) {
    isFollow = followState;
    followTarget = targetUid;
    // The cached actor belongs to the former uid, so it is dropped whenever the target changes.
    followTargetActor = {};
    isSendMovePoint = !followState;
}

// ---- Build ----

void PCActor::BuildActor() {
    Actor::BuildActor();
    CreateActorModel();
    InitMotion();
    // A battle-mode build gets neither back piece nor mount. A build without a record still gets
    // both, as it counts as non-battle.
    if (!mInfo || !mInfo->isBattleMode) {
        BindBack();
        BindMount();
        RefreshBackOffset();
    }
    InitAudio();
    OnBuildActorFinish();
}

void PCActor::CreateActorModel() {
    // The role screen's role stands in its own figure; in battle the player is a blank
    // anchor that the camera aims at.
    const auto player = playerInfo();
    // A missing record also takes the base build; only battle mode outside the barrack goes on to
    // the blank template.
    if (!mInfo || !mInfo->isBattleMode || (player && player->isBarrackMode)) {
        Actor::CreateActorModel();
        return;
    }
    auto tree = ResManager::ResLoad<eng::ObjectTree>(playerModelPath);
    if (!tree) {
        BrenicLog::LogUtil::Error("PCActor", "CreateActorModel",
                                  "model template missing: " + playerModelPath);
        return;
    }
    mObject = eng::Instantiate(*tree, object());
}

void PCActor::CreateActorTitle() {
    if (!ActorKinds::IsLive(mTitleManager)) return;
    if (IsMyActor()) mTitleManager->AddUIDepth();
    mTitleManager->CreateTitle(TitleType::Title_PC);
    mTitleManager->CreateTitle(TitleType::Title_PCTitle);
}

void PCActor::OnBuildActorFinish() {
    Actor::OnBuildActorFinish();
    // The own character is often built after its zone's or battle's loading has finished,
    // when the loading's camera set-up found no character: it takes the follow camera now.
    // In battle the own record's character stands at the camera's target point; other
    // battle-mode builds (previews of the role) leave the camera alone.
    if (mInfo && (!mInfo->isBattleMode || mInfo == PLAYER::CurrentActorInfo()))
        if (auto cameras = CameraController::Inst(); cameras && cameras->CurCamera()) InitSelfPlayerCamera();
    const bool running =
        fsmManager && fsmManager->curFsmState && fsmManager->curFsmState->fsmStateType == FsmStateType::RUN;
    // A character already in RUN keeps its walk animation; an idle started here would replace it
    // in mid-move.
    if (!running) PlayIdleAnim();
    // This has to come before the scene branches: run after InitGuildDefenceFollowState, it would
    // wipe the follow target just found.
    ResetFollowState();
    auto map = MapManager::Inst();
    if (map && map->IsHuntingBossScene()) {
        // The character starts hidden and facing right, and the PC_SHOW state is requested.
        // InitFSM adds that state under the same scene test, so the two conditions must stay in
        // step.
        SetActorActive(false);
        SetForwardByMoveType(MoveType::Right);
        if (fsmManager) fsmManager->SetNextFsmStateType(FsmStateType::PC_SHOW, true);
    } else if (map && map->sceneType == kGuildDefenceSceneType) {
        InitGuildDefenceFollowState();
    }
}

void PCActor::InitGuildDefenceFollowState() {
    followTarget = -1;
    followTargetActor = {};
    auto guild = GuildDefenceManager::Inst();
    // The target is reset to -1 above because the check is skipped without a manager or a record;
    // the character then follows nobody and reports its own moves.
    isFollow = guild && mInfo && guild->CheckIsFollow(mInfo->uid, followTarget);
    isSendMovePoint = !isFollow;
    // The first follow step snaps.
    isInitFollow = true;
}

void PCActor::SetActorObjectActive(bool active) { ActorKinds::SetModelRootActive(*this, active); }

void PCActor::SetActorActiveByLimit(bool active) {
    Actor::SetActorActiveByLimit(active);
    if (!active) return;
    // The idle plays again after being hidden.
    ResetCurAnim();
    PlayIdleAnim();
}

void PCActor::ForwardToTarget() {
    if (IsMyActor())
        SetBattleForward(curTarget);
    else
        Actor::ForwardToTarget();
}

// ---- The back piece's dialog pose ----

bool PCActor::SetBackDialogState(bool isDialog, std::function<void()> action) {
    // Leaving before the action is stored keeps the action of a turn already under way.
    if (!mBackObject || isDialog == isBackDialog) return false;
    backDialogCallBack = std::move(action);
    isBackDialog = isDialog;
    eng::Handle<eng::Transform> back = mBackObject->transform();
    const eng::Vec3 p = back->localPosition();
    backDialogMoveType = mBackIsMirror ? MoveType::Right : MoveType::Left;
    SetForwardByMoveType(backDialogMoveType);
    // The piece jumps to a mirrored start before it glides. From x 0.5 and z 0 it goes to x -0.5
    // and z 0 + 2 * 0.5 = 1, with y unchanged.
    back->localPosition({-p.x, p.y, p.z + 2 * p.x});
    // The opening target is counted from the initial position, not the current one, so repeated
    // turns do not add up. An initial x of 0.5 and z of 0 give x -0.7 and z 1.2. Closing goes back
    // to mBackPos.
    backTargetPos =
        isDialog ? eng::Vec3(mBackInitPos.x - kBackDialogOffset, p.y, mBackInitPos.z + kBackDialogOffset)
                 : mBackPos;
    eng::Tweens::Move(back, backTargetPos, kBackDialogSeconds, true)
        ->OnComplete(eng::TweenCallback::Method(this, &PCActor::OnBackDialogArrived));
    return true;
}

void PCActor::OnBackDialogArrived() {
    // The piece is tested again because it may have been removed during the tween. The stored
    // action below runs in either case.
    if (mBackObject) {
        eng::Handle<eng::Transform> back = mBackObject->transform();
        const eng::Vec3 euler = back->localEulerAngles();
        // The yaw is set only on arrival, to 135 degrees for the dialog pose and 0 for the normal
        // one; pitch and roll are kept.
        back->localEulerAngles({euler.x, isBackDialog ? kBackDialogYaw : 0.0f, euler.z});
    }
    if (backDialogCallBack) backDialogCallBack();
}

eng::Vec3 PCActor::GetBackModePos() {
    return mBackObject ? mBackObject->transform()->position() : transform()->position();
}

// ---- Animations and the tick ----

void PCActor::PlayIdleAnim() {
    if (mInfo && mInfo->isBattleMode) return;
    std::string name;
    // The direction picks the base name and the mount adds a suffix, so Left on a mount plays
    // "stdR_fly". Other directions play plain "std" and return before the suffix is added.
    switch (moveType) {
        case MoveType::Up:
        case MoveType::Down:
            name = "stdF";
            break;
        case MoveType::None:
        case MoveType::Left:
        case MoveType::Right:
            name = "stdR";
            break;
        default:
            PlayAnim("std", false);
            return;
    }
    if (isShowMount) name += "_fly";
    PlayAnim(name, false);
}

void PCActor::PlayRunAnim() {
    // Other run types leave the current animation alone.
    if (runType != RunType::Normal) return;
    PlayAnim(isShowMount ? "walk_fly" : "walk", false);
}

void PCActor::Process(float deltaTime) {
    Actor::Process(deltaTime);
    if (!IsMyActor()) return;
    if (isMoving) {
        timer += deltaTime;
        // The timer restarts from zero and drops the excess. With ticks of 0.06 s and the 0.2 s
        // limit, the test runs on every fourth tick, at 0.24 s. Time standing still does not
        // count.
        if (timer > mapTransformingTime) {
            timer = 0;
            CheckNpcDialogVisible();
        }
    }
    // The own back ornament shows only once the main task has passed its limit.
    if (mBackObject) {
        const bool show = PLAYER::CheckIsActiveBack();
        // The state is compared first so that SetActive is called on a change and not on every
        // tick.
        if (mBackObject->activeSelf() != show) mBackObject->SetActive(show);
    }
}

void PCActor::ProcessCustomComponent(float deltaTime) {
    // A watch that gave up its target stays still until a new pick enables it.
    if (ActorKinds::IsLive(hubController) && hubController->enabled) hubController->Process(deltaTime);
}

// ---- The own echo filter and the sent points ----

bool PCActor::IsSentPoint(float x, float y) {
    // The network sender also stores points from I/O callbacks, so each access to the deque takes
    // this lock.
    std::lock_guard lock(storeGuard_);
    // Both floats must match exactly: a destination that differs in the last digit counts as a new
    // server move, not an echo.
    return std::any_of(mStorePath.begin(), mStorePath.end(),
                       [&](const CommonUtility::Vec2 &p) { return p.x == x && p.y == y; });
}

void PCActor::SetupMovement(float posX, float posY, float destX, float destY, bool isForceBind) {
    // The destination is noted before the echo filter, so it is updated even when the own
    // character ignores the move.
    movementTempPos = {destX, destY};
    if (IsMyActor()) {
        // An echo of a point this client sent itself, or a walk the client leads.
        if (PLAYER::IsFindPathInClient || IsSentPoint(destX, destY)) return;
        // A move that gets this far was not led by this client, so the send sequence is cleared
        // and the position is bound by force.
        NET::GAME_REQ::ClearMoveSendSeq();
        isForceBind = true;
    }
    Actor::SetupMovement(posX, posY, destX, destY, isForceBind);
}

void PCActor::ResetMovement(float destX, float destY) {
    // Calling the base directly skips the echo filter above, so the own character can be put back
    // on a point it has sent itself. Start and destination are equal, which leaves no distance to
    // walk.
    Actor::SetupMovement(destX, destY, destX, destY, true);
}

void PCActor::SaveSyncPath(float x, float y) {
    std::lock_guard lock(storeGuard_);
    // The oldest point goes first: with 20 stored, the next one pushes out the first, and an echo
    // of that first point is no longer filtered.
    if (mStorePath.size() >= kStorePathSize) mStorePath.pop_front();
    mStorePath.push_back({x, y});
}

void PCActor::ClearSyncPath() {
    std::lock_guard lock(storeGuard_);
    // The points are overwritten, not removed, so the deque keeps its length and later saves push
    // the placeholders out.
    for (auto &point : mStorePath) point = {kNoPoint, kNoPoint};
}

// ---- Map modes ----

namespace {

/// The navigation mesh paths belong to the camp and tavern maps only.
void DisableAgent(const eng::Handle<eng::NavMeshAgent> &agent) {
    if (ActorKinds::IsLive(agent)) agent->enabled(false);
}

}  // namespace

void PCActor::ChangSceneSetState(bool isSendMoveEnd) {
    // Entering the camp asks for the stop and leaving it does not. SetCampMapPlayer calls this
    // before it turns reporting off, so the stop still runs with reporting on.
    if (isMoving && isSendMoveEnd) {
        OnMoveStop();
        PLAYER::ClearLoadingEndMoveCallback();
    }
    SetForward(0.0f);
    if (fsmManager) fsmManager->SetNextFsmStateType(FsmStateType::IDLE, true);
    RefreshActorShadow();
}

void PCActor::SetCampMapPlayer() {
    // A second entry must not get past this test: it would save the camp position over the zone
    // position that SetZoneMapPlayer restores.
    if (isInCampMap) return;
    ChangSceneSetState(true);
    isInCampMap = true;
    isSendMovePoint = false;
    if (!mInfo) return;
    // The zone position is saved before the camp's entry point replaces it. Without a camp
    // controller the character stays at its present coordinates.
    savePosInZoneMap = mInfo->cPos;
    if (auto camp = CampMapController::Inst()) mInfo->cPos = {camp->playerEnterPos.x, camp->playerEnterPos.y};
    BindPosition(true, true);
}

void PCActor::SetZoneMapPlayer() {
    if (!isInCampMap) return;
    ChangSceneSetState(false);
    isInCampMap = false;
    isSendMovePoint = true;
    // The agent is switched off before the zone position is restored and bound, so it is no longer
    // steering at that point.
    DisableAgent(agent);
    if (mInfo) mInfo->cPos = savePosInZoneMap;
    BindPosition(true, true);
}

void PCActor::SetTavernMapPlayer() {
    // Unlike the camp, the tavern neither saves nor changes the position; entering only sets the
    // two flags.
    if (isInTavernMap) return;
    isInTavernMap = true;
    isSendMovePoint = false;
}

void PCActor::LeaveTavernMapPlayer() {
    if (!isInTavernMap) return;
    isInTavernMap = false;
    isSendMovePoint = true;
    DisableAgent(agent);
}

void PCActor::SetGuildMapPlayer() {
    if (isInGuildMap) return;
    isInGuildMap = true;
    isSendMovePoint = false;
}

void PCActor::LeaveGuildMapPlayer() {
    if (!isInGuildMap) return;
    isInGuildMap = false;
    isSendMovePoint = true;
    DisableAgent(agent);
}

void PCActor::EnterPlot() {
    if (isInPlot) return;
    isInPlot = true;
    isSendMovePoint = false;
    // This is the place LeavePlot returns to, unless UpdatePlotStartPos replaces it while the plot
    // runs.
    if (mInfo) savePosEnterPlot = mInfo->cPos;
}

void PCActor::LeavePlot() {
    if (!isInPlot) return;
    isInPlot = false;
    // Leaving a plot inside the camp map keeps the report off.
    if (!isInCampMap) isSendMovePoint = true;
    if (mInfo) mInfo->cPos = savePosEnterPlot;
    BindPosition(true, true);
}

// ---- The task-dialog button ----

namespace {

template <class Kind>
void SetDialog(CharacterManager &registry, bool isNpc, std::int32_t id, bool show) {
    eng::Handle<Actor> actor =
        isNpc ? eng::Handle<Actor>(registry.GetNPCActor(id)) : registry.GetGoodsActor(id);
    // A missing actor or one of another kind is skipped without a message. Kind must fit isNpc,
    // which SetChoiceDialog takes care of.
    if (auto kind = actor ? dynamic_cast<Kind *>(actor.Get()) : nullptr) kind->UpdateDialogState(show);
}

void SetChoiceDialog(CharacterManager &registry, bool isNpc, std::int32_t id, bool show) {
    if (isNpc)
        SetDialog<NPCActor>(registry, true, id, show);
    else
        SetDialog<GoodsActor>(registry, false, id, show);
}

bool IsLiveActive(const CharacterManager::ActorMap &map, std::int32_t id) {
    auto found = map.find(id);
    return found != map.end() && found->second && found->second->object()->activeSelf();
}

}  // namespace

void PCActor::CheckNpcDialogVisible() {
    auto registry = CharacterManager::Inst();
    if (!registry) return;
    const auto &npcs = registry->GetAllNPCActors();
    const auto &goodsList = registry->GetGoodsList();
    // A choice that has left its list or was hidden is forgotten first, so its old distance cannot
    // keep others from being chosen.
    if (!IsLiveActive(isNpc ? npcs : goodsList, curNpcId)) {
        curNpcId = -1;
        curDis = 0;
    }
    auto plots = PlotManager::Inst();
    const bool plotPlays = plots && plots->isPlayPlot;
    auto walk = [&](const CharacterManager::ActorMap &map, bool npcKind) {
        // The loop runs over a copy, so a dialog update that adds or removes actors cannot
        // invalidate the iteration.
        for (const auto &[id, actor] : CharacterManager::ActorMap(map)) {
            if (!actor || !actor->object()->activeSelf() || !actor->isCreatedActor || !actor->mInfo) continue;
            float reach = 0;
            if (npcKind) {
                auto npc = std::dynamic_pointer_cast<NPCInfo>(actor->mInfo);
                if (!npc || !npc->isInteraction) continue;
                // The effect radius wins when it is set: 5 and 3 give a reach of 5, while 0 and 3
                // give 3.
                reach = npc->showTaskEffRadius > 0 ? npc->showTaskEffRadius : npc->radius;
            } else {
                auto goods = std::dynamic_pointer_cast<GoodsInfo>(actor->mInfo);
                if (!goods) continue;
                reach = goods->showTaskEffRadius;
            }
            const float d = CommonUtility::Vec2::DisPower(&mPosition, &actor->mPosition);
            const bool isChoice = curNpcId == id && isNpc == npcKind;
            // Distances are compared squared, which saves the root: a reach of 3 allows up to 9,
            // so an actor 2 away, with d = 4, is in reach. A playing plot hides each button
            // regardless of distance.
            if (d > reach * reach || plotPlays) {
                SetChoiceDialog(*registry, npcKind, id, false);
                if (isChoice) {
                    curNpcId = -1;
                    curDis = 0;
                    isNpc = true;
                }
            } else if (curNpcId == -1) {
                SetChoiceDialog(*registry, npcKind, id, true);
                curDis = d;
                curNpcId = id;
                isNpc = npcKind;
            } else if (isChoice) {
                // The current choice only renews its distance, so actors visited after it are
                // compared with where it stands now.
                curDis = d;
            } else {
                // Only a strictly smaller distance takes over: 2.25 replaces 4, while an equal
                // distance keeps the current choice.
                const bool closer = d < curDis;
                SetChoiceDialog(*registry, npcKind, id, closer);
                if (closer) {
                    // The former choice is hidden while curNpcId and isNpc still name it; after
                    // the assignments below its id would be lost.
                    SetChoiceDialog(*registry, isNpc, curNpcId, false);
                    curDis = d;
                    curNpcId = id;
                    isNpc = npcKind;
                }
            }
        }
    };
    // Both walks share one choice, so goods win over an NPC chosen in the first walk only when
    // they are strictly closer.
    walk(npcs, true);
    walk(goodsList, false);
    // The event goes out after every test, changed or not, for example {"npcId":12,"isNpc":true}.
    // An id of -1 tells listeners that nothing is in reach.
    CustomEventSystem::EventManager::Dispatch(
        "SHOW_TASK_DIALOG_BTN", eng::Value(std::string("{\"npcId\":") + std::to_string(curNpcId) +
                                           ",\"isNpc\":" + (isNpc ? "true" : "false") + "}"));
}

void PCActor::UpdatePCActorGuild(const std::string &guildName) {
    // The record gets the new name before the title is refreshed.
    if (auto player = playerInfo()) player->guildName = guildName;
    if (ActorKinds::IsLive(mTitleManager)) mTitleManager->RefreshGuildName(1);
}

// ---- State machine ----

void PCActor::InitFSM() {
    using enum FsmStateType;
    fsmManager = ActorKinds::NewStateMachine(*this, {IDLE, RUN});
    auto map = MapManager::Inst();
    // In this scene other players' characters need these two states as well, because
    // OnBuildActorFinish requests PC_SHOW for each player character built there.
    if (map && map->IsHuntingBossScene()) {
        fsmManager->AddFsmState(PC_LEAVE);
        fsmManager->AddFsmState(PC_SHOW);
    }
    // Checking, transfer, collecting and fishing are added for the own character alone, so other
    // players' characters must not be sent into them.
    if (IsMyActor())
        for (FsmStateType state : {CHECK, PC_TRANFOR, COLLECT, PC_LEAVE, PC_SHOW, PC_FISHING})
            fsmManager->AddFsmState(state);
    fsmManager->SetNextFsmStateType(IDLE);
}

void PCActor::FsmAIUpdate() {
    using enum FsmStateType;
    ActorKinds::FollowEndedState(
        fsmManager.get(), "PCActorFSM", {BASE, IDLE, DEAD},
        {{IDLE, {RUN, SKILL, CHECK, COLLECT, PC_TRANFOR, PC_FISHING, PC_LEAVE, PC_SHOW}}});
}
