#pragma once
/// Small components of the camera rigs and scenes: the delayed change of the time scale,
/// a camera that survives scene loads, and a camera that renders its depth.

#include <functional>

#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

/// After a delay holds the time scale at a value for a while, then restores 1.
class REFLECTED SetTimeScaleDelay : public eng::Behaviour {
public:
    float timer = 0;
    bool isInDelay = false;
    bool isSetTimeScale = false;
    float timeScale = 1;
    float delay = 0;
    float duration = 0;
    HIDDEN std::function<void()> actionDone;

    HIDDEN void Begin(float delay, float timeScale, float duration, std::function<void()> done);
    /// True when the values differ by more than 0.001.
    static bool IsChangeValue(float a, float b);

protected:
    void Update() override;
};

/// Keeps its object across scene loads from its first frame.
class REFLECTED ClearCamera : public eng::Behaviour {
protected:
    void Start() override;
};

/// Has its camera render the depth texture.
class REFLECTED SetCameraDepthTexture : public eng::Behaviour {
protected:
    void Awake() override;
};
