#pragma once
/// Keeps a camera rig over its targets on the ground plane: each frame after the updates
/// it moves its object's x and z to the weighted centre of the targets (each with its own
/// offset) plus an overall offset, and leaves y alone. A target's influence fades in or
/// out over the duration it is added or removed with. A boundaries component on the same
/// object, when enabled, keeps the position inside the sides it uses.

#include <vector>

#include "engine/core/handle.h"
#include "engine/math/vector.h"
#include "engine/scene/behaviour.h"

namespace eng {

class Transform;

struct REFLECTED CameraTarget {
    Handle<Transform> TargetTransform;
    float TargetInfluenceH = 1;  ///< Weight on x.
    float TargetInfluenceV = 1;  ///< Weight on z.
    Vec2 TargetOffset;           ///< Added to the target's x and z.
};

class REFLECTED CameraFollow2D : public Behaviour {
public:
    /// Added to the centre on x (first) and z (second).
    Vec2 OverallOffset;

    /// Adds a target, or updates the entry that the transform has; its weight grows from
    /// 0 to full over duration seconds.
    void AddCameraTarget(Handle<Transform> target, float targetInfluenceH = 1, float targetInfluenceV = 1,
                         float duration = 0, Vec2 targetOffset = Vec2());
    /// Fades the target's weight out over duration seconds, then drops it.
    void RemoveCameraTarget(Handle<Transform> target, float duration = 0);
    /// The entry of the transform, or null. Writes to it take effect on the next frame.
    CameraTarget *GetCameraTarget(Handle<Transform> target);
    /// Moves to the centre of the targets now.
    void CenterOnTargets();
    int targetCount() const { return int(targets_.size()); }

protected:
    void LateUpdate() override;

private:
    struct Entry {
        CameraTarget target;
        float weight = 1;     ///< 0 to 1, the fade.
        float fadeSpeed = 0;  ///< Weight per second; negative while being removed.
    };
    void Step(float seconds);
    void Place();

    std::vector<Entry> targets_;
};

/// Limits for a CameraFollow2D on the same object: top and bottom bound z, left and right
/// bound x, each side only when it is used.
class REFLECTED CameraNumericBoundaries : public Behaviour {
public:
    bool UseTopBoundary = false;
    float TopBoundary = 0;
    bool UseBottomBoundary = false;
    float BottomBoundary = 0;
    bool UseLeftBoundary = false;
    float LeftBoundary = 0;
    bool UseRightBoundary = false;
    float RightBoundary = 0;

    /// The position moved inside the used sides.
    Vec3 Clamp(Vec3 position) const;
};

}  // namespace eng
