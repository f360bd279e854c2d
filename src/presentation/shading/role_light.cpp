/*
 * Blends a light's intensity and range linearly between two stored ends. InitLight records the
 * resting values, ChangeLight and ChangeToNormal set the ends and the start time, and Update
 * writes the blend until the time is up.
 */
#include "presentation/shading/role_light.h"

#include <algorithm>

#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"

void RoleLight::Awake() { roleLight = object()->GetComponent<eng::Light>(); }

void RoleLight::InitLight(float y, float intensity, float range, eng::Color color) {
    originIntensity = intensity;
    originRange = range;
    originColor = color;
    if (!roleLight) return;
    auto transform = roleLight->object()->transform();
    eng::Vec3 position = transform->localPosition();
    position.y = y;
    transform->localPosition(position);
    roleLight->intensity = intensity;
    roleLight->range = range;
    roleLight->color = color;
}

void RoleLight::ChangeLight(float intensity, float range) {
    transitionStartTime = eng::Time::time();
    isLerp = true;
    srcIntensity = originIntensity;
    srcRange = originRange;
    destIntensity = intensity;
    destRange = range;
}

void RoleLight::ChangeToNormal() {
    transitionStartTime = eng::Time::time();
    isLerp = true;
    // Starting from what the light shows now keeps a return begun half way from jumping.
    srcIntensity = roleLight ? roleLight->intensity : originIntensity;
    srcRange = roleLight ? roleLight->range : originRange;
    destIntensity = originIntensity;
    destRange = originRange;
}

void RoleLight::Update() {
    if (!isLerp) return;
    // A zero transition time ends at once.
    float r = transitionTime > 0 ? (eng::Time::time() - transitionStartTime) / transitionTime : 2;
    // The clamp stops a late frame from overshooting: 2.5 seconds into a 2 second transition r is
    // 1.25, but a is 1, which lands on the target.
    float a = std::clamp(r, 0.0f, 1.0f);
    if (roleLight) {
        roleLight->intensity = srcIntensity + a * (destIntensity - srcIntensity);
        roleLight->range = srcRange + a * (destRange - srcRange);
    }
    if (r > 1) isLerp = false;
}
