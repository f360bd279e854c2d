// The local player's movement reports: at most one every 0.2 s of frame time, none while
// the player stands still, a turn or a stop at once, and a pull-back to the last position
// the server received when the send queue is full.

#include <cmath>

#include "actors/player.h"
#include "net/connection/net_protocol.h"
#include "online/net_game_req.h"
#include "protocol/scene_request.h"

void NET::GAME_REQ::UpdateMovePoint(float x, float y) {
    mLastMovePoint.x = x;
    mLastMovePoint.z = y;
}

void NET::GAME_REQ::UpdateMoveLastPoint(float x, float y) {
    UpdateMovePoint(x, y);
    isForceSend = true;
}

void NET::GAME_REQ::Move(const eng::Vec3 &destPoint) {
    auto actor = PLAYER::currentActor;
    if (!actor || !actor->IsAlive()) return;
    UpdateMovePoint(destPoint.x, destPoint.z);
    actor->SetupMovementClient(destPoint.x, destPoint.z);
}

void NET::GAME_REQ::Process(float deltaTime) {
    if (PLAYER::mapTransforming) return;
    if (auto actor = PLAYER::currentActor; actor && !actor->isSendMovePoint()) return;
    mMoveElapsedTime += deltaTime;
    if (!isForceSend) {
        if (mMoveElapsedTime < mSendMoveInterval) return;
        bool moved = std::fabs(mLastMovePoint.x - mLastSendPoint.x) > mSendMoveDelta ||
                     std::fabs(mLastMovePoint.z - mLastSendPoint.z) > mSendMoveDelta;
        // The elapsed time keeps growing, so the next step is reported at the next tick.
        if (!moved) return;
    }
    mLastSendPoint = mLastMovePoint;
    mMoveElapsedTime = 0;
    ReqRoleMove(mLastMovePoint.x, mLastMovePoint.z);
}

void NET::GAME_REQ::ReqStopMove() {
    if (PLAYER::mapTransforming) return;
    // The stop is the character's own: without one there is nothing to report.
    auto actor = PLAYER::currentActor;
    if (!actor || actor->IsInUnreportedMap()) return;
    isForceSend = false;
    mMoveElapsedTime = 0;
    CommonUtility::Vec2 last = actor->lastPosition();
    mLastSendPoint.x = last.x;
    mLastSendPoint.z = last.y;
    UpdateMovePoint(last.x, last.y);
    ReqRoleMove(last.x, last.y);
}

void NET::GAME_REQ::ReqRoleMove(float x, float y) {
    auto protocol = NET::Protocol();
    if (!protocol) return;
    if (protocol->GetSendQueueCount() < protocol->SendCacheMax) {
        Message::ReqRoleMove report;
        report.X(x);
        report.Y(y);
        protocol->SendMoveMsg(report);
        isForceSend = false;
        return;
    }
    auto actor = PLAYER::currentActor;
    if (!actor) return;
    // Back to where the server last saw the player.
    CommonUtility::Vec2 received = PLAYER::sendMovePos;
    if (PLAYER::IsFindPathInClient) {
        PLAYER::StopClientFindPathState();
        ClearMoveSendSeq();
        actor->ResetMovement(received.x, received.y);
        actor->InitPath(received, received);
        actor->OnActorMoveByClientPathData();
    } else {
        ClearMoveSendSeq();
        actor->ResetMovement(received.x, received.y);
        actor->InitPath(received, received);
    }
}

void NET::GAME_REQ::ClearMoveSendSeq() {
    if (auto protocol = NET::Protocol()) protocol->RemoveSendQueueById(protocol->MoveSeqMsgId());
    auto actor = PLAYER::currentActor;
    if (!actor) return;
    actor->StopAtCurrentPosition();
    actor->ResetLastPos();
    isForceSend = false;
    mLastSendPoint = mLastMovePoint;
    mMoveElapsedTime = 0;
}
