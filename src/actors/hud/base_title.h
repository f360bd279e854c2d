#pragma once
/// The base of every head-up widget that follows a world point on the screen: the title
/// holder, the life bar, the target mark and the world emoji. It projects the bound point,
/// offset along the world x and up axes and taken to where the character's shading draws
/// that point of its figure, with the current camera's UI reference camera after all
/// updates of the frame, and skips the projection while neither the camera nor the point
/// moved.

#include "actors/hud/screen_pin.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"
#include "engine/render/camera.h"
#include "engine/scene/behaviour.h"

class Actor;

class REFLECTED BaseTitle : public eng::Behaviour {
public:
    float mOffsetX = 0, mOffsetY = 0;
    eng::Vec3 worldPosition;
    HIDDEN hud::ProjectionCache projection;
    eng::Vec3 tempPos;
    eng::Vec2 newPos;
    HIDDEN eng::Handle<Actor> target;
    float maxDis = 60;
    HIDDEN eng::Handle<eng::Camera> cam;

    virtual void OnAwake() {}
    HIDDEN virtual void Init(eng::Handle<Actor> actor, float offsetX, float offsetY);
    virtual void BindPosition(eng::Vec3 position) { worldPosition = position; }
    virtual void OnLateUpdate();
    virtual void SetTitleActive(bool active);

protected:
    void Awake() override { OnAwake(); }
    void LateUpdate() override { OnLateUpdate(); }
    /// The following step; false when nothing was (re)projected.
    bool FollowWorldPoint();
    /// Where the target's figure shows a point of its world space: its shading draws the
    /// figure flat on a card that faces the view camera. The point itself for a target
    /// without shading, or before the shading's first refresh.
    eng::Vec3 DrawnPoint(eng::Vec3 world) const;
};
