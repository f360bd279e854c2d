#pragma once
/// Drives the light on its object: set up with a height, intensity, range and colour, it
/// moves its intensity and range to other values over transitionTime seconds of game time
/// and back. What sets it up and when it changes is scene content.

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/render/camera.h"
#include "engine/scene/behaviour.h"

class REFLECTED RoleLight : public eng::Behaviour {
public:
    float transitionTime = 1;  ///< Seconds of a transition (authored).
    HIDDEN float transitionStartTime = 0;
    HIDDEN bool isLerp = false;
    HIDDEN eng::Handle<eng::Light> roleLight;
    HIDDEN float originIntensity = 0;
    HIDDEN float originRange = 0;
    HIDDEN eng::Color originColor;
    HIDDEN float srcIntensity = 0;
    HIDDEN float srcRange = 0;
    HIDDEN float destIntensity = 0;
    HIDDEN float destRange = 0;

    /// Records the origin values, moves the light to local height y and sets it at once.
    void InitLight(float y, float intensity, float range, eng::Color color);
    /// Moves from the origin intensity and range to these.
    void ChangeLight(float intensity, float range);
    /// Moves from the current intensity and range back to the origin values.
    void ChangeToNormal();

protected:
    void Awake() override;
    void Update() override;
};
