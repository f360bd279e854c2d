/*
 * Hands control back and forth between a per-frame state machine and two chained routines.
 * ChangeScene ends the running framework at once and records the target; later Update calls create
 * the next framework and wait for its scene. The unload and preload routines then take over, and
 * the second one sets Begin, from which Update goes on to Process. Both sides write sceneState, so
 * a new request must first stop the routine held in loadingStep_. Hooks and listeners may call
 * ChangeScene themselves, which is why states are set before they run.
 */
#include "shell/frameworks/framework_manager.h"

#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "core/settings/cfg.h"
#include "core/tables/data_list_manager.h"
#include "core/text/number_text.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "resources/loader/res_manager.h"
#include "shell/frameworks/frame_work_login.h"
#include "shell/frameworks/frame_work_zone.h"
#include "shell/ports.h"

using CustomEventSystem::EventConst;
using CustomEventSystem::EventManager;
using Listener = CustomEventSystem::EventManager::EventListenerDelegate;

namespace {

void RaisePhase(LoadingPhase phase) { EventManager::Dispatch(EventConst::UPDATE_LOADING_PHASE, int(phase)); }

}  // namespace

void FrameworkManager::InitAwake() {
    EventManager::AddListener(EventConst::CHANGE_SELECT_CHARACTER,
                              Listener::Method(this, &FrameworkManager::ChangeSelectCharacterScene));
    EventManager::AddListener(EventConst::PANEL_LOADING_FINISHED,
                              Listener::Method(this, &FrameworkManager::PanelLoadingFinish));
    // A row may replace the default of 0.4 s: the text "0.8" makes the loading panel stay 0.8 s
    // longer. A missing row or an empty text changes nothing.
    auto row = DataProperty::DataListManager::Inst().GetData("GameClientConfig", "LoadingDelayClose");
    if (!row) return;
    const std::string text = row->GetString("default");
    if (text.empty()) return;
    // A text that is not a number keeps the default.
    if (auto seconds = CommonUtility::ReadFloatText(text)) delayCloseLoadingTime = *seconds;
}

void FrameworkManager::OnDestroy() {
    EventManager::RemoveListener(EventConst::CHANGE_SELECT_CHARACTER,
                                 Listener::Method(this, &FrameworkManager::ChangeSelectCharacterScene));
    EventManager::RemoveListener(EventConst::PANEL_LOADING_FINISHED,
                                 Listener::Method(this, &FrameworkManager::PanelLoadingFinish));
}

void FrameworkManager::ChangeScene(const std::string &sceneName) {
    ShellPorts::Game().StopBgm();
    // The steps of an earlier load must not set Begin for this one.
    StopLoadingSteps();
    // Target and state are set before the end step. If that step asks for scene B while A is being
    // requested, B is written last and stays; set afterwards, A would overwrite it.
    nextScene = sceneName;
    sceneState = SceneState::Change;
    EndScene();
}

void FrameworkManager::EndScene() {
    // Taken out first: an end step may ask for another change.
    std::unique_ptr<IFrameWork> ending = std::move(mCurrentFrameWork);
    // The framework is destroyed when this function returns, so its end step must have removed
    // every listener that points to it.
    if (ending) ending->OnEndScene();
}

void FrameworkManager::CreateNewFrameWork(const std::string &sceneName) {
    // Only these two scenes are chosen by name. For others the game port decides between dungeon
    // and zone, so an unknown name outside a dungeon gets the zone framework.
    if (sceneName == "SelectCharacter") {
        mCurrentFrameWork = std::make_unique<FrameWork_SelectCharacter>();
    } else if (sceneName == "Login") {
        mCurrentFrameWork = std::make_unique<FrameWork_Login>();
    } else if (ShellPorts::Game().IsDungeonMap()) {
        if (ShellPorts::Game().IsBattleVideo())
            mCurrentFrameWork = std::make_unique<FrameWork_BattleVideo>();
        else
            mCurrentFrameWork = std::make_unique<FrameWork_Battle>();
    } else {
        mCurrentFrameWork = std::make_unique<FrameWork_Zone>();
    }
    // This is the framework's ID, not the requested name: a dungeon scene gives "Battle" or
    // "BattleVideo". EndScene leaves it alone, so the Is...Framework tests answer for the old
    // framework until the next one is created.
    mSceneName = mCurrentFrameWork->ID();
}

std::string FrameworkManager::ResolveScenePath(const std::string &sceneName) {
    if (!CFG::assetBundleMode) return sceneName;
    for (const char *folder : {"Zone/", "Assets/Scene/"}) {
        // No value and an empty path are treated alike: the next folder is tried, and after the
        // last one the plain name is used.
        std::string path = ResManager::ResLoadScene(folder + sceneName).value_or("");
        if (!path.empty()) return path;
    }
    return sceneName;
}

void FrameworkManager::Update() {
    const float deltaTime = eng::Time::deltaTime();
    switch (sceneState) {
        case SceneState::None:
            break;
        case SceneState::Change:
            OnChangeScene();
            break;
        case SceneState::Load:
            OnLoadScene();
            break;
        case SceneState::Begin:
            mIsPrimeUpdate = true;
            // Set before the begin step, because that step may call ChangeScene; set after it,
            // Process would overwrite the requested Change.
            sceneState = SceneState::Process;
            OnBeginScene();
            break;
        case SceneState::Process:
            OnProcessScene(deltaTime);
            break;
    }
}

