#pragma once
/// The controller of one backdrop scene shown behind UI panels, and the registry of the
/// loaded backdrop scenes by name.

#include <string>

#include "actors/actor_shadow_ctrl.h"
#include "core/math/vec2.h"
#include "engine/core/handle.h"
#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

class MapColorController;

class REFLECTED UISceneController : public eng::Behaviour {
public:
    eng::Handle<ActorShadowCtrl> actorShadowCtrl;
    eng::Handle<MapColorController> mapColorCtrl;
    CommonUtility::Vec2 playerPosUIScene;

    /// Registers the controller unless the name has one already.
    static void SetUISceneController(const std::string &name, eng::Handle<UISceneController> controller);
    static eng::Handle<UISceneController> GetUISceneController(const std::string &name);
    static void RemoveLoadedScene(const std::string &name);
    /// The name is registered, with a controller or none.
    static bool IsLoadedScene(const std::string &name) { return loadedScenes().contains(name); }

    eng::Handle<ActorShadowCtrl> GetActorShadowCtrl() const { return actorShadowCtrl; }
    eng::Handle<MapColorController> GetMapColorController() const { return mapColorCtrl; }
    void SetPlayerPos(float x, float y) { playerPosUIScene = {x, y}; }
    /// Shows or hides this backdrop for the local player.
    void SetUISceneInfo(bool isShow);

private:
    static eng::OrderedMap<std::string, eng::Handle<UISceneController>> &loadedScenes();
};
