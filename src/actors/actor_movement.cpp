// The character's movement and facing: paths of corners walked at the record's speed,
// server moves that walk on or snap, client walks of the local player to points, NPCs and
// goods (across scenes through gates, or by a transfer request), direct moves, following
// another character, and the facing by angle or by move type.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "actors/actor.h"
#include "actors/character_manager.h"
#include "actors/kinds/actor_head_controller.h"
#include "actors/pc_actor.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "actors/records/actor_model_data.h"
#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "core/text/number_text.h"
#include "core/text/split.h"
#include "engine/core/value.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/space/nav_mesh.h"
#include "online/net_game_req.h"
#include "ui/ui_manager.h"
#include "world/map/map_manager.h"

namespace {

using CommonUtility::Vec2;
using FsmStateType = BattleClientLib::FsmStateType;

// Snap thresholds of a server move.
constexpr float kSnapDistanceGap = 1.1f;
constexpr float kSnapTimeGap = 0.6f;
constexpr float kSnapRatioLow = 0.8f;
constexpr float kSnapRatioHigh = 1.2f;
/// A server move of the local player closer than this is its own echo.
constexpr float kOwnTolerance = 0.33f;
constexpr float kFacingDeadZone = 0.1f;
/// Squared distance beyond which a follower moves toward its leader.
constexpr float kFollowRange = 4;
constexpr float kNavQueryHeight = -0.5f;
constexpr std::int32_t kTransitionPanelParam = 5;

/// What a delayed request sends.
enum RequestKind : std::int32_t { kTransfer = 0, kPortal = 1, kCollect = 2 };

void OpenTransitionPanel() {
    CustomEventSystem::EventManager::Dispatch(
        "OPEN_UI", eng::Value::Box(UIParams("Panel_PlayerTransition", eng::Value(kTransitionPanelParam))));
}

eng::Handle<Actor> OwnActor() { return eng::Handle<Actor>(PLAYER::CurrentActor()); }

std::shared_ptr<ClientPathData> MakePathData(ActorClientPathType type, PathFindType purpose,
                                             std::int32_t targetId, Vec2 pos, float endRange,
                                             std::function<void()> callBack) {
    auto data = std::make_shared<ClientPathData>();
    data->type = type;
    // Kept as a plain integer; OnActorMoveByClientPathData casts it back to PathFindType for the
    // replay.
    data->pathFindType = std::int32_t(purpose);
    data->targetId = targetId;
    data->targetPos = pos;
    data->endRange = endRange;
    data->callBack = std::move(callBack);
    return data;
}

}  // namespace

// ---- Path and legs ----

void Actor::InitPath(const Vec2 &from, const Vec2 &to) {
    mPath.clear();
    // Corners are looked up only for the local player's client walk. Everyone else goes in a
    // straight line to the destination.
    if (IsMyActor() && PLAYER::IsFindPathInClient) {
        std::vector<Vec2> points;
        if (IsUseNavMeshPathFinding()) {
            for (const eng::Vec3 &corner : GetNavMeshPath(to)) points.emplace_back(corner.x, corner.z);
        } else if (auto map = MapManager::Inst()) {
            if (auto path = map->GetPath(from, to)) points = *path;
        }
        mPath.assign(points.begin(), points.end());
        // The first two points form the current leg and are taken off, so mPath holds the corners
        // still ahead: A, B, C gives the leg A to B and leaves C.
        if (mPath.size() >= 2) {
            mMoveFrom = mPath.front();
            mPath.pop_front();
            mMoveCorner = mPath.front();
            mPath.pop_front();
        } else if (mPath.size() == 1) {
            mMoveFrom = mPath.front();
            mPath.pop_front();
            // A single point makes a leg of length zero, which InitMoveValue treats as already
            // walked.
            mMoveCorner = mMoveFrom;
        } else {
            mMoveFrom = from;
            mMoveCorner = to;
        }
    } else {
        // The destination is both the current corner and the one queued entry. On reaching it,
        // CheckMoveEnd therefore takes up one more leg of length zero and reports the end on a
        // later call, once the queue is empty.
        mPath.push_back(to);
        mMoveFrom = from;
        mMoveCorner = to;
    }
    needChangePathDestination = false;
}

