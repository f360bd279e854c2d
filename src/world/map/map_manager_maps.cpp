// The scene cache, the map root set-up, map switching and the map queries.
#include <algorithm>

#include "actors/actor_shadow_ctrl.h"
#include "actors/character_manager.h"
#include "actors/pc_actor.h"
#include "actors/player.h"
#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "core/settings/constants.h"
#include "core/tables/data.h"
#include "engine/assets/asset_types.h"
#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "engine/space/collider.h"
#include "presentation/sound/sound_manager.h"
#include "world/backdrop/ui_scene_controller.h"
#include "world/cameras/camera_controller.h"
#include "world/cameras/main_camera_controller.h"
#include "world/cameras/set_top_camera.h"
#include "world/map/camp_map_controller.h"
#include "world/map/map_camera_config.h"
#include "world/map/map_color_controller.h"
#include "world/map/map_effect_controller.h"
#include "world/map/map_manager.h"
#include "world/world_ports.h"

namespace {

using CustomEventSystem::EventConst;
using CustomEventSystem::EventManager;

constexpr const char *kEditorToolsObject = "MapEditorTools";
constexpr const char *kEffectControllerChild = "MapEffectController";
constexpr const char *kCampMusic = "BGM_C_yingdi_01";
/// The ground height ray starts this far above the point and reaches this far.
constexpr float kGroundRayLift = 30;
constexpr float kGroundRayLength = 50;
constexpr float kTowerTransitionSeconds = 7;

bool ContainsIgnoringCase(const std::string &text, const std::string &part) {
    return eng::AsciiLower(text).find(eng::AsciiLower(part)) != std::string::npos;
}

// With position 0, rfind can match only at the very start, so the rest of the text is not
// searched.
bool StartsWith(const std::string &text, const std::string &prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

// ---- Scene cache ----

void MapManager::SavedCurrentScene() {
    // Before the first scene is loaded there is no name, and so nothing to hide or cache.
    if (curSceneName.empty()) return;
    // Leaves room for the scene added below. With a limit of 3 the search for a battle map starts
    // at 2 entries: one is dropped, and the current scene brings the list back to 2. The list is
    // ordered by age, so the oldest battle map is the one found.
    if (std::int32_t(sceneCacheList.size()) >= maxCacheScene - 1) {
        auto fight = std::find_if(sceneCacheList.begin(), sceneCacheList.end(), [](const std::string &name) {
            return ContainsIgnoringCase(name, kFightMarker);
        });
        // Without a battle map in the cache nothing is unloaded and the cache grows.
        if (fight != sceneCacheList.end()) {
            eng::SceneManager::UnloadSceneAsync(*fight);
            // Erased after the unload call, which still reads the name through this iterator.
            sceneCacheList.erase(fight);
        }
    }
    SetCurMapDisabled();
    // A scene already in the list keeps its old place instead of being entered twice.
    if (!IsSavedScene(curSceneName)) sceneCacheList.push_back(curSceneName);
}

bool MapManager::IsSavedScene(const std::string &sceneName) const {
    return std::find(sceneCacheList.begin(), sceneCacheList.end(), sceneName) != sceneCacheList.end();
}

bool MapManager::UseCachedScene(const std::string &sceneName) {
    if (sceneName.empty()) return false;
    SetCurMapDisabled();
    // The name leaves the cache whether or not the scene can be used, so an entry whose scene is
    // gone does not linger. When the result is false, the previous map has already been hidden and
    // curMapRoot is empty.
    sceneCacheList.erase(std::remove(sceneCacheList.begin(), sceneCacheList.end(), sceneName),
                         sceneCacheList.end());
    eng::Handle<eng::Scene> scene = eng::SceneManager::GetSceneByName(sceneName);
    if (!scene || !scene->isLoaded()) return false;
    for (eng::Handle<eng::Object> root : scene->GetRootObjects()) {
        root->SetActive(true);
        // The map root is recognised by its name prefix. Should several roots carry it, the last
        // one wins.
        if (StartsWith(root->name, sceneRootName)) curMapRoot = root;
    }
    return true;
}

void MapManager::SetCurMapDisabled() {
    // The handle is emptied at the end, so a second call does nothing. That happens when
    // LoadSceneRecord has hidden the map and UseCachedScene follows.
    if (!curMapRoot) return;
    if (mapColorCtrl) {
        mapColorCtrl->SetMapGroundDefault();
        mapColorCtrl->SetMapGroundVisible(false);
        mapColorCtrl->SetDefaultSenceColor();
    }
    curMapRoot->SetActive(false);
    curMapRoot = {};
}

// ---- Map root set-up ----

void MapManager::OnEnterZone() {
    eng::Handle<eng::Scene> scene = eng::SceneManager::GetSceneByName(curSceneName);
    const std::string rootName = sceneRootName + curSceneName;
    // The root is set already when UseCachedScene has found one. Otherwise an empty object is
    // created and moved into the loaded scene, to become the parent of the scene's other roots.
    if (!curMapRoot) {
        curMapRoot = eng::Object::Create(rootName);
        if (scene) eng::SceneManager::MoveObjectToScene(curMapRoot, scene);
    }
    setTopCamera = curMapRoot->GetComponent<SetTopCamera>();
    if (!setTopCamera) setTopCamera = curMapRoot->AddComponent<SetTopCamera>();
    // Must run before the effect controller is looked up below, because it clears
    // mapEffectController when it finds the tools object.
    InitMapEditorNode();
    // Gathers the scene's other roots under the map root, so that hiding this one object hides the
    // whole map. They are told apart by name. The two lookups that follow search the root's
    // children and therefore depend on this step.
    if (scene)
        for (eng::Handle<eng::Object> root : scene->GetRootObjects())
            if (root->name != curMapRoot->name) root->transform()->SetParent(curMapRoot->transform(), true);
    if (auto child = curMapRoot->transform()->Find(kEffectControllerChild))
        mapEffectController = child->GetComponent<MapEffectController>();
    const int tokLayer = CameraLayer::TOK_LAYER();
    // The first child on the ground layer decides and ends the search, even when it has no mesh
    // collider; the handle is then empty and CheckIsOutSide answers true for each point.
    for (int i = 0; i < curMapRoot->childCount(); ++i) {
        eng::Handle<eng::Object> child = curMapRoot->GetChild(i);
        if (child->layer() != tokLayer) continue;
        meshCollider = child->GetComponent<eng::MeshCollider>();
        break;
    }
    setTopCamera->OnEnterZone();
    eng::RenderSettings::ambientLight(eng::Color(1, 1, 1, 1));
}

void MapManager::InitMapEditorNode() {
    // Cached maps are inactive, so the active one's tools are found.
    eng::Handle<eng::Object> tools = eng::Object::Find(kEditorToolsObject);
    // Without a tools object the controller handles keep their values.
    if (!tools) return;
    actorShadowCtrl = tools->GetComponent<ActorShadowCtrl>();
    mapColorCtrl = tools->GetComponent<MapColorController>();
    mapCameraConfig = tools->GetComponent<MapCameraConfig>();
    mapEffectController = {};
}

// ---- Switching ----

void MapManager::SwitchToCampMap() {
    if (curMapRoot) {
        // An inactive root means the zone map has been left already, so a repeated call neither
        // restarts the music nor sends the event again. When there is no root at all, the switch
        // goes ahead.
        if (!curMapRoot->activeInHierarchy()) return;
        curMapRoot->SetActive(false);
    }
    if (eng::Handle<CampMapController> camp = CampMapController::Inst()) {
        // These handles take precedence over the zone map's own in GetActorShadowCtrl and
        // GetMapColorController, and the first of them is what IsInUIScene tests.
        actorShadowCtrlUIScene = camp->actorShadowCtrl;
        mapColorCtrlUIScene = camp->mapColorCtrl;
        camp->SetCampMapInfo(true);
    } else {
        // Only logged: the camp interface and music are still switched on.
        BrenicLog::LogUtil::Error("MapManager", "SwitchToCampMap", "no camp map is loaded");
    }
    EventManager::Dispatch(EventConst::SET_CAMP_MAIN_UI_STATE, true);
    if (eng::Handle<SoundManager> sound = SoundManager::Inst()) sound->PlaySourceBGM(kCampMusic);
}

void MapManager::SwitchToZoneMap() {
    if (curMapRoot) {
        // The mirror of the test in SwitchToCampMap: an active root means the zone map is shown
        // already.
        if (curMapRoot->activeInHierarchy()) return;
        curMapRoot->SetActive(true);
    }
    // Emptied before the shadow refresh at the end, so that GetActorShadowCtrl gives the zone
    // map's controller again by then.
    actorShadowCtrlUIScene = {};
    mapColorCtrlUIScene = {};
    RefreshCameraConfig();
    if (eng::Handle<CampMapController> camp = CampMapController::Inst()) camp->SetCampMapInfo(false);
    if (eng::Handle<SoundManager> sound = SoundManager::Inst()) sound->PlayCurZoneSourceBGM();
    EventManager::Dispatch(EventConst::SET_CAMP_MAIN_UI_STATE, false);
    if (eng::Handle<CharacterManager> registry = CharacterManager::Inst()) registry->RefreshAllActorShadow();
}

void MapManager::SwitchToUIScene(const std::string &sceneName, float playerPosX, float playerPosY) {
    if (curMapRoot) curMapRoot->SetActive(false);
    eng::Handle<UISceneController> backdrop = UISceneController::GetUISceneController(sceneName);
    // An unknown name leaves the zone map hidden.
    if (!backdrop) return;
    curUISceneName = sceneName;
    // Set before the backdrop is switched on, so shadow and colour queries made from there on
    // already use the backdrop's controllers where it has them.
    actorShadowCtrlUIScene = backdrop->GetActorShadowCtrl();
    mapColorCtrlUIScene = backdrop->GetMapColorController();
    backdrop->SetPlayerPos(playerPosX, playerPosY);
    backdrop->SetUISceneInfo(true);
}

void MapManager::SwitchToZoneFromUIScene(const std::string &sceneName) {
    if (curMapRoot) {
        if (curMapRoot->activeInHierarchy()) return;
        curMapRoot->SetActive(true);
    }
    curUISceneName.reset();
    actorShadowCtrlUIScene = {};
    mapColorCtrlUIScene = {};
    RefreshCameraConfig();
    if (eng::Handle<UISceneController> backdrop = UISceneController::GetUISceneController(sceneName))
        backdrop->SetUISceneInfo(false);
    if (eng::Handle<CharacterManager> registry = CharacterManager::Inst()) registry->RefreshAllActorShadow();
}

void MapManager::LeaveCurUIScene() {
    if (curUISceneName && !curUISceneName->empty()) SwitchToZoneFromUIScene(*curUISceneName);
    eng::Handle<CameraController> cameras = CameraController::Inst();
    // Done whether or not a backdrop was shown.
    if (cameras && cameras->zoneCamera) cameras->zoneCamera->IsEnabledNumericBoundaries(false);
}

void MapManager::LoadUISceneAsync(const std::string &sceneName,
                                  std::function<void(eng::Handle<UISceneController>)> callback) {
    WorldPorts::Shell().LoadUISceneAsync(sceneName, std::move(callback));
    // Sent as soon as the load call returns, not from the callback.
    EventManager::Dispatch(EventConst::ON_RESET_TASK);
}

// ---- Queries ----

eng::Vec3 MapManager::GetViewPosition(eng::Vec3 cPos) {
    // A negative layer gives an empty mask, as shifting by a negative amount is undefined. Layer
    // 8, for example, gives 256.
    const int tokMask = CameraLayer::TOK_LAYER() < 0 ? 0 : 1 << CameraLayer::TOK_LAYER();
    // The ray begins 30 above the point and is 50 long, so it finds ground up to 20 below: for
    // height 5 it runs from 35 to -15. The origin is overwritten by each ground query, so nothing
    // may rely on its value between calls.
    viewRay.origin = cPos + eng::Vec3(0, kGroundRayLift, 0);
    eng::RaycastHit hit;
    if (eng::Physics::Raycast(viewRay, hit, kGroundRayLength, tokMask)) return hit.point;
    // Over a hole, the height of the cell centre keeps the character on the ground.
    auto cell = CellOf(cPos.x, cPos.z);
    if (!cell) return cPos;
    CommonUtility::Vec2 centre = CellCentre(*cell);
    // The second try keeps the caller's height but moves to the cell centre: at one cell per unit,
    // (2.3, 4.6) is tested at (2, 5). A hit lends only its height, and x and z stay as given, so
    // the character is not pulled sideways.
    viewRay.origin = eng::Vec3(centre.x, cPos.y + kGroundRayLift, centre.y);
    if (eng::Physics::Raycast(viewRay, hit, kGroundRayLength, tokMask))
        return eng::Vec3(cPos.x, hit.point.y, cPos.z);
    return cPos;
}

std::optional<std::string> MapManager::GetCurSceneName() const {
    // An empty name stands for no scene. After LoadSceneRecord the name can be the download
    // fallback rather than the configured one.
    if (curSceneName.empty()) return std::nullopt;
    return curSceneName;
}

std::optional<std::string> MapManager::GetCurZoneName() const {
    if (mapName.empty()) return std::nullopt;
    return mapName;
}

std::optional<std::string> MapManager::GetCurZoneBGM() const {
    if (!mapData) return std::nullopt;
    return mapData->GetString("BGM");
}

// The controller of a camp map or backdrop wins while it is set. One that has no shadow controller
// falls back to the zone map's.
eng::Handle<ActorShadowCtrl> MapManager::GetActorShadowCtrl() const {
    return actorShadowCtrlUIScene ? actorShadowCtrlUIScene : actorShadowCtrl;
}

eng::Handle<MapColorController> MapManager::GetMapColorController() const {
    return mapColorCtrlUIScene ? mapColorCtrlUIScene : mapColorCtrl;
}

eng::Vec4 MapManager::GetActorShadowDir() const {
    eng::Handle<ActorShadowCtrl> shadow = GetActorShadowCtrl();
    // A fixed light direction serves maps without a shadow controller; w is 0 in both cases.
    if (!shadow) return eng::Vec4(1.82f, 4.35f, -1.94f, 0);
    return eng::Vec4(shadow->lightDir.x, shadow->lightDir.y, shadow->lightDir.z, 0);
}

eng::Color MapManager::GetActorShadowColor() const {
    eng::Handle<ActorShadowCtrl> shadow = GetActorShadowCtrl();
    // Without a controller the shadow is black with an opacity of 0.81.
    return shadow ? shadow->shadowColor : eng::Color(0, 0, 0, 0.81f);
}

void MapManager::SetMapColor(eng::Color color, float effectOpacity, float changeTime) {
    if (eng::Handle<MapColorController> colour = GetMapColorController())
        colour->SetSceneToDark(color, effectOpacity, changeTime);
}

void MapManager::SetMapGroundVisible(bool isVisible) {
    if (eng::Handle<MapColorController> colour = GetMapColorController())
        colour->SetMapGroundVisible(isVisible);
}

// Judged by the shadow controller handle, not by curUISceneName, because the camp map sets no
// scene name.
bool MapManager::IsInUIScene() const { return bool(actorShadowCtrlUIScene); }

void MapManager::RefreshCameraConfig() {
    if (mapCameraConfig) mapCameraConfig->RefreshCameraConfig();
}

// ---- Map effects and camera ----

void MapManager::ShowMapEffect(const std::string &key, bool isHideCurEffect) {
    if (mapEffectController) mapEffectController->Show(key, isHideCurEffect);
}

void MapManager::ShowMapDefaultEffect() {
    if (mapEffectController) mapEffectController->ShowDefaultEffect();
}

void MapManager::HideMapEffect(const std::string &key) {
    if (mapEffectController) mapEffectController->Hide(key);
}

void MapManager::ShowEnergyTowerTransition() { StartRoutine(ShowTowerTransitionDelay()); }

// The effect controller is looked up again at each call. If another map has been entered during
// the 7 seconds, the last two steps therefore act on that map's controller, or do nothing when
// there is none.
eng::Routine MapManager::ShowTowerTransitionDelay() {
    // Passing false leaves the other groups as they are, so the default effect stays visible
    // during the transition and is hidden by name afterwards.
    ShowMapEffect("EnergyTransition_1", false);
    co_await eng::Seconds(kTowerTransitionSeconds);
    HideMapEffect("Default");
    ShowMapEffect("EnergyFull", false);
}

void MapManager::ResetCameraLayer() {
    eng::Handle<CameraController> cameras = CameraController::Inst();
    if (!cameras) return;
    eng::Handle<PCActor> player = PLAYER::CurrentActor();
    // The camera is set up again around the player only when both exist; the culling mask below
    // does not depend on the player.
    if (eng::Handle<BaseCamera> camera = cameras->CurCamera(); camera && player)
        camera->Init(player->transform());
    if (cameras->zoneCamera) cameras->zoneCamera->SetCameraCullingMask(true);
}
