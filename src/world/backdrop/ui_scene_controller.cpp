/*
 * Keeps a registry of backdrop controllers by scene name and runs one backdrop: finding its
 * ground, moving the player in and out, fading the sky and starting animations. Awake collects the
 * components of the tools object, and the sky fade depends on that having succeeded.
 * SetUISceneInfo is the switch between zone and backdrop; it stores the player's zone position on
 * entry and writes it back on exit. A sky change is only set up by its request, and Update then
 * carries it forward frame by frame. OnDestroy takes the controller out of the registry, so the
 * name can be registered again.
 */
#include "world/backdrop/ui_scene_controller.h"

#include <algorithm>

#include "actors/character_manager.h"
#include "actors/pc_actor.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "core/settings/constants.h"
#include "engine/animation/animator.h"
#include "engine/render/renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/space/collider.h"
#include "engine/time/time.h"
#include "world/backdrop/backdrop_steps.h"
#include "world/map/map_camera_config.h"
#include "world/map/map_color_controller.h"
#include "world/map/sub_map_walk_test.h"

namespace {
constexpr const char *kEditorToolsObject = "MapEditorTools";
constexpr const char *kSkyBoxChild = "SkyBoxFog";
constexpr const char *kSkyColor = "_SkyColor";
constexpr const char *kGroundNameMark = "_tok";
/// Cross-fades take this share of the target state's length.
constexpr float kCrossFade = 0.02f;
}  // namespace

// ---- The registry ----

eng::OrderedMap<std::string, eng::Handle<UISceneController>> &UISceneController::alreadyLoadScene() {
    // Built on the first call and shared by all controllers, so the registry works before any
    // instance exists.
    static eng::OrderedMap<std::string, eng::Handle<UISceneController>> scenes;
    return scenes;
}

eng::OrderedMap<std::string, bool> &UISceneController::asyncLoadingScene() {
    static eng::OrderedMap<std::string, bool> scenes;
    return scenes;
}

bool UISceneController::IsAsyncLoadingScene(const std::string &name) {
    return asyncLoadingScene().contains(name);
}

void UISceneController::AddAsyncLoadingScene(const std::string &name) {
    // The methods here test only whether the key is present; the stored bool carries no further
    // meaning.
    if (!asyncLoadingScene().contains(name)) asyncLoadingScene().insert_or_assign(name, true);
}

void UISceneController::RemoveAsyncLoadingScene(const std::string &name) { asyncLoadingScene().erase(name); }

bool UISceneController::IsLoadedScene(const std::string &name) { return alreadyLoadScene().contains(name); }

void UISceneController::SetUISceneController(const std::string &name,
                                             eng::Handle<UISceneController> controller) {
    auto &scenes = alreadyLoadScene();
    // The first controller keeps the name. To put another in its place, the old entry must be
    // removed first.
    if (!scenes.contains(name)) scenes.insert_or_assign(name, controller);
}

eng::Handle<UISceneController> UISceneController::GetUISceneController(const std::string &name) {
    auto &scenes = alreadyLoadScene();
    auto found = scenes.find(name);
    // An unknown name gives an empty handle, which callers must test.
    return found == scenes.end() ? eng::Handle<UISceneController>() : found->second;
}

void UISceneController::RemoveLoadedScene(const std::string &name) { alreadyLoadScene().erase(name); }

void UISceneController::RemoveLoadedScene(eng::Handle<UISceneController> controller) {
    auto &scenes = alreadyLoadScene();
    for (const auto &[name, registered] : scenes)
        if (registered == controller) {
            // The key is copied because `name` refers into the entry being erased. Returning at
            // once matters too, since the loop must not go on over a changed map.
            std::string key = name;
            scenes.erase(key);
            return;
        }
}

void UISceneController::ClearAllLoadedScene() {
    alreadyLoadScene().clear();
    asyncLoadingScene().clear();
}

