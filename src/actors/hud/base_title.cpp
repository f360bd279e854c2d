#include "actors/hud/base_title.h"

#include "actors/actor.h"
#include "actors/shading/actor_shader_manager.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

void BaseTitle::Init(eng::Handle<Actor> actor, float offsetX, float offsetY) {
    target = actor;
    mOffsetX = offsetX;
    mOffsetY = offsetY;
    projection.lastWorldPosition = {};
}

void BaseTitle::OnLateUpdate() { FollowWorldPoint(); }

eng::Vec3 BaseTitle::DrawnPoint(eng::Vec3 world) const {
    if (!target) return world;
    const eng::Handle<ActorShaderManager> &shading = target->sm;
    if (!shading || !shading->Axis() || shading->lastRenderUpdate() <= 0) return world;
    // The character shader draws a point of the figure through the personal camera's
    // orthographic view-projection and then on the axis card that faces the view camera,
    // so the figure stands upright on the screen wherever it stands in the view. The same
    // steps put the offset point on the card, where the head is drawn.
    const eng::Vec3 onCard = shading->Cur2DCamVP().MultiplyPoint3x4(world);
    return shading->Axis()->TransformPoint(onCard);
}

bool BaseTitle::FollowWorldPoint() {
    cam = hud::ProjectingCamera();
    if (!hud::UICamera() || !cam) return false;
    if (projection.Unchanged(cam, worldPosition, true)) return false;
    tempPos = worldPosition + eng::Vec3{0, 1, 0} * mOffsetY + eng::Vec3{1, 0, 0} * mOffsetX;
    if (!hud::WorldToRootLocal(cam, DrawnPoint(tempPos), newPos)) return false;
    transform()->localPosition({newPos.x, newPos.y, 0});
    projection.Store(cam, worldPosition);
    return true;
}

void BaseTitle::SetTitleActive(bool active) { object()->SetActive(active); }
