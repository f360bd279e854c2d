#pragma once
/// The controller of one backdrop scene shown behind UI panels (class change, tavern,
/// guild hall, fishing, mechanical-animal hunting, relics, space exploration), and the
/// registry of the loaded backdrop scenes by name. It knows the backdrop's ground
/// collider, its shadow, colour and camera components, its animators and effect
/// objects, lerps the sky colour, and offers one Show and one Close operation a kind,
/// which place the local player, set up the camera and the main UI and start the
/// backdrop's animations.

#include <map>
#include <string>
#include <vector>

#include "actors/actor_shadow_ctrl.h"
#include "core/math/vec2.h"
#include "engine/core/handle.h"
#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/material.h"
#include "engine/scene/behaviour.h"
#include "engine/space/ray.h"

namespace eng {
class Animator;
class MeshCollider;
class Object;
class Renderer;
}  // namespace eng
class MapCameraConfig;
class MapColorController;

class REFLECTED UISceneController : public eng::Behaviour {
public:
    eng::Ray viewRay{eng::Vec3(0, 1, 0), eng::Vec3(0, -1, 0)};
    eng::Ray airWallRay{eng::Vec3(0, 1, 0), eng::Vec3(0, -1, 0)};
    eng::Handle<eng::MeshCollider> meshCollider;
    /// Animators that the Show operations start by name.
    std::vector<eng::Handle<eng::Animator>> sceneAnimatorList;
    /// Effect objects switched together.
    std::vector<eng::Handle<eng::Object>> sceneAnimEffect;
    /// Keep the backdrop across single scene loads.
    bool isDontDestroyOnLoad = false;
    eng::Handle<ActorShadowCtrl> actorShadowCtrl;
    eng::Handle<MapColorController> mapColorCtrl;
    eng::Handle<MapCameraConfig> mapCameraConfig;
    bool isInUIScene = false;
    CommonUtility::Vec2 savePosInZoneMap;
    eng::Vec2 playerPosUIScene;
    HIDDEN eng::MaterialPropertyBlock materialBlock;
    /// The child "SkyBoxFog"'s renderer, found on first use.
    eng::Handle<eng::Renderer> skyboxRenderer;
    bool isSkyColorTransiton = false;
    float skyBoxStartTime = 0;
    float skyBoxTransitionTime = 0;
    eng::Color skyBoxStartColor{1, 1, 1, 1};
    eng::Color skyBoxDestColor{1, 1, 1, 1};
    eng::Handle<eng::Animator> sceneAnimator;

    // ---- The registry ----
    static bool IsAsyncLoadingScene(const std::string &name);
    static void AddAsyncLoadingScene(const std::string &name);
    static void RemoveAsyncLoadingScene(const std::string &name);
    static bool IsLoadedScene(const std::string &name);
    /// Registers the controller unless the name has one already.
    static void SetUISceneController(const std::string &name, eng::Handle<UISceneController> controller);
    static eng::Handle<UISceneController> GetUISceneController(const std::string &name);
    static void RemoveLoadedScene(const std::string &name);
    /// Removes the first name registered for the controller.
    HIDDEN static void RemoveLoadedScene(eng::Handle<UISceneController> controller);
    static void ClearAllLoadedScene();

    // ---- The backdrop ----
    eng::Handle<ActorShadowCtrl> GetActorShadowCtrl() const { return actorShadowCtrl; }
    eng::Handle<MapColorController> GetMapColorController() const { return mapColorCtrl; }
    void SetUISceneActive(bool active);
    void SetPlayerPos(float x, float y) { playerPosUIScene = eng::Vec2(x, y); }
    /// Shows or hides this backdrop for the local player.
    void SetUISceneInfo(bool isShow);
    /// Lerps the sky's "_SkyColor" from its present value to the colour in `time` seconds.
    void SetSkyBoxColorTansition(float time, eng::Color destColor);
    /// The animator at the path cross-fades to the state over 0.02 of its length.
    void StartSceneAnimation(const std::string &nodePath, const std::string &animName, bool forceFindNode);
    /// Every listed animator on an object of that name cross-fades to the state.
    void StartSceneAnimation(const std::string &nodeName, const std::string &animName);
    void StartSceneAnimation(const std::string &nodeName, const std::string &animName,
                             float normalizedTransitionDuration);
    void SetAnimationEffect(bool isShow);
    void SetAnimationEffect(const std::string &nodeName, bool isShow);
    /// The backdrop's ground under the point and no invisible wall between the player and it.
    bool IsWalkable(eng::Vec3 pos);

    // ---- The kinds ----
    void ShowChangeJobScene();
    void CloseChangeJobScene();
    void StartChangeJobAnim();
    void SetChangeJobSceneNormal();
    void ShowTavernScene();
    void CloseTavernScene();
    void ShowGuildScene();
    void CloseGuildScene();
    void ShowFishScene();
    void CloseFishScene();
    void ShowMechanicalAnimalKillScene();
    void CloseMechanicalAnimalKillScene();
    void ShowRelicScene();
    void CloseRelicScene();
    void EnterRelicAnim(std::int32_t index);
    void ExitRelicAnim(std::int32_t index);
    void ShowSpaceExplorationScene();
    void CloseSpaceExplorationScene();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// The first collider below on the layer "Tok" whose object's name holds "_tok".
    void FindGround();
    static eng::OrderedMap<std::string, eng::Handle<UISceneController>> &alreadyLoadScene();
    static eng::OrderedMap<std::string, bool> &asyncLoadingScene();

    /// Reads "SceneName" and "Character_Enter_Pos" of the table and switches to the backdrop.
    void EnterBackdrop(const std::string &table, bool integerPos);
    void LeaveBackdrop(const std::string &table);
    void StartStatesOnNodes(const std::string &table, const std::string &statesRow, std::size_t count);
    void RelicAnim(std::int32_t index, const char *effectRow, const char *stateRow);
    void ProcessSkyColor(float deltaTime);
    /// Made at wake-up only when the backdrop has its "MapEditorTools".
    bool hasMaterialBlock_ = false;
};
