#pragma once
/// The commander camp: a small map kept loaded beside the zone and shown instead of the
/// zone map, with its own navigation mesh, walk test, the commander's check and
/// conference positions, its NPCs and its shadow, colour and camera controllers.

#include <cstdint>
#include <functional>

#include "actors/actor.h"
#include "actors/actor_shadow_ctrl.h"
#include "core/singleton/singleton.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"
#include "engine/space/ray.h"

namespace eng {
class HeightFog;
class MeshCollider;
}  // namespace eng
class BgFogEffect;
class MapCameraConfig;
class MapColorController;

class REFLECTED CampMapController : public core::SingletonCustom<CampMapController> {
public:
    /// The camp's navigation mesh was added (tried once).
    bool isLoadNavMesh = false;
    eng::Handle<ActorShadowCtrl> actorShadowCtrl;
    eng::Handle<MapColorController> mapColorCtrl;
    eng::Handle<MapCameraConfig> mapCameraConfig;
    eng::Handle<BgFogEffect> bgFogEffect;
    eng::Handle<eng::HeightFog> heightFogGlobal;
    eng::Ray viewRay{eng::Vec3(0, 1, 0), eng::Vec3(0, -1, 0)};
    eng::Ray airWallRay{eng::Vec3(0, 1, 0), eng::Vec3(0, -1, 0)};
    eng::Handle<eng::MeshCollider> meshCollider;
    eng::Vec2 playerEnterPos;
    std::int32_t checkTargetId = 0;
    eng::Vec2 playerCheckPos;
    /// Destination of the last camp move; (0, 0) for none.
    eng::Vec2 targetPos;
    eng::Vec2 playerConferPos;

    /// Enters (true) or leaves the camp.
    void SetCampMapInfo(bool isEnter);
    void SetCampMapActive(bool active);
    /// The camp's ground under the point and no invisible wall between the player and it.
    bool IsWalkable(eng::Vec3 pos);
    /// Walks the commander to the check position and starts the check there.
    void MoveToCheckPosition();
    HIDDEN void SetCampActorMoveToPos(PathFindType pathFindType, eng::Handle<Actor> actor, eng::Vec2 pos,
                                      std::function<void()> callBack);
    bool CheckIsCheckRange() const;
    bool CheckIsConferRange() const;
    void ResetTargetPos() { targetPos = eng::Vec2(0, 0); }
    /// Creates the camp's NPCs from "CampNPCId".
    void CreateCampNPC();
    bool IsCreatedNPC() const;
    /// Shows or hides the NPCs with a "doing" task tip or of the camp kind.
    void SetCampNPCVisible(bool isVisible);
    std::int32_t GetCheckTargetId() const { return checkTargetId; }
    eng::Vec2 GetEnterPos() const { return playerEnterPos; }
    eng::Handle<ActorShadowCtrl> GetActorShadowCtrl() const { return actorShadowCtrl; }
    HIDDEN eng::Handle<MapColorController> GetMapColorController() const { return mapColorCtrl; }

    void InitAwake() override;

private:
    /// The first collider below on the layer "Tok".
    void FindGround();
    void LoadNavMesh();
    void OnArriveAtCheckPosition();
};
