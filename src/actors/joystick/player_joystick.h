#pragma once
/// Walks the local player by the stick beside it: each reported direction becomes a short
/// move target in front of the player, relative to the camera, snapped to sixteen
/// directions and checked against the walkable ground of the map it stands on.

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"
#include "engine/scene/behaviour.h"

namespace eng {
class Transform;
}

class REFLECTED PlayerJoystick : public eng::Behaviour {
public:
    HIDDEN eng::Handle<eng::Transform> mTrans;
    bool mEnable = false;
    /// The last direction used.
    eng::Vec2 lastOffset{999, 999};
    /// The change on either axis needed before a new direction is used.
    float mChangedDelta = 0.05f;

    void JoystickTouchStart();
    void JoystickMove(eng::Vec2 direction);
    /// The dead-band test alone.
    bool CheckChanged(float x, float y) const;
    void SetJoyStickActive(bool active);

    /// The snapped axis value: 0 inside 0.25, then halves and wholes, sign inverted.
    static float Snap(float c);
    /// The unit map direction of a stick direction under a camera yaw, one of sixteen.
    static eng::Vec3 MoveDirection(eng::Vec2 offset, float cameraYaw);

protected:
    void Start() override;
};
