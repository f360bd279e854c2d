#include "actors/hud/base_title.h"

#include "actors/actor.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

void BaseTitle::Init(eng::Handle<Actor> actor, float offsetX, float offsetY) {
    target = actor;
    mOffsetX = offsetX;
    mOffsetY = offsetY;
    projection.lastWorldPosition = {};
}

void BaseTitle::OnLateUpdate() { FollowWorldPoint(); }

bool BaseTitle::FollowWorldPoint() {
    cam = hud::ProjectingCamera();
    if (!hud::UICamera() || !cam) return false;
    if (projection.Unchanged(cam, worldPosition, true)) return false;
    tempPos = worldPosition + eng::Vec3{0, 1, 0} * mOffsetY + eng::Vec3{1, 0, 0} * mOffsetX;
    if (!hud::WorldToRootLocal(cam, tempPos, newPos)) return false;
    transform()->localPosition({newPos.x, newPos.y, 0});
    projection.Store(cam, worldPosition);
    return true;
}

void BaseTitle::SetTitleActive(bool active) { object()->SetActive(active); }