bool Actor::IsUseNavMeshPathFinding() const {
    if (!mInfo || !mInfo->IsPC()) return false;
    if (isInCampMap) return true;
    // The tavern is a backdrop beside the zone, whose scene name stays the zone's: the
    // player's own tavern flag says where it stands.
    auto *player = dynamic_cast<const PCActor *>(this);
    return player && player->IsInTavernMap();
}

std::vector<eng::Vec3> Actor::GetNavMeshPath(const Vec2 &dest) {
    std::vector<eng::Vec3> corners;
    if (!agent) agent = object()->AddComponent<eng::NavMeshAgent>();
    auto map = MapManager::Inst();
    const eng::Vec3 target = map ? map->GetViewPosition({dest.x, kNavQueryHeight, dest.y})
                                 : eng::Vec3{dest.x, kNavQueryHeight, dest.y};
    // The agent is switched on just for the query. The character's position is driven by Move, and
    // an agent left enabled would act on the same node.
    agent->enabled(true);
    agent->CalculatePath(target, corners);
    agent->enabled(false);
    return corners;
}

void Actor::InitMoveValue() {
    mMoveFactor = 0;
    const float speed = mInfo ? mInfo->speed : 0;
    // A leg of 6 at speed 3 lasts 2 seconds, so the factor grows by 0.5 a second. A leg of length
    // zero starts with its factor at 1, and the next Move puts the character on the corner.
    mDuration = Vec2::GetDistance(mMoveFrom, mMoveCorner) / speed;
    if (mDuration > 0)
        mMoveFactorSpeed = 1 / mDuration;
    else
        mMoveFactor = 1;
}

void Actor::Move(float deltaTime) {
    // The factor is the share of the leg already walked: at 0.5 a second and a scale of 1, a 0.1
    // second frame adds 0.05. Time left over at the corner is not carried on, because
    // InitMoveValue starts the next leg at 0.
    mMoveFactor += mSpeedScale * deltaTime * mMoveFactorSpeed;
    const float f = std::clamp(mMoveFactor, 0.0f, 1.0f);
    // Written as the blend of the two ends, so that f = 1 gives the corner exactly.
    mPosition = mMoveFrom * (1 - f) + mMoveCorner * f;
}

void Actor::SetSpeed(float speed) {
    if (mInfo) mInfo->speed = speed;
}

void Actor::SetDestination(float x, float y) {
    if (!mInfo) return;
    mInfo->dPos = {x, y};
    // This only raises a flag, which InitPath lowers when it plans the path. A destination very
    // close to the record's position does not raise it.
    if (!Vec2::VeryClose(&mInfo->cPos, &mInfo->dPos)) needChangePathDestination = true;
}

// ---- Walking ----

void Actor::OnMoveStart(RunType type) {
    isMoving = true;
    // The order counts: InitPath sets the ends of the leg, which InitMoveValue and SetForward
    // read, and runType must be stored before PlayRunAnim looks at it.
    InitPath(mPosition, mInfo ? mInfo->dPos : mPosition);
    InitMoveValue();
    if (type == RunType::Normal) SetForward(mMoveFrom, mMoveCorner);
    runType = type;
    PlayRunAnim();
}

void Actor::PlayRunAnim() {
    if (runType == RunType::Normal) PlayAnim("walk", false);
}

void Actor::OnMove(float deltaTime) {
    if (!isMoving && !isDirectMove) return;
    // While the map is changing, the own character neither moves nor reports its position.
    if (IsMyActor() && PLAYER::mapTransforming) return;
    Move(deltaTime);
    BroadCastMove();
}

void Actor::BroadCastMove() {
    if (!mInfo) return;
    // The record follows the position for every walking character; the report to the server below
    // is for the local player's client walk alone.
    mInfo->UpdateCPos(mPosition.x, mPosition.y);
    if (!IsMyActor() || !PLAYER::IsFindPathInClient) return;
    auto own = PLAYER::CurrentActorInfo();
    // The reported point lies ahead by the distance walked in one send interval: at speed 4 and an
    // interval of 0.5 that is 2 units. If the corner is nearer than that, the corner is sent, so
    // that the point does not run past the turn.
    const float lead = (own ? own->speed : mInfo->speed) * NET::GAME_REQ::mSendMoveInterval;
    Vec2 toCorner = mMoveCorner - mPosition;
    toCorner.Normalize();
    Vec2 point = mPosition + toCorner * lead;
    if (mPosition.Dis(point) > mPosition.Dis(mMoveCorner)) point = mMoveCorner;
    NET::GAME_REQ::UpdateMovePoint(point.x, point.y);
}

