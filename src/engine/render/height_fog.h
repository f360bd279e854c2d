#pragma once
/// Height fog: while enabled, the built-in lit and unlit shaders blend towards the fog
/// colour where the world lies low and far from the camera: fully below fullHeight,
/// not at all above clearHeight, fading in between startDistance and endDistance from
/// the camera. With mainCamera set only that camera shows it. The newest enabled fog
/// wins.

#include "engine/math/color.h"
#include "engine/scene/behaviour.h"

namespace eng {

class Camera;

class REFLECTED HeightFog : public Behaviour {
public:
    Color fogColor{0.6f, 0.7f, 0.8f, 1};  ///< Alpha scales the fog's strength.
    float fullHeight = 0;
    float clearHeight = 10;
    float startDistance = 0;
    float endDistance = 50;
    Handle<Camera> mainCamera;

    /// The fog that applies to the camera, or null.
    HIDDEN static const HeightFog *Active(const Camera *camera);

protected:
    void OnEnable() override;
    void OnDisable() override;

public:
    ~HeightFog() override;
};

}  // namespace eng
