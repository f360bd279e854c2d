#pragma once
/// The zone camera rig: it follows the local player, zooms by wheel and pinch, keeps to
/// the map's bounds and plays zone camera clips.

#include "engine/core/reflect_marks.h"
#include "world/cameras/base_camera.h"

class REFLECTED MainCameraController : public BaseCamera {
public:
    void Init(eng::Handle<eng::Transform> target) override { FollowTarget(target); }
    /// Shows (true) or hides the local player's layer "PlayerActor".
    void SetCameraCullingMask(bool show);
};
