#pragma once
/// The battle camera rig: it frames the battle, slides for the unit panel, blurs the map
/// background and plays the battle's camera animations and shakes.

#include "engine/core/reflect_marks.h"
#include "world/cameras/base_camera.h"

class REFLECTED BattleCameraController : public BaseCamera {
public:
    void Init(eng::Handle<eng::Transform> target) override { FollowTarget(target); }
};
