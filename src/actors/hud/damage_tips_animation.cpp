/*
 * Runs up to four independent tweens on UI elements. A Play call takes the element's present value
 * as the start, stamps the current game time and raises the channel's use flag; Update then has
 * the matching Step turn elapsed time into a share of the run, write the blended value and lower
 * the flag at the end. Where a channel has a delay, it is waited out first and the start stamp is
 * moved afterwards, so delay and run time do not overlap. Playing a channel again overwrites its
 * state, and the callback of the replaced run is dropped uncalled.
 */
#include "actors/hud/damage_tips_animation.h"

#include <algorithm>

#include "engine/animation/tween.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace {

/// The share of a channel's time run; a zero-length channel is at its end at once.
float Share(float now, float start, float time) { return time > 0 ? (now - start) / time : 1.0f; }

/// Each axis whose ends are equal keeps the element's current value.
eng::Vec3 Blend(eng::Vec3 current, eng::Vec3 from, eng::Vec3 to, float t) {
    // A late frame gives a share above 1, as 0.45 s into a 0.3 s run gives 1.5; the clamp keeps
    // the value from passing its target.
    float k = std::clamp(t, 0.0f, 1.0f);
    // At the end each moving axis lands exactly on its target.
    auto axis = [k](float now, float a, float b) { return a == b ? now : (k >= 1 ? b : a + (b - a) * k); };
    return {axis(current.x, from.x, to.x), axis(current.y, from.y, to.y), axis(current.z, from.z, to.z)};
}

/// Waits out a channel's delay; true while it still waits (or just finished waiting).
bool Waiting(float now, float &start, float &delay) {
    // A delay of zero or less counts as waited out, which is also how later frames get past here
    // once the delay has been set to 0.
    if (delay <= 0) return false;
    // The clock restarts at the frame that ends the wait, so the run begins at share 0. With start
    // 10, delay 0.5 and a frame at 10.52, start becomes 10.52 and the extra 0.02 s is not taken
    // from the run.
    if (now - start >= delay) {
        delay = 0;
        start = now;
    }
    return true;
}

// Releases the channel before calling out: the flag is down and the callback moved to a local, so
// a callback that plays the same channel again sets a new flag and callback that nothing here
// overwrites afterwards.
void Finish(bool &use, DamageTipsAnimation::Done &done) {
    use = false;
    auto callback = std::move(done);
    done = nullptr;
    if (callback) callback();
}

}  // namespace

void DamageTipsAnimation::PlayLocalMove(eng::Handle<eng::Transform> tran, eng::Vec3 targetPos, float time,
                                        float delay, Done onComplete) {
    // An empty handle leaves the channel as it was: a run in progress goes on, and onComplete is
    // not called.
    if (!tran) return;
    localMoveTran = tran;
    localMoveFrom = tran->localPosition();
    localMoveTo = targetPos;
    localMoveTime = time;
    localMoveDelayTime = delay;
    localMoveOnComplete = std::move(onComplete);
    localMoveStartTime = eng::Time::time();
    useLocalMove = true;
}

// targetVec is an offset from the current local position, unlike the absolute targetPos of
// PlayLocalMove.
void DamageTipsAnimation::PlayParabolaMove(eng::Handle<eng::Transform> tran, eng::Vec3 targetVec, float time,
                                           float yFactor) {
    if (!tran) return;
    parabolaMoveTran = tran;
    eng::Vec3 start = tran->localPosition();
    // With start y 10, targetVec.y 40 and yFactor 0.5 the peak is at 10 + 40 * 1.5 = 70 and the
    // end at 50, so the element rises past its end and drops back to it.
    eng::Vec3 peak{start.x, start.y + targetVec.y * (yFactor + 1), start.z};
    if (targetVec.y < 0) peak.y = targetVec.y - peak.y;
    parabolaMovePath = {start, peak, start + targetVec};
    parabolaMoveTime = time;
    parabolaMoveStartTime = eng::Time::time();
    useParabolaMove = true;
}

void DamageTipsAnimation::PlayScaleAnimation(eng::Handle<eng::Transform> tran, eng::Vec3 scale, float time,
                                             float delay, Done onComplete) {
    if (!tran) return;
    scaleTran = tran;
    scaleFrom = tran->localScale();
    scaleTo = scale;
    scaleAnimTime = time;
    scaleAnimDelayTime = delay;
    scaleAnimOnComplete = std::move(onComplete);
    scaleAnimStartTime = eng::Time::time();
    useScaleAnim = true;
}