bool Actor::CheckMoveEnd() {
    bool arrived = false;
    // The end range is tested only with fewer than two corners queued, so that a winding path that
    // passes close to the destination early on is not cut short.
    if (IsMyActor() && mPath.size() < 2 && mInfo)
        arrived = PLAYER::CheckMoveDestRange(eng::Handle<Actor>(this), mInfo->dPos);
    // While following, the distance to the leader replaces the result above. CheckActorRange
    // compares squares, so followRange has to be a squared distance.
    if (isFollow) {
        if (!followTargetActor) followTargetActor = CharacterManager::Inst()->GetActorByUid(followTarget);
        arrived = CheckActorRange(eng::Handle<Actor>(this), followTargetActor, followRange);
    }
    // The exact comparison is reliable because Move's blend ends on the corner itself. Before that
    // point, only the range tests above can end the walk.
    if (mPosition != mMoveCorner) return arrived;
    if (mPath.empty()) return true;
    // The corner just reached becomes the start of the next leg, and InitMoveValue must run again
    // for the new length.
    mMoveFrom = mMoveCorner;
    mMoveCorner = mPath.front();
    mPath.pop_front();
    InitMoveValue();
    // A leg of length zero has no direction to face, and run types other than Normal keep their
    // facing and send no corner.
    if (mMoveFrom == mMoveCorner || runType != RunType::Normal) return arrived;
    if (IsMyActor()) NET::GAME_REQ::UpdateMoveLastPoint(mMoveCorner.x, mMoveCorner.y);
    SetForward(mMoveFrom, mMoveCorner);
    return arrived;
}

void Actor::OnMoveStop() {
    isMoving = false;
    BroadCastStop();
}

void Actor::BroadCastStop() {
    if (IsMyActor() && PLAYER::IsFindPathInClient) NET::GAME_REQ::ReqStopMove();
}

bool Actor::IsInSmallGrid() const {
    if (!mInfo) return false;
    auto map = MapManager::Inst();
    // The position is rounded to the nearest cell; in the default rounding mode halves go to the
    // even one, so 2.5 gives 2 and 3.5 gives 4.
    return map && map->IsWalkableAt(std::int32_t(std::nearbyint(mInfo->cPos.x)),
                                    std::int32_t(std::nearbyint(mInfo->cPos.y)), false);
}

void Actor::OnPlayWalkSound() {
    if (runType == RunType::Normal && !isShowMount) PlayCommonSound("Player_Actor_Walk");
}

void Actor::OnStopWalkSound() { StopCommonSound("Player_Actor_Walk"); }

// ---- Server and client moves ----

void Actor::SetupMovement(float posX, float posY, float destX, float destY, bool isForceBind) {
    UpdateMovement(posX, posY, destX, destY, isForceBind);
}

void Actor::UpdateMovement(float posX, float posY, float destX, float destY, bool isForceBind) {
    if (!mInfo) return;
    mInfo->dPos = {destX, destY};
    mInfo->cPos = {posX, posY};
    // s is the distance left by the server's account, and l is the distance left from where the
    // character is shown. The rest of the method weighs the two.
    float s = Vec2::GetDistance(mInfo->cPos, mInfo->dPos);
    const float l = Vec2::GetDistance(mPosition, mInfo->dPos);
    if (s == 0 && l == 0) return;
    // The server's character is at its destination but the shown one is not; 1 keeps the ratio
    // finite.
    if (s == 0) s = 1;
    const float c = s / mInfo->speed;
    const float ratio = l / s;
    auto snap = [this] {
        mPath.clear();
        BindPosition(true, false);
    };
    // All three gaps must be large. At speed 5 with s = 10 and l = 14, the gap is 4, the times are
    // 2.8 and 2 seconds and the ratio is 1.4, so the character snaps to the server's position.
    // With l = 11.5 the times differ by 0.3 seconds and it walks on.
    if (std::fabs(l - s) > kSnapDistanceGap && std::fabs(ratio * c - c) > kSnapTimeGap &&
        (ratio > kSnapRatioHigh || ratio < kSnapRatioLow)) {
        snap();
        return;
    }
    if (IsMyActor()) {
        if (l < kOwnTolerance) return;
        // The flag counts for the local player alone; for other characters it has no effect.
        if (isForceBind) {
            snap();
            return;
        }
    }
    mDuration = c;
    // Restart is needed because a character already in RUN would otherwise have the request
    // refused as a repeat and would not set out for the new destination.
    RequestState(FsmStateType::RUN, true);
    isDirectMove = false;
}

