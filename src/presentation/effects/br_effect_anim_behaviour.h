#pragma once
/// The timing base of the effect animation components: a start delay, a duration and a
/// loop flag, restarted from the beginning on every enable (effects are pooled and
/// replayed). The renderer is hidden during the delay and, without loop, after the end.

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/render/renderer.h"
#include "engine/scene/behaviour.h"

namespace BREffect {

class REFLECTED BREffectAnimBehaviour : public eng::Behaviour {
public:
    float delayTime = 0;         ///< Seconds from enable to the start of the animation.
    HIDDEN float startTime = 0;  ///< Engine time of the last enable.
    HIDDEN bool isStartAnim = false;
    HIDDEN bool isPlayEnd = false;
    float duration = 0;                 ///< Seconds of one pass.
    bool loop = false;                  ///< Keep animating, and keep the renderer shown, after the end.
    eng::Handle<eng::Renderer> render;  ///< Empty: the renderer on the same object.
    int sortingOrder = 0;               ///< Written to the renderer when the settings are validated.

    void ProcessAnim();
    /// (now - start - delay) / duration, not wrapped; 0 for a zero duration.
    float CalcElapsedRate() const;
    float CalcCurveValue(float from, float to, float rate) const;
    float CalcAngleCurveValue(float from, float to, float rate) const;
    /// Game time since start, where exactly 0 counts as 1e-6.
    static float GetEngineTime();
    static float GetDeltaTime();

    /// The authoring tool's settings check.
    void OnValidate() { OnValidateFunc(); }

protected:
    virtual void OnAwake();
    virtual void OnEnableFunc();
    virtual void OnStart() {}
    virtual void OnUpdate();
    virtual void OnValidateFunc();
    virtual void InitAnimation() {}
    virtual void UpdateAnimation(float deltaTime) { (void)deltaTime; }

    void Awake() override { OnAwake(); }
    void OnEnable() override { OnEnableFunc(); }
    void Start() override { OnStart(); }
    void Update() override { OnUpdate(); }
};

}  // namespace BREffect
