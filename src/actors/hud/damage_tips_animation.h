/*
 * Keeps the state of the four channels as members, each channel with a use flag, a target, its end
 * values and its times. The Play methods fill one channel and raise its flag, Update passes the
 * frame's time to the Step of each flagged channel, and that Step lowers the flag at the end.
 * Different channels may run side by side, even on the same element.
 */
#pragma once
/// A small animator of one UI element without the tweening package: a local move, a
/// parabola move, a scale and a fade, each on its own channel with a delay and a completion
/// callback, stepped every frame on the scaled game clock.

#include <array>
#include <functional>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"
#include "engine/scene/behaviour.h"

namespace eng {
class CanvasGroup;
class Graphic;
class Transform;
}  // namespace eng

class REFLECTED DamageTipsAnimation : public eng::Behaviour {
public:
    using Done = std::function<void()>;

    bool useLocalMove = false;
    HIDDEN eng::Handle<eng::Transform> localMoveTran;
    eng::Vec3 localMoveFrom, localMoveTo;
    // The start is a game time, the other two are durations. The delay falls to 0 once waited out,
    // and the start is then stamped anew.
    float localMoveStartTime = 0, localMoveTime = 0, localMoveDelayTime = 0;
    HIDDEN Done localMoveOnComplete;

    bool useParabolaMove = false;
    HIDDEN eng::Handle<eng::Transform> parabolaMoveTran;
    HIDDEN std::array<eng::Vec3, 3> parabolaMovePath{};  ///< Start, peak, end.
    // This channel has no delay and no callback: it moves from the next Update on and simply stops
    // at its end.
    float parabolaMoveStartTime = 0, parabolaMoveTime = 0;

    bool useScaleAnim = false;
    HIDDEN eng::Handle<eng::Transform> scaleTran;
    eng::Vec3 scaleFrom, scaleTo;
    float scaleAnimStartTime = 0, scaleAnimTime = 0, scaleAnimDelayTime = 0;
    HIDDEN Done scaleAnimOnComplete;

    bool useFadeAnim = false;
    HIDDEN eng::Handle<eng::Graphic> fadeObj;
    HIDDEN eng::Handle<eng::CanvasGroup> fadeCanvasGroupObj;
    // Equal ends, as in these defaults, make a fade that runs its time and completes without
    // writing any alpha.
    float alphaFrom = 1, alphaTo = 1;
    float fadeStartTime = 0, fadeTime = 0, fadeDelayTime = 0;
    HIDDEN Done fadeOnComplete;

    HIDDEN void PlayLocalMove(eng::Handle<eng::Transform> tran, eng::Vec3 targetPos, float time, float delay,
                              Done onComplete = {});
    HIDDEN void PlayParabolaMove(eng::Handle<eng::Transform> tran, eng::Vec3 targetVec, float time,
                                 float yFactor);
    HIDDEN void PlayScaleAnimation(eng::Handle<eng::Transform> tran, eng::Vec3 scale, float time, float delay,
                                   Done onComplete = {});
    HIDDEN void PlayFadeAnimation(eng::Handle<eng::Graphic> graphic, float alpha, float time, float delay,
                                  Done onComplete = {});
    HIDDEN void PlayFadeAnimation(eng::Handle<eng::CanvasGroup> canvasGroup, float alpha, float time,
                                  float delay, Done onComplete = {});
    void Play() {}

protected:
    void Update() override;

private:
    void StepLocalMove(float now);
    void StepParabola(float now);
    void StepScale(float now);
    void StepFade(float now);
    // Common tail of both fade overloads, which choose the target and read its present alpha
    // first.
    void StartFade(float from, float to, float time, float delay, Done onComplete);
};
