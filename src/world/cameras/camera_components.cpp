/*
 * Measures the extent of a zone's ground from its mesh colliders, runs a timed change of the
 * global time scale, and keeps an object alive across scene loads. Entering a zone gathers the
 * bounds first, and the map corners are taken from them afterwards.
 */
#include "world/cameras/camera_components.h"

#include <cmath>

#include "engine/scene/layers.h"
#include "engine/scene/object.h"
#include "engine/space/collider.h"
#include "engine/time/time.h"
#include "world/cameras/set_top_camera.h"

namespace {

constexpr float kFarBound = 10000;
constexpr float kSameValue = 0.001f;

}  // namespace

bool SetTopCamera::SetBound() {
    // Starts inverted, so that the first ground collider replaces both corners.
    max = {-kFarBound, -kFarBound, -kFarBound};
    min = {kFarBound, kFarBound, kFarBound};
    int ground = eng::Layers::NameToLayer("Tok");
    bool any = false;
    for (const auto &collider : object()->GetComponentsInChildren<eng::MeshCollider>()) {
        if (!collider->IsQueryable()) continue;
        any = true;
        if (collider->object()->layer() != ground) continue;
        eng::Bounds bounds = collider->bounds();
        min = eng::Vec3::Min(min, bounds.min());
        max = eng::Vec3::Max(max, bounds.max());
    }
    return any;
}

void SetTopCamera::OnEnterZone() {
    if (SetBound()) Render();
}

void SetTopCamera::Render() {
    // The start corner pairs the smallest x with the largest z, and the end corner is the opposite
    // one.
    mapstart = {min.x, max.z};
    mapend = {max.x, min.z};
}

void SetTimeScaleDelay::Begin(float delayTime, float scale, float length, std::function<void()> done) {
    delay = delayTime;
    timeScale = scale;
    duration = length;
    actionDone = std::move(done);
    timer = 0;
    isInDelay = true;
    isSetTimeScale = false;
}

bool SetTimeScaleDelay::IsChangeValue(float a, float b) { return std::fabs(a - b) > kSameValue; }

void SetTimeScaleDelay::Update() {
    if (!isInDelay) return;
    // Unscaled time keeps the wait and the hold from stretching with the scale set here. A delay
    // of 0.5 and a duration of 2 set the scale at 0.5 s and restore it at 2.5 s.
    timer += eng::Time::unscaledDeltaTime();
    if (timer >= delay && !isSetTimeScale) {
        eng::Time::timeScale(timeScale);
        isSetTimeScale = true;
    }
    if (timer >= delay + duration) {
        isInDelay = false;
        eng::Time::timeScale(1);
        // The callback is moved out and the state cleared before it runs, so it may call Begin
        // again.
        if (auto done = std::move(actionDone)) {
            actionDone = nullptr;
            done();
        }
    }
}

void ClearCamera::Start() { eng::Object::KeepAcrossLoads(object()); }

// The engine's cameras keep the depth of every picture they draw into a target with a
// depth buffer, which the depth of field reads; there is no separate mode to switch on.
void SetCameraDepthTexture::Awake() {}
