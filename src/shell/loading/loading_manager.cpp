/*
 * Drives a change of scene from the request to the closing of the loading panel, for both zones
 * and dungeons. A start call hands the id to the map manager, opens the panel, ends the current
 * scene's framework and starts a routine that picks zone or battle set-up from the map. That
 * routine finally sets isLoading, which makes Update pump the preloader until the finished event
 * clears it. Phase events trigger the one-time set-up and the push registration once resources are
 * preloaded. The last methods load additive backdrop scenes, whose state is kept in
 * UISceneController.
 */
#include "shell/loading/loading_manager.h"

#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "actors/timeline/anim_dic.h"
#include "actors/timeline/effect_dic.h"
#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "core/settings/cfg.h"
#include "core/settings/constants.h"
#include "core/tables/data_list_manager.h"
#include "engine/core/error.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"
#include "online/net_game_req.h"
#include "platform/analytics/analytics_manager.h"
#include "platform/sdk/sdk_util.h"
#include "protocol/scene_response.h"
#include "shell/frameworks/framework_manager.h"
#include "shell/loading/preload_manager.h"
#include "shell/ports.h"
#include "ui/ugui_root.h"
#include "ui/ui_manager.h"
#include "world/backdrop/ui_scene_controller.h"
#include "world/cameras/camera_controller.h"
#include "world/map/map_camera_config.h"
#include "world/map/map_manager.h"

using CustomEventSystem::EventConst;
using CustomEventSystem::EventManager;

namespace {

// The phase travels as an int, which OnUpdateLoadingPhase reads back with AsInt.
void RaisePhase(LoadingPhase phase) { EventManager::Dispatch(EventConst::UPDATE_LOADING_PHASE, int(phase)); }

// Without a map manager the answer is false, so callers take the zone path.
bool IsDungeonMap() {
    auto map = MapManager::Inst();
    return map && map->isDungeonMap;
}

}  // namespace

// Adding and removing both build their callback here, so the two name the same object and method.
eng::Callback<void(const eng::Value &)> LoadingManager::Listener(
    void (LoadingManager::*method)(const eng::Value &)) {
    return eng::Callback<void(const eng::Value &)>::Method(this, method);
}

void LoadingManager::InitAwake() {
    isFirstLoading = true;
    EventManager::AddListener(EventConst::UPDATE_LOADING_PHASE,
                              Listener(&LoadingManager::OnUpdateLoadingPhase));
    EventManager::AddListener(EventConst::PANEL_LOADING_CLOSE, Listener(&LoadingManager::OnLoadingClose));
    EventManager::AddListener(EventConst::PANEL_LOADING_FINISHED, Listener(&LoadingManager::OnLoadingFinish));
}

void LoadingManager::OnDestroy() {
    EventManager::RemoveListener(EventConst::UPDATE_LOADING_PHASE,
                                 Listener(&LoadingManager::OnUpdateLoadingPhase));
    EventManager::RemoveListener(EventConst::PANEL_LOADING_CLOSE, Listener(&LoadingManager::OnLoadingClose));
    EventManager::RemoveListener(EventConst::PANEL_LOADING_FINISHED,
                                 Listener(&LoadingManager::OnLoadingFinish));
}

void LoadingManager::Update() {
    // The preloader advances once per frame, and only between the end of StartLoadingDelay and
    // OnLoadingFinish.
    if (isLoading) PreloadManager::Inst().Process();
}

void LoadingManager::StartLoading(const Message::ResEnterScene &msg) {
    const std::int32_t sceneId = msg.SceneId();
    // The map manager is told first, because the routine started below takes the dungeon flag and
    // the scene name from it.
    if (auto map = MapManager::Inst()) map->LoadScene(sceneId);
    OpenLoadingPanel(sceneId);
    if (auto frameworks = FrameworkManager::Inst()) frameworks->EndScene();
    StartRoutine(StartLoadingDelay());
    AnalyticsManager::TrackEvent("start_loading",
                                 {{"country", eng::Value(SDKUtil::Inst().ClientCountry())},
                                  {"loadingtype", eng::Value(std::to_string(sceneId))}},
                                 "");
}

// Enters a dungeon from a bare id instead of a scene message. Unlike StartLoading it makes the
// character registry leave the zone itself, and it sends no analytics event.
void LoadingManager::StartBattleSimulation(std::int32_t dungeonId) {
    if (auto map = MapManager::Inst()) map->LoadDungeon(dungeonId);
    OpenLoadingPanel(dungeonId);
    if (auto frameworks = FrameworkManager::Inst()) frameworks->EndScene();
    if (auto registry = CharacterManager::Inst()) registry->OnLeaveZone();
    StartRoutine(StartLoadingDelay());
}

