#pragma once
/// A small tween framework driven by the frame loop: BaseTween advances one record per
/// frame through a delay and a duration and calls back when done; TransformTween moves
/// and turns its object's transform to a target pose, or through a list of key poses one
/// after another, along an easing curve. Positions are world positions, angles Euler
/// degrees.

#include <cmath>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "core/tween/easing.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"
#include "engine/scene/behaviour.h"

namespace CustomTween {

using SimpleEasing::EasingFunctions;
using SimpleEasing::EasingTypes;

class REFLECTED TweenData {
public:
    virtual ~TweenData() = default;
    bool enabled = false;
    float timer = 0;  ///< Seconds since the tween began, delay included.
    float delayTime = 0;
    float duration = 0;
    EasingTypes easeType = EasingTypes::Linear;

    bool isEnabled() const { return enabled; }
    /// Stores the flag; enabling restarts the timer.
    void SetEnabled(bool on) {
        enabled = on;
        if (on) timer = 0;
    }
    virtual bool IsDelayEnd() const { return timer >= delayTime; }
    virtual bool IsLerpEnd() const { return timer >= duration + delayTime; }
    virtual bool IsEnd() const { return IsLerpEnd(); }
};

class REFLECTED TransformTweenData : public TweenData {
public:
    eng::Vec3 position;
    eng::Vec3 angle;

    void SetData(float delay, float time, eng::Vec3 pos, eng::Vec3 degrees, EasingTypes type);
    /// Angles in [180, 360] come back as angle - 360.
    static float GetAngle(float angle) { return angle >= 180 && angle <= 360 ? angle - 360 : angle; }
};

using TweenDone = std::function<void()>;

class REFLECTED BaseTween : public eng::Behaviour {
public:
    HIDDEN std::shared_ptr<TweenData> startBaseTweenData;
    HIDDEN std::shared_ptr<TweenData> curBaseTweenData;
    bool isSetStartData = false;
    HIDDEN TweenDone curTweenDone;
    bool isCallOnUpdate = true;

    virtual void InitAwake() {}
    /// The frame step: waits out the delay, captures the start pose, interpolates and,
    /// on the frame the end is reached, applies factor 1 and finishes.
    virtual void OnUpdate();
    virtual void OnLateUpdate() {}
    virtual void Lerp() {}
    /// 1 for no duration or within 0.01 s of the end; not clamped otherwise.
    virtual float CalcLerpFactor() const;
    /// Starts the next step of a sequence; true when there is none.
    virtual bool BeginStep() { return false; }
    virtual void OnTweenDone() { DoTweenDoneCallback(); }
    /// Clears the start flag and runs the callback once, clearing it first.
    virtual void DoTweenDoneCallback();
    virtual void UpdateStartTweenData() { isSetStartData = true; }

    static bool IsChangeValue(float a, float b) { return std::abs(a - b) > 0.001f; }
    /// "(x, y, z)"; fewer than three numbers throw eng::Error.
    static eng::Vec3 VectParse(std::string_view str);

protected:
    void Awake() override { InitAwake(); }
    void Update() override {
        if (isCallOnUpdate) OnUpdate();
    }
    void LateUpdate() override { OnLateUpdate(); }
};

class REFLECTED TransformTween : public BaseTween {
public:
    HIDDEN std::shared_ptr<TransformTweenData> startTweenData;
    HIDDEN std::shared_ptr<TransformTweenData> curTweenData;
    int curSeqIndex = 0;
    HIDDEN std::shared_ptr<std::vector<TransformTweenData>> curKeyFrameList;

    void InitAwake() override;
    /// Replaces a running tween; the key-pose list and the callback stay.
    void Begin(float delayTime, float duration, eng::Vec3 destPos, eng::Vec3 destAngle, EasingTypes easeType);
    /// Runs the key poses one after another, each without delay; nothing for an empty list.
    void BeginAll(std::vector<TransformTweenData> list, TweenDone done);
    bool BeginStep() override;
    void OnTweenDone() override;
    void UpdateStartTweenData() override;
    void Lerp() override;
    /// A sample: one second of delay, then five to (10, 0, 0) turned (10, 0, 0).
    void Test();
};

}  // namespace CustomTween