// ---- Start-up ----

void UISceneController::Awake() {
    eng::Handle<eng::Object> tools = object()->FindChild(kEditorToolsObject);
    // Without the tools object the rest is skipped: hasMaterialBlock_ stays false, which makes
    // later sky colour requests return early, and the object is not kept across loads.
    if (!tools) return;
    materialBlock = {};
    hasMaterialBlock_ = true;
    actorShadowCtrl = tools->GetComponent<ActorShadowCtrl>();
    mapColorCtrl = tools->GetComponent<MapColorController>();
    mapCameraConfig = tools->GetComponent<MapCameraConfig>();
    SetAnimationEffect(false);
    FindGround();
    if (isDontDestroyOnLoad) eng::Object::KeepAcrossLoads(object());
}

// The ground's collider is made when its own object wakes, which may come after this one.
void UISceneController::Start() {
    // A backdrop without "MapEditorTools" sets nothing up, its ground neither.
    if (!meshCollider && object()->FindChild(kEditorToolsObject)) FindGround();
}

void UISceneController::FindGround() {
    const int tokLayer = CameraLayer::TOK_LAYER();
    for (eng::Handle<eng::MeshCollider> collider :
         object()->GetComponentsInChildren<eng::MeshCollider>(true)) {
        eng::Handle<eng::Object> holder = collider->object();
        // Both the layer and the name must match, so a collider on the right layer whose object is
        // called "wall" is passed over, while "map_tok1" is taken. If nothing matches,
        // meshCollider is left as it was.
        if (holder->layer() == tokLayer && holder->name.find(kGroundNameMark) != std::string::npos) {
            meshCollider = collider;
            return;
        }
    }
}

void UISceneController::OnDestroy() { RemoveLoadedScene(eng::Handle<UISceneController>(this)); }

void UISceneController::Update() { ProcessSkyColor(eng::Time::deltaTime()); }

// ---- The backdrop ----

void UISceneController::SetUISceneActive(bool active) { object()->SetActive(active); }

void UISceneController::SetUISceneInfo(bool isShow) {
    // A repeated call must stop here. A second show would otherwise store the backdrop position as
    // the zone position, and the way back would be lost.
    if (isShow == isInUIScene) return;
    SetUISceneActive(isShow);
    eng::Handle<PCActor> player = PLAYER::CurrentActor();
    if (player) player->ChangSceneSetState(!isShow);
    // The actor's own record is preferred; the player's current record stands in when there is no
    // actor or it has no record yet.
    std::shared_ptr<ActorInfo> record = player && player->mInfo ? player->mInfo : PLAYER::CurrentActorInfo();
    if (isShow) {
        // The zone position has to be saved before the next line overwrites it in the record. For
        // example, a player at (40, 25) entering at (3, 5) gets (40, 25) back on closing.
        if (record) savePosInZoneMap = record->cPos;
        if (record) record->UpdateInitialPos(playerPosUIScene.x, playerPosUIScene.y);
        if (mapCameraConfig) mapCameraConfig->RefreshCameraConfig();
    } else {
        if (record) record->UpdateInitialPos(savePosInZoneMap.x, savePosInZoneMap.y);
        BackdropSteps::ResetZoneCameraOffset();
    }
    // Comes after the record has changed in either branch, because the model is placed from the
    // record.
    if (player) player->BindPosition(true, true);
    if (eng::Handle<CharacterManager> registry = CharacterManager::Inst())
        registry->OnUpdateNpcActorVisible();
    // Set last, so code reached by the calls above still reads the previous state.
    isInUIScene = isShow;
}