void Actor::SetupMovementClient(float destX, float destY) {
    // The shown position is passed as the start, so s and l are equal and the snap tests cannot
    // pass.
    UpdateMovement(mPosition.x, mPosition.y, destX, destY, false);
}

void Actor::SetActorPos(float x, float y) {
    if (mInfo) mInfo->cPos = {x, y};
    BindPosition(true, true);
}

void Actor::UpdateMainModelOffsetY(float y) {
    if (!mObject) return;
    auto node = mObject->transform();
    eng::Vec3 position = node->localPosition();
    position.y = y;
    node->localPosition(position);
}

float Actor::GetCurMainModelOffsetY() { return mObject ? mObject->transform()->localPosition().y : 0; }

// ---- Facing ----

float Actor::CalcForwardAngle(float x, float y) {
    const double length = std::sqrt(double(x) * x + double(y) * y);
    if (length < 1e-15) return 360;
    // Rounding could push the quotient just past 1, for which acos gives NaN.
    const double cosine = std::clamp(double(y) / length, -1.0, 1.0);
    const float a = float(std::acos(cosine) * 180.0 / std::numbers::pi);
    // Angles run clockwise from the map's +y: (1, 0) gives 90, (0, -1) gives 180 and (-1, 0) gives
    // 270. Straight along +y gives 360 and not 0, the same as a vector of length zero.
    return x <= 0 ? 360 - a : a;
}

void Actor::SetForward(const Vec2 &start, const Vec2 &end) {
    const Vec2 d = end - start;
    // Both axes must lie within the dead zone to keep the facing: (0.05, 0.05) is ignored, while
    // (0.05, 0.3) still turns the character.
    if (std::fabs(d.x) <= kFacingDeadZone && std::fabs(d.y) <= kFacingDeadZone) return;
    SetForward(CalcForwardAngle(d.x, d.y));
}

void Actor::SetForward(eng::Handle<Actor> target) {
    if (target) SetForward(mPosition, target->mPosition);
}

void Actor::SetForward(float forwardX, float forwardY) { SetForward(CalcForwardAngle(forwardX, forwardY)); }

void Actor::SetForward(float angle) {
    if (!mInfo || !mInfo->modelData.HasHeadModel()) {
        // Without a head the angle is applied directly, cut to whole degrees: 123.9 becomes 123.
        SetForwardImmediate(std::int32_t(angle));
        return;
    }
    // A model with a head knows four directions. 15 gives Down, 90 Left and 180 Up; what is left,
    // between 200 and 340, stays Right. The limits 20 and 340 count as Down, 160 and 200 as Up.
    MoveType type = MoveType::Right;
    if (angle <= 20 || angle >= 340)
        type = MoveType::Down;
    else if (angle >= 160 && angle <= 200)
        type = MoveType::Up;
    else if (angle > 20 && angle < 160)
        type = MoveType::Left;
    SetForwardByMoveType(type);
}

void Actor::SetForwardByMoveType(MoveType m) {
    switch (m) {
        case MoveType::Up:
            lookAngle = float(FORWARD_UP_LOOK_ANGLE);
            break;
        case MoveType::Down:
            lookAngle = float(FORWARD_DOWN_LOOK_ANGLE);
            break;
        case MoveType::Left:
            lookAngle = float(FORWARD_LEFT_LOOK_ANGLE);
            break;
        case MoveType::Right:
            lookAngle = float(FORWARD_RIGHT_LOOK_ANGLE);
            break;
        // A type without a case, such as None, keeps the current lookAngle, which the steps below
        // still apply.
        default:
            break;
    }
    SetForwardImmediate(std::int32_t(lookAngle));
    SetBackForwardByMoveType(m);
    if (headCtrl) {
        headCtrl->SetHeadActiveByType(m);
        headCtrl->SetHeadAngle(m);
        headCtrl->ReseHeadOffset();
        headCtrl->RefreshHeadRenderParam();
    }
    moveType = m;
}

// ---- Direct moves and follow ----

