/*
 * Steers a camera rig towards the weighted mean of its targets. Adding and removing targets only
 * sets weights and fade speeds; LateUpdate then advances the fades by the frame time and places
 * the rig, in that order. CenterOnTargets finishes the fades and places it without waiting for a
 * frame.
 */
#include "engine/space/camera_follow_2d.h"

#include <algorithm>

#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"

namespace eng {

void CameraFollow2D::AddCameraTarget(Handle<Transform> target, float targetInfluenceH, float targetInfluenceV,
                                     float duration, Vec2 targetOffset) {
    if (!target) return;
    Entry *entry = nullptr;
    // Entries fading out match too, so adding one again turns its fade round from the current
    // weight: at 0.4 with a duration of 2 it is full after 1.2 seconds.
    for (Entry &existing : targets_)
        if (existing.target.TargetTransform == target) entry = &existing;
    if (!entry) {
        targets_.push_back(Entry{});
        entry = &targets_.back();
        entry->weight = duration > 0 ? 0.0f : 1.0f;
    }
    entry->target = CameraTarget{target, targetInfluenceH, targetInfluenceV, targetOffset};
    entry->fadeSpeed = duration > 0 ? 1.0f / duration : 0.0f;
    if (duration <= 0) entry->weight = 1;
}

void CameraFollow2D::RemoveCameraTarget(Handle<Transform> target, float duration) {
    for (auto it = targets_.begin(); it != targets_.end(); ++it) {
        if (!(it->target.TargetTransform == target)) continue;
        if (duration <= 0) {
            targets_.erase(it);
        } else {
            // The speed is for a full weight, so a target at 0.5 removed over 2 seconds is gone
            // after 1.
            it->fadeSpeed = -1.0f / duration;
        }
        return;
    }
}

CameraTarget *CameraFollow2D::GetCameraTarget(Handle<Transform> target) {
    // A target fading out counts as absent here, though it still pulls on the rig.
    for (Entry &entry : targets_)
        if (entry.target.TargetTransform == target && entry.fadeSpeed >= 0) return &entry.target;
    return nullptr;
}

void CameraFollow2D::CenterOnTargets() {
    // Fades end at once.
    std::erase_if(targets_, [](const Entry &e) { return e.fadeSpeed < 0; });
    for (Entry &entry : targets_) {
        entry.weight = 1;
        entry.fadeSpeed = 0;
    }
    Place();
}

void CameraFollow2D::LateUpdate() {
    Step(Time::deltaTime());
    Place();
}

void CameraFollow2D::Step(float seconds) {
    for (Entry &entry : targets_)
        entry.weight = std::clamp(entry.weight + entry.fadeSpeed * seconds, 0.0f, 1.0f);
    // The speed test spares a newly added entry whose weight is still 0.
    std::erase_if(targets_, [](const Entry &e) {
        return !e.target.TargetTransform || (e.fadeSpeed < 0 && e.weight <= 0);
    });
}

void CameraFollow2D::Place() {
    float sum_x = 0, sum_z = 0, weight_x = 0, weight_z = 0;
    for (const Entry &entry : targets_) {
        if (!entry.target.TargetTransform) continue;
        Vec3 at = entry.target.TargetTransform->position();
        float wx = entry.weight * entry.target.TargetInfluenceH,
              wz = entry.weight * entry.target.TargetInfluenceV;
        sum_x += (at.x + entry.target.TargetOffset.x) * wx;
        sum_z += (at.z + entry.target.TargetOffset.y) * wz;
        weight_x += wx;
        weight_z += wz;
    }
    auto rig = transform();
    Vec3 position = rig->position();
    // Targets at x 0 with weight 1 and x 10 with weight 0.25 give 2.5 / 1.25 = 2. Without any
    // weight the axis keeps its position.
    if (weight_x > 0) position.x = sum_x / weight_x + OverallOffset.x;
    if (weight_z > 0) position.z = sum_z / weight_z + OverallOffset.y;
    auto limits = GetComponent<CameraNumericBoundaries>();
    if (limits && limits->enabled()) position = limits->Clamp(position);
    rig->position(position);
}

Vec3 CameraNumericBoundaries::Clamp(Vec3 position) const {
    // Bottom and left are applied last, so they win if limits cross.
    if (UseTopBoundary) position.z = std::min(position.z, TopBoundary);
    if (UseBottomBoundary) position.z = std::max(position.z, BottomBoundary);
    if (UseRightBoundary) position.x = std::min(position.x, RightBoundary);
    if (UseLeftBoundary) position.x = std::max(position.x, LeftBoundary);
    return position;
}

}  // namespace eng