void UISceneController::SetSkyBoxColorTansition(float time, eng::Color destColor) {
    // A backdrop without its tools object has no property block: its sky keeps its colour.
    if (!hasMaterialBlock_) return;
    if (!skyboxRenderer)
        if (eng::Handle<eng::Object> sky = object()->FindChild(kSkyBoxChild))
            skyboxRenderer = sky->GetComponent<eng::Renderer>();
    // Restarts the clock, so a request made during a running fade replaces it. The start colour is
    // then read from the property block that the fade has been writing, and the sky goes on from
    // the shade it had reached.
    skyBoxStartTime = 0;
    skyBoxTransitionTime = time;
    skyBoxDestColor = destColor;
    if (skyboxRenderer) {
        if (skyboxRenderer->HasPropertyBlock())
            skyBoxStartColor = skyboxRenderer->propertyBlock().GetColor(kSkyColor);
        else if (auto shared = skyboxRenderer->sharedMaterial())
            skyBoxStartColor = shared->GetColor(kSkyColor);
    }
    isSkyColorTransiton = true;
}

void UISceneController::ProcessSkyColor(float deltaTime) {
    if (!isSkyColorTransiton) return;
    skyBoxStartTime += deltaTime;
    // A change of no length ends at once on the end colour.
    float t =
        skyBoxTransitionTime > 0 ? std::clamp(skyBoxStartTime / skyBoxTransitionTime, 0.0f, 1.0f) : 1.0f;
    // With a length of 2 seconds and 0.5 elapsed, t is 0.25, so red going from 1 to 0.2 stands at
    // 0.8. Alpha is fixed at 1, whatever the end colour holds.
    eng::Color color(skyBoxStartColor.r + (skyBoxDestColor.r - skyBoxStartColor.r) * t,
                     skyBoxStartColor.g + (skyBoxDestColor.g - skyBoxStartColor.g) * t,
                     skyBoxStartColor.b + (skyBoxDestColor.b - skyBoxStartColor.b) * t, 1);
    if (skyboxRenderer) {
        // The renderer's block is read first so that its other properties survive when the whole
        // block is set again.
        skyboxRenderer->GetPropertyBlock(materialBlock);
        materialBlock.SetColor(kSkyColor, color);
        skyboxRenderer->SetPropertyBlock(materialBlock);
    }
    if (t >= 1) isSkyColorTransiton = false;
}

void UISceneController::StartSceneAnimation(const std::string &nodePath, const std::string &animName,
                                            bool forceFindNode) {
    // Once an animator has been found, nodePath is ignored unless forceFindNode is true; switching
    // to another node therefore needs the flag.
    if (!sceneAnimator || forceFindNode) {
        eng::Handle<eng::Object> node = object()->FindChild(nodePath);
        if (!node) return;
        sceneAnimator = node->GetComponent<eng::Animator>();
    }
    if (sceneAnimator) sceneAnimator->CrossFade(animName, kCrossFade, 0);
}

void UISceneController::StartSceneAnimation(const std::string &nodeName, const std::string &animName) {
    // The float argument selects the overload that searches sceneAnimatorList; a bool in its place
    // would select the one that looks up a child node.
    StartSceneAnimation(nodeName, animName, kCrossFade);
}

void UISceneController::StartSceneAnimation(const std::string &nodeName, const std::string &animName,
                                            float normalizedTransitionDuration) {
    for (const auto &animator : sceneAnimatorList)
        if (animator && animator->object()->name == nodeName)
            animator->CrossFade(animName, normalizedTransitionDuration, 0);
}

void UISceneController::SetAnimationEffect(bool isShow) {
    for (const auto &effect : sceneAnimEffect)
        if (effect) effect->SetActive(isShow);
}

void UISceneController::SetAnimationEffect(const std::string &nodeName, bool isShow) {
    if (eng::Handle<eng::Object> node = object()->FindChild(nodeName)) node->SetActive(isShow);
}

bool UISceneController::IsWalkable(eng::Vec3 pos) {
    // When FindGround has matched nothing, meshCollider is still empty and is handed on as it is.
    return SubMapWalkTest::IsWalkable(meshCollider, viewRay, airWallRay, pos);
}