void Actor::StartDirectMove(float destX, float destY, bool isSetForward) {
    if (!mInfo) return;
    mInfo->dPos = {destX, destY};
    // RUN is left first, because a direct move is stepped by ProcessDirectMove under its own flag.
    if (fsmManager && fsmManager->curFsmState && fsmManager->curFsmState->fsmStateType == FsmStateType::RUN)
        RequestState(FsmStateType::IDLE, false);
    isDirectMove = true;
    OnDirectMoveStart(isSetForward);
}

void Actor::OnDirectMoveStart(bool isSetForward) {
    isMoving = true;
    InitPath(mPosition, mInfo->dPos);
    InitMoveValue();
    if (isSetForward) SetForward(mMoveFrom, mMoveCorner);
}

void Actor::ProcessDirectMove(float deltaTime) {
    if (!isDirectMove) return;
    // The end is tested before the step, so an arrival is noticed on the call after the one that
    // reached the corner.
    if (!CheckMoveEnd()) {
        OnMove(deltaTime);
        return;
    }
    isDirectMove = false;
    isMoving = false;
    BroadCastStop();
    // An intervening character keeps the state it is in; the others go back to IDLE.
    if (!IsIntervene()) RequestState(FsmStateType::IDLE, true);
}

void Actor::ProcessFollow() {
    if (!isFollow || followTarget <= 0) return;
    // The cached leader is looked up again when its record is gone or carries another uid, since
    // SetActorInfo can bind an existing character to a different record.
    if (!followTargetActor || !followTargetActor->mInfo || followTargetActor->mInfo->uid != followTarget) {
        auto registry = CharacterManager::Inst();
        followTargetActor = registry ? registry->GetActorByUid(followTarget) : eng::Handle<Actor>();
        if (!followTargetActor) return;
    }
    const eng::Vec3 own = transform()->position();
    const eng::Vec3 leader = followTargetActor->transform()->position();
    const float dx = own.x - leader.x, dz = own.z - leader.z;
    if (dx * dx + dz * dz > kFollowRange) {
        const Vec2 target = followTargetActor->mPosition;
        // While isInitFollow is set, a follower that is too far away is put straight onto the
        // leader's position. After that it walks there, and the flag stays false.
        if (!isInitFollow) {
            SetupMovementClient(target.x, target.y);
            return;
        }
        SetActorPos(target.x, target.y);
    }
    isInitFollow = false;
}

bool Actor::CheckActorRange(eng::Handle<Actor> actor, eng::Handle<Actor> target, float range) {
    if (!actor || !target) return false;
    const eng::Vec3 a = actor->transform()->position();
    const eng::Vec3 b = target->transform()->position();
    const float dx = a.x - b.x, dz = a.z - b.z;
    // The range is compared with a squared distance, so 9 means 3 units; height is ignored.
    return range >= dx * dx + dz * dz;
}

// ---- Client path finding of the local player ----

void Actor::SetActorMoveToPos(PathFindType type, float posX, float posY, float endRange,
                              std::function<void()> callBack) {
    pathFindType = type;
    const bool navMesh = IsUseNavMeshPathFinding();
    if (navMesh) {
        if (!agent) {
            agent = object()->AddComponent<eng::NavMeshAgent>();
            agent->autoTraverseOffMeshLink = false;
        } else if (!agent->enabled()) {
            agent->enabled(true);
        }
    }
    if (IsMyActor()) {
        // The range must be stored before the test below, because CheckMoveDestRange reads what
        // this call has set. If the character is already there, it turns to the point and runs the
        // callback without entering RUN.
        PLAYER::SetClientFindPathState(endRange, callBack);
        if (PLAYER::CheckMoveDestRange(eng::Handle<Actor>(this), {posX, posY})) {
            if (mInfo) SetForward(posX - mInfo->cPos.x, posY - mInfo->cPos.y);
            PLAYER::OnClientFindPathMoveEnd();
            PLAYER::StopClientFindPathState();
            if (navMesh && agent) agent->enabled(false);
            return;
        }
        // Each request replaces the one kept for replay.
        clientPathData =
            MakePathData(ActorClientPathType::TargetPos, type, 0, {posX, posY}, endRange, callBack);
    }
    // The run is requested on the local player's character, whichever character the method was
    // called on. InitPath later reads the destination from its record.
    if (auto own = OwnActor()) {
        own->mInfo->dPos = {posX, posY};
        own->RequestState(FsmStateType::RUN, true);
    }
    if (navMesh && agent) agent->enabled(false);
}

