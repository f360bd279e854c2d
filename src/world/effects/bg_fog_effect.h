#pragma once
/// Keeps a fog object at the position of the current world camera.

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

namespace eng {
class Camera;
}

class REFLECTED BgFogEffect : public eng::Behaviour {
public:
    eng::Handle<eng::Camera> mainCamera;

    /// Binds to the current camera rig's main camera; without a rig the fog stays unbound.
    void ResetMainCamera();

protected:
    void Awake() override {
        if (!mainCamera) ResetMainCamera();
    }
    void Update() override;
};