void LoadingManager::OpenLoadingPanel(std::int32_t id) {
    try {
        // Loading opens before login closes. Both dispatches share one try, so an exception from
        // the first also skips the second.
        EventManager::Dispatch(EventConst::OPEN_UI,
                               eng::Value::Box(UIParams("Panel_Loading", eng::Value(id))));
        EventManager::Dispatch(EventConst::CLOSE_UI, "Panel_Login");
    } catch (const std::exception &error) {
        // A failing panel must not stop the loading.
        BrenicLog::LogUtil::Error("LoadingManager", "OpenLoadingPanel", error.what());
    }
}

eng::Routine LoadingManager::StartLoadingDelay() {
    // Battle mode is set ahead of the waits, while zone mode is set later, in StartZoneLoading.
    if (IsDungeonMap()) PreloadManager::Inst().effPreloadMode = PreloadMode::BATTLE;
    // Two frame ends pass before the heavy set-up, leaving the opened loading panel frames in
    // which it can be drawn.
    co_await eng::EndOfFrame();
    co_await eng::EndOfFrame();
    if (IsDungeonMap())
        StartBattleLoading();
    else
        StartZoneLoading();
    EventManager::Dispatch(EventConst::ON_ENTER_ZONE);
    co_await eng::EndOfFrame();
    // Set last, a frame after the set-up, so that Update does not pump the preloader while the
    // scene and its actors are still being prepared.
    isLoading = true;
}

void LoadingManager::ChangeScene() {
    auto frameworks = FrameworkManager::Inst();
    if (!frameworks) return;
    auto map = MapManager::Inst();
    frameworks->ChangeScene(map ? map->curSceneName : std::string());
}

// Sets up in dependency order: scene, map grid, camera, start position, then the actors. The
// player's record is fetched after its start position is set and bound before NPCs and goods are
// created. Without a character registry the method stops short of the actors.
void LoadingManager::StartZoneLoading() {
    RaisePhase(LoadingPhase::None);
    PreloadManager::Inst().effPreloadMode = PreloadMode::ZONE;
    ChangeScene();
    auto map = MapManager::Inst();
    if (map) map->LoadMapGrid();
    if (auto cameras = CameraController::Inst()) {
        // Boss hunting scenes are zones, yet they use the same camera as battles.
        if (map && map->IsHuntingBossScene())
            cameras->UsePVPCamera();
        else
            cameras->UsePVECamera();
    }
    PLAYER::SetZonePlayerStartPos();
    auto record = PLAYER::CurrentActorInfo();
    if (record) record->lookAngle = 0;
    auto registry = CharacterManager::Inst();
    if (!registry) return;
    registry->BindPlayer(record);
    registry->EnterZoneInitNPC();
    registry->EnterZoneInitGoods();
    registry->OnEnterZone();
}

// Moves the player's record from its zone id to the fixed battle id before binding it. Zone NPCs
// and goods are not created here; BindLoadingInfo completes the entry.
void LoadingManager::StartBattleLoading() {
    RaisePhase(LoadingPhase::None);
    ChangeScene();
    if (auto map = MapManager::Inst()) map->LoadMapGrid();
    if (auto cameras = CameraController::Inst()) cameras->UsePVPCamera();
    PLAYER::SetBattlePlayerStartPos();
    auto record = PLAYER::CurrentActorInfo();
    auto registry = CharacterManager::Inst();
    if (record && registry) {
        eng::Handle<Actor> old = registry->GetActorById(record->id);
        // The old player actor must go while the record still carries the zone id, since the
        // lookup uses that id and it is overwritten below. A record already holding the battle id
        // keeps its actor.
        if (old && dynamic_cast<PCActor *>(old.Get()) && record->id != BattleConst::PLAYER_NORMAL_ID) {
            registry->RemoveActorById(record->id);
            PLAYER::ClearCurActor();
        }
    }
    if (record) {
        record->lookAngle = 0;
        record->id = BattleConst::PLAYER_NORMAL_ID;
    }
    if (registry) registry->BindPlayer(record);
    BindLoadingInfo();
}

// The registry is set to work before the battle is initialised and told of the zone entry
// afterwards. Scene id 0 is passed when there is no map manager.
void LoadingManager::BindLoadingInfo() {
    auto registry = CharacterManager::Inst();
    if (registry) registry->SetWork(true);
    auto map = MapManager::Inst();
    ShellPorts::Game().InitBattle(map ? map->sceneId : 0);
    if (registry) registry->OnEnterZone();
}

void LoadingManager::OnUpdateLoadingPhase(const eng::Value &param) {
    auto frameworks = FrameworkManager::Inst();
    // Phases raised under the login or selection framework are ignored without touching the flags,
    // so the one-time work still waits for the first ResPreloaded outside them.
    if (frameworks && (frameworks->IsLoginFramework() || frameworks->IsSelectedFramework())) return;
    if (param.AsInt() != int(LoadingPhase::ResPreloaded)) return;
    if (isFirstLoading) FirstLoadingInit();
    if (isLoadingAfterLogin) {
        isLoadingAfterLogin = false;
        NET::GAME_REQ::SendPushRegister();
    }
}