void Actor::SetActorMoveToPos(PathFindType type, std::int32_t sceneId, float posX, float posY, float endRange,
                              std::function<void()> callBack) {
    auto map = MapManager::Inst();
    const std::int32_t current = map ? map->sceneId : 0;
    if (sceneId == current) {
        SetActorMoveToPos(type, posX, posY, endRange, std::move(callBack));
        return;
    }
    // A length of 1 or less means that there is no path: CalcCrossScenePath has logged it, and
    // neither a walk nor the callback follows.
    if (PLAYER::CalcCrossScenePath(current, sceneId, 0) > 1)
        PLAYER::StartCrossScenePathFind(type, posX, posY, endRange, std::move(callBack));
}

namespace {

/// The columns of an NPC or collect row that a walk to it reads.
struct WalkTarget {
    std::int32_t sceneId = 0;
    bool isTransfer = false;
    float endRange = 0;
    Vec2 pos;
};

WalkTarget ReadWalkTarget(const DataProperty::Data &row, const char *transferColumn) {
    WalkTarget target;
    target.sceneId = row.GetInt("SceneId");
    target.isTransfer = row.GetBoolean(transferColumn);
    target.endRange = row.GetFloat("Radius");
    target.pos = {row.GetFloat("PosX"), row.GetFloat("PosY")};
    return target;
}

/// In the target's own scene a filled "TargetPos" ("x,y") is the spot to walk to, reached
/// exactly; a short or unreadable text is logged and the row's position kept.
void ApplyTargetPos(const DataProperty::Data &row, std::int32_t id, WalkTarget &target) {
    const std::string text = row.GetString("TargetPos");
    if (text.empty()) return;
    auto parts = CommonUtility::SplitText(text, ",", false);
    std::optional<float> x, y;
    if (parts.size() >= 2) {
        x = CommonUtility::ReadFloatText(parts[0]);
        y = CommonUtility::ReadFloatText(parts[1]);
    }
    // Both numbers are needed before the target is touched, so a half-readable text does not
    // change one axis alone. "12.5,8" gives the position {12.5, 8}.
    if (!x || !y) {
        BrenicLog::LogUtil::ErrorFormat("ActorMove", "SetActorMoveToNpc", "TargetPos of {0} is not x,y: {1}",
                                        {id, text});
        return;
    }
    target.pos = {*x, *y};
    target.endRange = 0;
}

}  // namespace

void Actor::SetActorMoveToNpc(PathFindType type, std::int32_t npcId, std::function<void()> callBack) {
    MoveToTableTarget(true, type, npcId, std::move(callBack));
}

void Actor::SetActorMoveToGoods(PathFindType type, std::int32_t collectId, std::function<void()> callBack) {
    MoveToTableTarget(false, type, collectId, std::move(callBack));
}

