#pragma once
// The local character as the local player's state and the movement reports see it, for
// tests without a zone: its base id and its switch for movement reports are set by hand.

#include <cstdint>

#include "actors/player.h"

namespace support {

struct LocalActorStandIn : LocalActor {
    bool sendMovePoint = true;
    std::int32_t base = 1;

    bool isSendMovePoint() const override { return sendMovePoint; }
    bool IsAlive() const override { return true; }
    std::int32_t baseId() const override { return base; }
    bool IsInUnreportedMap() const override { return false; }
    CommonUtility::Vec2 lastPosition() const override { return {}; }
    void ResetLastPos() override {}
    void StopAtCurrentPosition() override {}
    void ResetMovement(float, float) override {}
    void InitPath(const CommonUtility::Vec2 &, const CommonUtility::Vec2 &) override {}
    void OnActorMoveByClientPathData() override {}
    void SetupMovementClient(float, float) override {}
    void StopClientFindPathState() override {}
    void SaveSyncPath(float, float) override {}
};

}  // namespace support
