/*
 * Advances a tween once per frame and writes the interpolated pose to the transform. After the
 * delay, OnUpdate makes sure a start pose is captured and calls Lerp; at the end, OnTweenDone
 * loads the next key pose through BeginStep or runs the callback. InitAwake has to come before
 * Begin or BeginAll, since it creates the records they fill.
 */
#include "core/tween/transform_tween.h"

#include <fmt/format.h>

#include "core/text/number_text.h"
#include "core/text/split.h"
#include "engine/core/error.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"

namespace CustomTween {

namespace {
constexpr float kSnapSeconds = 0.01f;
}

void TransformTweenData::SetData(float delay, float time, eng::Vec3 pos, eng::Vec3 degrees,
                                 EasingTypes type) {
    delayTime = delay;
    duration = time;
    position = pos;
    // Start and target angles both pass through here and so share one range: 350 becomes -10, and
    // a turn from 350 to 10 covers 20 degrees. The enabled flag and timer are left to the caller.
    angle = eng::Vec3(GetAngle(degrees.x), GetAngle(degrees.y), GetAngle(degrees.z));
    easeType = type;
}

float BaseTween::CalcLerpFactor() const {
    const TweenData &data = *curBaseTweenData;
    if (data.duration == 0) return 1;
    float elapsed = data.timer - data.delayTime;
    // With a duration of 5, an elapsed 4.995 already gives 1. Durations up to 0.01 s are exempt,
    // as they would otherwise jump to the end at once.
    if (data.duration - elapsed <= kSnapSeconds && data.duration > kSnapSeconds) return 1;
    return elapsed / data.duration;
}

void BaseTween::OnUpdate() {
    if (!curBaseTweenData || !curBaseTweenData->enabled) return;
    if (curBaseTweenData->IsDelayEnd()) {
        // After a delayed Begin the flag is still false, so the start pose is the one held when
        // the delay ends.
        if (!isSetStartData) UpdateStartTweenData();
        Lerp();
        if (curBaseTweenData->IsEnd()) {
            // Cleared before OnTweenDone, because that may begin the next key pose and set both
            // again. The return then keeps the new timer at 0.
            curBaseTweenData->enabled = false;
            isSetStartData = false;
            OnTweenDone();
            return;
        }
    }
    curBaseTweenData->timer += eng::Time::deltaTime();
}

void BaseTween::DoTweenDoneCallback() {
    isSetStartData = false;
    if (!curTweenDone) return;
    // Emptying the member before the call lets the callback start a new sequence with its own
    // callback.
    TweenDone done = std::move(curTweenDone);
    curTweenDone = nullptr;
    done();
}

eng::Vec3 BaseTween::VectParse(std::string_view str) {
    std::string plain;
    for (char c : str)
        if (c != '(' && c != ')') plain += c;
    // Empty parts are kept so that numbers do not shift: in "1,,2,3" the second part stays empty.
    // Parts after the third are ignored.
    auto parts = CommonUtility::SplitText(plain, ",", true);
    if (parts.size() < 3) throw eng::Error(fmt::format("VectParse: \"{}\" is not three numbers", str));
    float v[3];
    for (int i = 0; i < 3; ++i) {
        auto number = CommonUtility::ReadFloatText(parts[std::size_t(i)]);
        if (!number) throw eng::Error(fmt::format("VectParse: \"{}\" is not three numbers", str));
        v[i] = *number;
    }
    return {v[0], v[1], v[2]};
}

void TransformTween::InitAwake() {
    curTweenData = std::make_shared<TransformTweenData>();
    startTweenData = std::make_shared<TransformTweenData>();
    // The base pointers refer to the same objects as the typed ones, so OnUpdate sees what Begin
    // stores.
    curBaseTweenData = curTweenData;
    startBaseTweenData = startTweenData;
}

void TransformTween::Begin(float delayTime, float duration, eng::Vec3 destPos, eng::Vec3 destAngle,
                           EasingTypes easeType) {
    curTweenData->SetData(delayTime, duration, destPos, destAngle, easeType);
    curTweenData->enabled = true;
    curTweenData->timer = 0;
    isSetStartData = false;
    if (delayTime == 0) UpdateStartTweenData();
}

void TransformTween::BeginAll(std::vector<TransformTweenData> list, TweenDone done) {
    // An empty list leaves a running tween alone, and done is neither stored nor called.
    if (list.empty()) return;
    curKeyFrameList = std::make_shared<std::vector<TransformTweenData>>(std::move(list));
    curTweenDone = std::move(done);
    curSeqIndex = 0;
    BeginStep();
}

bool TransformTween::BeginStep() {
    if (curKeyFrameList && curSeqIndex < int(curKeyFrameList->size())) {
        const TransformTweenData &key = (*curKeyFrameList)[std::size_t(curSeqIndex)];
        curTweenData->SetData(0, key.duration, key.position, key.angle, key.easeType);
        curTweenData->timer = 0;
        curTweenData->enabled = true;
        UpdateStartTweenData();
        ++curSeqIndex;
        return false;
    }
    curTweenData->enabled = false;
    // Dropping the list before the callback runs lets that callback begin another sequence, and a
    // later Begin finishes as a single tween.
    curKeyFrameList.reset();
    return true;
}

void TransformTween::OnTweenDone() {
    // Without a list the single tween is finished; with one, the callback waits until BeginStep
    // finds no further key.
    if (!curKeyFrameList || BeginStep()) DoTweenDoneCallback();
}

void TransformTween::UpdateStartTweenData() {
    isSetStartData = true;
    eng::Handle<eng::Transform> t = transform();
    startTweenData->SetData(0, 0, t->position(), t->eulerAngles(), EasingTypes::Linear);
}

void TransformTween::Lerp() {
    float f = CalcLerpFactor();
    eng::Handle<eng::Transform> t = transform();
    EasingTypes type = curTweenData->easeType;
    // Angles too use the raw difference: from 170 to -170 the object turns 340 degrees.
    auto step = [&](float start, float target, float current, bool) {
        // An axis whose start and target differ by at most 0.001 keeps its current value, so other
        // code can move it during the tween.
        return IsChangeValue(start, target) ? EasingFunctions::EasingLerp(type, start, target, f) : current;
    };
    eng::Vec3 pos = t->position();
    const eng::Vec3 &from = startTweenData->position, &to = curTweenData->position;
    pos = eng::Vec3(step(from.x, to.x, pos.x, false), step(from.y, to.y, pos.y, false),
                    step(from.z, to.z, pos.z, false));
    t->position(pos);
    eng::Vec3 angles = t->eulerAngles();
    const eng::Vec3 &a0 = startTweenData->angle, &a1 = curTweenData->angle;
    angles = eng::Vec3(step(a0.x, a1.x, angles.x, true), step(a0.y, a1.y, angles.y, true),
                       step(a0.z, a1.z, angles.z, true));
    t->eulerAngles(angles);
}

void TransformTween::Test() { Begin(1, 5, eng::Vec3(10, 0, 0), eng::Vec3(10, 0, 0), EasingTypes::Linear); }

}  // namespace CustomTween