void FrameworkManager::OnChangeScene() {
    const std::string target = nextScene;
    CreateNewFrameWork(target);
    auto mode = eng::LoadSceneMode::Single;
    if (CFG::assetBundleMode) {
        ShellPorts::GamePort &game = ShellPorts::Game();
        // A saved scene that can be used again needs no load. A saved one that cannot, and any
        // unsaved scene outside a dungeon, clears the cache and loads in Single mode. An unsaved
        // dungeon loads additively and keeps the cache.
        if (game.IsSavedScene(target)) {
            if (game.UseCachedScene(target)) {
                nextScene.clear();
                // The state moves on before OnLoadFinish, whose loaded-scene hook may already ask
                // for another scene. No operation is pending here, so the Load frames only wait
                // for the routines.
                sceneState = SceneState::Load;
                OnLoadFinish();
                return;
            }
            game.ClearCacheScene();
        } else if (game.IsDungeonMap()) {
            mode = eng::LoadSceneMode::Additive;
        } else {
            game.ClearCacheScene();
        }
    }
    mAsyncOperation = eng::SceneManager::LoadSceneAsync(ResolveScenePath(target), mode);
    nextScene.clear();
    sceneState = SceneState::Load;
}

void FrameworkManager::OnLoadScene() {
    // OnLoadFinish releases the operation, so this happens once per load; the following frames do
    // nothing until PreloadRes sets Begin.
    if (mAsyncOperation && mAsyncOperation->isDone()) OnLoadFinish();
}

void FrameworkManager::OnLoadFinish() {
    RaisePhase(LoadingPhase::SceneLoaded);
    StartUnloadRes();
    mAsyncOperation.reset();
    // Comes last: if the hook calls ChangeScene, the routine started above is already in
    // loadingStep_ and can be stopped.
    if (mCurrentFrameWork) mCurrentFrameWork->OnLoadedScene();
}

void FrameworkManager::OnBeginScene() {
    if (mCurrentFrameWork) mCurrentFrameWork->OnBeginScene();
}

void FrameworkManager::OnProcessScene(float deltaTime) {
    // Skipped in the first frame after the begin, so the framework's OnPrimeUpdate runs before the
    // first network step.
    if (!mIsPrimeUpdate) ShellPorts::Net().Process(deltaTime);
    mIsPrimeUpdate = false;
    // A message handled above may have asked for another scene.
    if (sceneState == SceneState::Process && mCurrentFrameWork) mCurrentFrameWork->OnProcess(deltaTime);
    if (ShellPorts::Game().IsLocalServerStarted()) ShellPorts::Game().ProcessLocalServer();
}

eng::Wait FrameworkManager::StepWait(float seconds) {
    // The login framework clears isFirstLaunch when it begins, so only loads up to that point use
    // the short wait. Later ones wait 0.2 s twice, 0.4 s in all.
    return ResManager::isFirstLaunch ? eng::NextFrame() : eng::Seconds(seconds);
}

void FrameworkManager::StopLoadingSteps() {
    if (loadingStep_) StopRoutine(loadingStep_);
    loadingStep_ = {};
}

void FrameworkManager::StartUnloadRes() {
    StopLoadingSteps();
    loadingStep_ = StartRoutine(UnloadRes());
}

void FrameworkManager::StartPreloadRes() {
    StopLoadingSteps();
    loadingStep_ = StartRoutine(PreloadRes());
}

eng::Routine FrameworkManager::UnloadRes() {
    ResManager::UnloadAllRes();
    co_await StepWait(unloadResDelay);
    RaisePhase(LoadingPhase::AssetUnloaded);
    // Nothing may follow this call: it stops the routine held in loadingStep_, which is this one.
    StartPreloadRes();
}

eng::Routine FrameworkManager::PreloadRes() {
    ShellPorts::Game().StartPreload();
    // The wait is a fixed time; nothing here asks whether the preload has finished.
    co_await StepWait(preloadResDelay);
    RaisePhase(LoadingPhase::ResPreloaded);
    // This routine is about to end, so its id is dropped and a later StopLoadingSteps has nothing
    // to stop.
    loadingStep_ = {};
    sceneState = SceneState::Begin;
}

void FrameworkManager::PanelLoadingFinish(const eng::Value &) {
    ShellPorts::Ui().ChangeMainUIPos(true, false);
    ShellPorts::Game().FinishMapTransform();
    if (!ShellPorts::Game().IsDungeonMap()) {
        // Entering a dungeon needs neither branch. Coming back from one refreshes and restarts the
        // UI; a change between other scenes closes the hidden panel.
        if (ShellPorts::Game().IsLastDungeonMap()) {
            ShellPorts::Ui().CheckLoadingAutoRefresh();
            ShellPorts::Ui().OnStartScene();
        } else {
            EventManager::Dispatch(EventConst::CLOSE_HIDE_PANEL);
        }
    }
    // The method is looked up by its name as text, so renaming it means changing this string too.
    Invoke("DelayCloseLoading", delayCloseLoadingTime);
}

void FrameworkManager::DelayCloseLoading() {
    ShellPorts::Game().PlayZoneBgm();
    EventManager::Dispatch(EventConst::CLOSE_UI, "Panel_Loading");
}

void FrameworkManager::ChangeSelectCharacterScene(const eng::Value &) {
    // The change comes first because it runs the old framework's end step, which clears the UI.
    // Opened after that, the panel stays until the role-selection framework closes it in its begin
    // step.
    ChangeScene("SelectCharacter");
    EventManager::Dispatch(EventConst::OPEN_UI, "Panel_EnterZone");
}