void Actor::MoveToTableTarget(bool isNpc, PathFindType type, std::int32_t id,
                              std::function<void()> callBack) {
    auto row = DataProperty::DataListManager::Inst().GetData(isNpc ? "NPCConfig" : "CollectConfig", id);
    if (!row) {
        BrenicLog::LogUtil::ErrorFormat("ActorMove", "SetActorMoveToNpc",
                                        isNpc ? "找不到NPC，Id:{0}" : "找不到采集物，Id:{0}", {id});
        return;
    }
    WalkTarget target = ReadWalkTarget(*row, isNpc ? "IsTransforNpc" : "IsTransfor");
    eng::RoutineId &routine = isNpc ? npcMoveRoutine : goodsMoveRoutine;
    auto map = MapManager::Inst();
    const std::int32_t current = map ? map->sceneId : 0;
    auto registry = CharacterManager::Inst();
    const std::int32_t ownId = mInfo ? mInfo->id : 0;
    if (target.sceneId == current) {
        ApplyTargetPos(*row, id, target);
        if (target.isTransfer) {
            const eng::Vec3 own = transform()->position();
            const float dx = own.x - target.pos.x, dz = own.z - target.pos.y;
            const float distance = row->GetFloat("Distance");
            // Within "Distance" the character walks instead of being transferred: with a distance
            // of 10, a target 6 and 8 away gives 100 against 100 and is still walked to.
            if (dx * dx + dz * dz <= distance * distance) {
                SetActorMoveToPos(type, target.pos.x, target.pos.y, target.endRange, std::move(callBack));
                return;
            }
            if (routine) StopRoutine(routine);
            // The transfer request runs as this kind's routine, so that the next transfer of
            // the same kind stops it and one of the other kind leaves it alone.
            const eng::RoutineId npcRoutine = npcMoveRoutine;
            RoleTransferPosAsync(row->GetFloat("TransforPosX"), row->GetFloat("TransforPosY"));
            // RoleTransferPosAsync stores its routine in npcMoveRoutine. If that held 7 and the
            // new routine is 9, goods end with 9 in their own slot and 7 is put back.
            if (!isNpc) {
                goodsMoveRoutine = npcMoveRoutine;
                npcMoveRoutine = npcRoutine;
            }
            // The request is sent only after the routine's wait, which leaves time to set this
            // callback before the transfer.
            PLAYER::SetTransferPosCallback(type, target.sceneId, target.pos.x, target.pos.y, target.endRange,
                                           std::move(callBack));
            if (registry) registry->RemoveClientPlayer(ownId);
            return;
        }
        // The callback is copied here and in the cross-scene walk, because the record at the end
        // of the method still needs it.
        SetActorMoveToPos(type, target.pos.x, target.pos.y, target.endRange, callBack);
    } else if (target.isTransfer) {
        OpenTransitionPanel();
        if (routine) StopRoutine(routine);
        if (isNpc)
            EnterPortalSceneAsync(id);
        else
            EnterCollectSceneAsync(id);
        PLAYER::SetLoadingEndMoveCallback(type, target.sceneId, target.pos.x, target.pos.y, target.endRange,
                                          std::move(callBack));
        if (registry) registry->RemoveClientPlayer(ownId);
        return;
    } else if (PLAYER::CalcCrossScenePath(current, target.sceneId, id) > 1) {
        PLAYER::StartCrossScenePathFind(type, id, isNpc ? ActorType::NPC : ActorType::Goods, callBack);
    }
    // This replaces the position record that SetActorMoveToPos may have just stored, so that a
    // replay starts from the id and reads the row and the current scene afresh.
    clientPathData = MakePathData(isNpc ? ActorClientPathType::NpcId : ActorClientPathType::GoodId, type, id,
                                  {}, target.endRange, std::move(callBack));
}

void Actor::OnActorMoveByClientPathData() {
    if (!clientPathData) return;
    // The replay makes a new request, which replaces the record being read.
    const ClientPathData data = *clientPathData;
    const auto purpose = PathFindType(data.pathFindType);
    switch (data.type) {
        case ActorClientPathType::TargetPos:
            SetActorMoveToPos(purpose, data.targetPos.x, data.targetPos.y, data.endRange, data.callBack);
            break;
        case ActorClientPathType::NpcId:
            SetActorMoveToNpc(purpose, data.targetId, data.callBack);
            break;
        case ActorClientPathType::GoodId:
            SetActorMoveToGoods(purpose, data.targetId, data.callBack);
            break;
        default:
            break;
    }
}

void Actor::RoleTransferPosAsync(float posX, float posY) {
    npcMoveRoutine = StartRoutine(SendAfterWait(transferWaitSeconds, kTransfer, posX, posY, 0));
}

void Actor::EnterPortalSceneAsync(std::int32_t id) {
    npcMoveRoutine = StartRoutine(SendAfterWait(transferWaitSeconds, kPortal, 0, 0, id));
}

void Actor::EnterCollectSceneAsync(std::int32_t id) {
    goodsMoveRoutine = StartRoutine(SendAfterWait(transferWaitSeconds, kCollect, 0, 0, id));
}

// The arguments are taken by value because the routine outlives the call that started it; they
// stay in its frame across the wait.
eng::Routine Actor::SendAfterWait(float seconds, std::int32_t kind, float x, float y, std::int32_t id) {
    auto wait = eng::Seconds(seconds);
    co_await wait;
    if (kind == kTransfer)
        NET::GAME_REQ::ReqRoleTransferPos(x, y);
    else if (kind == kPortal)
        NET::GAME_REQ::ReqEnterPortalScene(id);
    else
        NET::GAME_REQ::ReqEnterCollectScene(id);
}

bool Actor::RequestState(FsmStateType type, bool restart, eng::Value param, eng::Value param2) {
    if (!fsmManager) return false;
    // False means that there is no state machine, that the type is not registered, or that it is
    // already running and no restart was asked for.
    return fsmManager->SetNextFsmStateType(type, restart, std::move(param), std::move(param2));
}
