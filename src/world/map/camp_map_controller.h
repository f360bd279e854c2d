#pragma once
/// The commander camp: a small map kept loaded beside the zone and shown instead of the
/// zone map, with its own shadow, colour and camera controllers.

#include <cstdint>

#include "actors/actor_shadow_ctrl.h"
#include "core/singleton/singleton.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"

class MapCameraConfig;
class MapColorController;

class REFLECTED CampMapController : public core::SingletonCustom<CampMapController> {
public:
    eng::Handle<ActorShadowCtrl> actorShadowCtrl;
    eng::Handle<MapColorController> mapColorCtrl;
    eng::Handle<MapCameraConfig> mapCameraConfig;
    /// NPC id of the commander's check target.
    std::int32_t checkTargetId = 0;

    /// Enters (true) or leaves the camp.
    void SetCampMapInfo(bool isEnter);
};
