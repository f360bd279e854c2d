#pragma once
/// The client's main loop. Every frame it advances one scene state machine: a requested
/// change ends the current framework at once, creates the next one by the scene's name,
/// loads the scene (or reuses a cached one), unloads what is no longer used, preloads, begins
/// the framework and then, each frame, runs the network step, the framework's process step
/// and the local battle server. No message is dispatched while a scene changes or loads.

#include <memory>
#include <string>

#include "core/singleton/singleton.h"
#include "engine/core/value.h"
#include "shell/frameworks/frame_work.h"

namespace eng {
class SceneLoad;
}

/// The phases of a loading, the payload of "UPDATE_LOADING_PHASE".
enum class REFLECTED LoadingPhase {
    None = 0,
    WaitLogin = 1,
    AssetUnloaded = 2,
    SceneLoaded = 3,
    ResPreloaded = 4,
    EndLoading = 5,
};

class REFLECTED FrameworkManager : public core::Singleton<FrameworkManager> {
public:
    enum class REFLECTED SceneState { None = 0, Begin = 1, Change = 2, Load = 3, Process = 4 };

    HIDDEN std::unique_ptr<IFrameWork> mCurrentFrameWork;
    SceneState sceneState = SceneState::None;
    std::string mSceneName;
    std::string nextScene;
    bool mIsPrimeUpdate = true;
    HIDDEN std::shared_ptr<eng::SceneLoad> mAsyncOperation;
    static constexpr float unloadResDelay = 0.2f;
    static constexpr float preloadResDelay = 0.2f;
    float delayCloseLoadingTime = 0.4f;

    void InitAwake() override;
    /// Ends the current framework now; the change itself runs in the next frame.
    void ChangeScene(const std::string &sceneName);
    void EndScene();
    void CreateNewFrameWork(const std::string &sceneName);

    void OnChangeScene();
    void OnLoadScene();
    void OnLoadFinish();
    void OnBeginScene();
    void OnProcessScene(float deltaTime);
    void StartUnloadRes();
    void StartPreloadRes();

    void PanelLoadingFinish(const eng::Value &param);
    void DelayCloseLoading();
    void ChangeSelectCharacterScene(const eng::Value &param);

    bool IsBattleFramework() const { return mSceneName == "Battle"; }
    bool IsSelectedFramework() const { return mSceneName == "SelectCharacter"; }
    bool IsLoginFramework() const { return mSceneName == "Login"; }
    bool IsZoneFramework() const { return mSceneName == "Zone"; }
    bool IsBattleVideoFramework() const { return mSceneName == "BattleVideo"; }

    /// Bundle mode: the path of the scene in its bundle ("Zone/" + name, then
    /// "Assets/Scene/" + name), else the name itself.
    HIDDEN static std::string ResolveScenePath(const std::string &sceneName);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    eng::Routine UnloadRes();
    eng::Routine PreloadRes();
    /// The wait between the loading steps: one frame on the first launch, else 0.2 s.
    static eng::Wait StepWait(float seconds);
    void StopLoadingSteps();

    eng::RoutineId loadingStep_;
};
