/*
 * Each method defined here passes its own qualified name to eng::NotBuilt and leaves its arguments
 * unnamed and unused. GetCurSceneColor is the one with a result, and gives white if control comes
 * back from that call. MapManager reaches several of these methods through its controller handles,
 * for instance when it hides a map, darkens the scene or refreshes the camera set-up, so those
 * paths end in eng::NotBuilt.
 */
#include "engine/core/error.h"
#include "world/map/camp_map_controller.h"
#include "world/map/map_camera_config.h"
#include "world/map/map_color_controller.h"
#include "world/map/map_effect_controller.h"

void MapColorController::SetSceneToDark(eng::Color, float, float) {
    eng::NotBuilt("MapColorController::SetSceneToDark");
}
void MapColorController::SetDefaultSenceColor() { eng::NotBuilt("MapColorController::SetDefaultSenceColor"); }
void MapColorController::SetMapGroundVisible(bool) {
    eng::NotBuilt("MapColorController::SetMapGroundVisible");
}
void MapColorController::SetMapGroundDefault() { eng::NotBuilt("MapColorController::SetMapGroundDefault"); }
eng::Color MapColorController::GetCurSceneColor() const {
    eng::NotBuilt("MapColorController::GetCurSceneColor");
    return eng::Color::white();
}

void MapCameraConfig::RefreshCameraConfig() { eng::NotBuilt("MapCameraConfig::RefreshCameraConfig"); }

void MapEffectController::ShowMapEffect(const std::string &, bool) {
    eng::NotBuilt("MapEffectController::ShowMapEffect");
}
void MapEffectController::ShowMapDefaultEffect() {
    eng::NotBuilt("MapEffectController::ShowMapDefaultEffect");
}
void MapEffectController::HideMapEffect(const std::string &) {
    eng::NotBuilt("MapEffectController::HideMapEffect");
}

void CampMapController::SetCampMapInfo(bool) { eng::NotBuilt("CampMapController::SetCampMapInfo"); }