void DamageTipsAnimation::PlayFadeAnimation(eng::Handle<eng::Graphic> graphic, float alpha, float time,
                                            float delay, Done onComplete) {
    fadeObj = graphic;
    // Both overloads share one channel and StepFade prefers fadeObj, so a graphic left from an
    // earlier fade would take the place of the canvas group; each overload clears the other's
    // target.
    fadeCanvasGroupObj = {};
    StartFade(graphic ? graphic->color().a : 1.0f, alpha, time, delay, std::move(onComplete));
}

void DamageTipsAnimation::PlayFadeAnimation(eng::Handle<eng::CanvasGroup> canvasGroup, float alpha,
                                            float time, float delay, Done onComplete) {
    fadeObj = {};
    fadeCanvasGroupObj = canvasGroup;
    StartFade(canvasGroup ? canvasGroup->alpha() : 1.0f, alpha, time, delay, std::move(onComplete));
}

void DamageTipsAnimation::StartFade(float from, float to, float time, float delay, Done onComplete) {
    alphaFrom = from;
    alphaTo = to;
    fadeTime = time;
    fadeDelayTime = delay;
    fadeOnComplete = std::move(onComplete);
    fadeStartTime = eng::Time::time();
    useFadeAnim = true;
}

// All channels see the same time. When a local move and a parabola drive one transform, the
// parabola writes later and decides x and y.
void DamageTipsAnimation::Update() {
    float now = eng::Time::time();
    if (useLocalMove) StepLocalMove(now);
    if (useParabolaMove) StepParabola(now);
    if (useScaleAnim) StepScale(now);
    if (useFadeAnim) StepFade(now);
}

void DamageTipsAnimation::StepLocalMove(float now) {
    if (Waiting(now, localMoveStartTime, localMoveDelayTime)) return;
    float t = Share(now, localMoveStartTime, localMoveTime);
    // Without a transform only the write is skipped; time still runs out and the callback is still
    // called.
    if (localMoveTran)
        localMoveTran->localPosition(Blend(localMoveTran->localPosition(), localMoveFrom, localMoveTo, t));
    if (t >= 1) Finish(useLocalMove, localMoveOnComplete);
}

void DamageTipsAnimation::StepParabola(float now) {
    float t = Share(now, parabolaMoveStartTime, parabolaMoveTime);
    const auto &[start, peak, end] = parabolaMovePath;
    // The first half eases out from start to peak and the second eases in from peak to end, so the
    // element slows near the top. From y 10 to a peak of 70, t 0.25 gives a tween input of 0.5, an
    // out-quad value of 0.75 and y 55.
    float y = t <= 0.5f
                  ? start.y + (peak.y - start.y) *
                                  eng::Tween::Evaluate(eng::Ease::OutQuad, std::clamp(2 * t, 0.0f, 1.0f))
                  : peak.y + (end.y - peak.y) * eng::Tween::Evaluate(eng::Ease::InQuad,
                                                                     std::clamp(2 * (t - 0.5f), 0.0f, 1.0f));
    float x = start.x + (end.x - start.x) * std::clamp(t, 0.0f, 1.0f);
    // Only x and y follow the path; z is read back, so a depth set elsewhere is kept.
    if (parabolaMoveTran) parabolaMoveTran->localPosition({x, y, parabolaMoveTran->localPosition().z});
    if (t >= 1) useParabolaMove = false;
}

void DamageTipsAnimation::StepScale(float now) {
    if (Waiting(now, scaleAnimStartTime, scaleAnimDelayTime)) return;
    float t = Share(now, scaleAnimStartTime, scaleAnimTime);
    if (scaleTran) scaleTran->localScale(Blend(scaleTran->localScale(), scaleFrom, scaleTo, t));
    if (t >= 1) Finish(useScaleAnim, scaleAnimOnComplete);
}

void DamageTipsAnimation::StepFade(float now) {
    if (Waiting(now, fadeStartTime, fadeDelayTime)) return;
    if (!fadeObj && !fadeCanvasGroupObj) return;
    float t = Share(now, fadeStartTime, fadeTime);
    // The end value is taken as it stands, so rounding cannot leave the alpha slightly off.
    float alpha = t >= 1 ? alphaTo : alphaFrom + (alphaTo - alphaFrom) * std::clamp(t, 0.0f, 1.0f);
    if (fadeObj) {
        if (alphaFrom != alphaTo) {
            // The colour is read afresh and only its alpha replaced, so a tint changed during the
            // fade survives.
            eng::Color c = fadeObj->color();
            c.a = alpha;
            fadeObj->color(c);
        }
    } else if (alphaFrom != alphaTo) {
        fadeCanvasGroupObj->alpha(alpha);
    }
    if (t >= 1) Finish(useFadeAnim, fadeOnComplete);
}