// Runs at the first accepted ResPreloaded and clears isFirstLoading, so later scene changes skip
// it. The backdrop preload is a separate routine and does not hold up this one.
void LoadingManager::FirstLoadingInit() {
    Engine::AnimDic::Init();
    Engine::EffectDic::Init();
    PreloadManager::Inst().CheckPreConfig();
    isFirstLoading = false;
    StartRoutine(PreloadUIScene());
}

eng::Routine LoadingManager::PreloadUIScene() {
    co_await eng::Seconds(kUIScenePreloadSeconds);
    auto row =
        DataProperty::DataListManager::Inst().GetData("CommanderClientConfig", std::string("SceneName"));
    // The preload is optional: a missing row or an empty scene name ends the routine quietly.
    if (!row) co_return;
    const std::string sceneName = row->GetString("default");
    if (sceneName.empty()) co_return;
    // Kept out of the backdrop registry: a later request loads it again.
    LoadUISceneAsync(sceneName);
}

void LoadingManager::OnLoadingFinish(const eng::Value &) {
    // Cleared before StopPreload, so Update no longer pumps the preloader that is being stopped.
    isLoading = false;
    PreloadManager::Inst().StopPreload();
    if (eng::Handle<PCActor> own = PLAYER::CurrentActor()) own->InitSelfPlayerCamera();
    if (auto map = MapManager::Inst()) map->RefreshCameraConfig();
    if (auto root = UGUIRoot::Inst()) root->SetCameraRawImageActive(true);
    EventManager::Dispatch(EventConst::REQ_SERVER_TIME);
}

// After a zone load the player's pending move callback is run. After a dungeon load the battle
// camera animation starts instead, and the callback is cleared so that it cannot fire after a
// later load.
void LoadingManager::OnLoadingClose(const eng::Value &) {
    if (auto root = UGUIRoot::Inst()) root->SetUIRootMask(false);
    if (!IsDungeonMap()) {
        PLAYER::OnLoadingEndMoveCallback();
        return;
    }
    ShellPorts::Game().StartEnterBattleCameraAnim();
    EventManager::Dispatch(EventConst::ON_BATTLEANIM_START);
    PLAYER::ClearLoadingEndMoveCallback();
}

bool LoadingManager::IsAsyncLoadingScene(const std::string &sceneName) const {
    return UISceneController::IsAsyncLoadingScene(sceneName);
}

void LoadingManager::LoadUISceneAsync(const std::string &sceneName,
                                      std::function<void(eng::Handle<UISceneController>)> callback) {
    // Sent even when the wanted scene is already loaded or on its way, so other backdrops are told
    // to close in each case.
    EventManager::Dispatch(EventConst::CLOSE_OTHER_UI_SCENE, sceneName);
    // A request for a scene still in flight ends here and its callback is not called; the first
    // request's completion does the registering.
    if (IsAsyncLoadingScene(sceneName)) return;
    if (UISceneController::IsLoadedScene(sceneName)) {
        // For a loaded scene the callback runs before this method returns, so callers must not
        // count on a delay.
        if (callback) callback(UISceneController::GetUISceneController(sceneName));
        return;
    }
    std::shared_ptr<eng::SceneLoad> load = LoadUISceneAsync(sceneName);
    if (!load) return;
    // The in-flight set is the backdrop registry's, shared with every other caller.
    UISceneController::AddAsyncLoadingScene(sceneName);
    // The name and callback are captured by value because completion can come after this call has
    // returned. The in-flight mark is removed first, so the callback may request the scene again.
    load->OnCompleted([sceneName, callback](eng::AsyncOperation &) {
        UISceneController::RemoveAsyncLoadingScene(sceneName);
        eng::Handle<UISceneController> controller;
        if (eng::Handle<eng::Scene> scene = eng::SceneManager::GetSceneByName(sceneName)) {
            for (const eng::Handle<eng::Object> &root : scene->GetRootObjects()) {
                if (!root) continue;
                // The first root object carrying a controller wins. If none does, a null handle is
                // both registered and passed to the callback, which must therefore test it.
                controller = root->GetComponent<UISceneController>();
                if (controller) break;
            }
        }
        UISceneController::SetUISceneController(sceneName, controller);
        if (callback) callback(controller);
    });
}

// Starts the load and nothing more: no registration and no closing of other backdrops. Additive
// mode keeps the current scene in place, and the caller above treats a null result as a load that
// did not start.
std::shared_ptr<eng::SceneLoad> LoadingManager::LoadUISceneAsync(const std::string &sceneName) {
    return eng::SceneManager::LoadSceneAsync(FrameworkManager::ResolveScenePath(sceneName),
                                             eng::LoadSceneMode::Additive);
}
