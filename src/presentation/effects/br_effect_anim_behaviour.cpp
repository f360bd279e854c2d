/*
 * Runs one timed pass from each enable: OnEnableFunc records the start and resets the flags, then
 * OnUpdate drives ProcessAnim through delay, animation and end. Derived classes hook in through
 * InitAnimation and UpdateAnimation and read their progress from CalcElapsedRate.
 */
#include "presentation/effects/br_effect_anim_behaviour.h"

#include <algorithm>

#include "engine/render/renderer.h"
#include "engine/scene/object.h"
#include "engine/time/time.h"

namespace BREffect {

namespace {
constexpr float kZeroTime = 0.000001f;
}

float BREffectAnimBehaviour::GetEngineTime() {
    float now = eng::Time::time();
    return now == 0 ? kZeroTime : now;
}

float BREffectAnimBehaviour::GetDeltaTime() { return eng::Time::deltaTime(); }

void BREffectAnimBehaviour::OnAwake() {
    if (!render) render = GetComponent<eng::Renderer>();
}

void BREffectAnimBehaviour::OnEnableFunc() {
    startTime = GetEngineTime();
    isPlayEnd = false;
    // Without a delay the flag is already set, so ProcessAnim below animates within the enable
    // itself.
    isStartAnim = delayTime <= 0;
    InitAnimation();
    if (render) render->enabled(delayTime <= 0);
    ProcessAnim();
}

void BREffectAnimBehaviour::OnUpdate() {
    if (loop || !isPlayEnd) ProcessAnim();
}

void BREffectAnimBehaviour::ProcessAnim() {
    float elapsed = GetEngineTime() - startTime;
    if (!isStartAnim) {
        // The first update follows on the next call.
        if (delayTime < elapsed) isStartAnim = true;
        return;
    }
    if (render && !render->enabled()) render->enabled(true);
    UpdateAnimation(GetDeltaTime());
    // Tested after the update, so the frame that passes the end is still animated, with a rate
    // above 1. With loop the start time is not moved and the rate keeps growing.
    if (elapsed > delayTime + duration) {
        isPlayEnd = true;
        if (render && !loop) render->enabled(false);
    }
}

float BREffectAnimBehaviour::CalcElapsedRate() const {
    if (duration == 0) return 0;
    // Start 10, delay 0.5, duration 2 and now 11.5 give 0.5.
    return (GetEngineTime() - startTime - delayTime) / duration;
}

float BREffectAnimBehaviour::CalcCurveValue(float from, float to, float rate) const {
    return from + (to - from) * std::clamp(rate, 0.0f, 1.0f);
}

float BREffectAnimBehaviour::CalcAngleCurveValue(float from, float to, float rate) const {
    // Plain interpolation without wrapping: 350 to 10 at rate 0.5 is 180, not 0.
    return from + (to - from) * std::clamp(rate, 0.0f, 1.0f);
}

void BREffectAnimBehaviour::OnValidateFunc() {
    if (!render) render = GetComponent<eng::Renderer>();
    if (render) render->sortingOrder = sortingOrder;
}

}  // namespace BREffect
