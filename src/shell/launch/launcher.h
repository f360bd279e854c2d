#pragma once
/// The component of the first scene that carries the client from its first frame into the
/// title scene: folders, language and the SDK's pre-initialisation, the audio middleware,
/// the splash and the launch panel, the SDK's initialisation, the start-up steps (from
/// bundles only), then the tables, the base bundles and the crash reporter, and the title
/// scene's load while the launch panel shows the progress. Each step is started by the
/// callback of the one before.

#include <memory>

#include "engine/core/handle.h"
#include "engine/core/value.h"
#include "engine/scene/behaviour.h"
// Whole types: the type registry reads the stored references' classes.
#include "shell/launch/launch_panels.h"
#include "shell/launch/panel_launch_ui.h"

namespace eng {
class SceneLoad;
}

namespace GameEntry {

class REFLECTED Launcher : public eng::Behaviour {
public:
    static constexpr const char *kCriWareTemplate = "CriWare/CRIWARE";
    static constexpr const char *kTitleScenePath = "Assets/Scene/Title";
    static constexpr const char *kTitleScene = "Title";
    static constexpr float kSdkRetryDelay = 0.5f;
    static constexpr float kEnterDelay = 0.1f;

    eng::Handle<Panel_SplashScreen> splashScreenPanel;
    eng::Handle<Panel_LaunchUI> launchUIPanel;
    HIDDEN std::shared_ptr<eng::SceneLoad> sceneAsync;

    /// What the settings lack for the start (in bundle mode: the channel configuration's
    /// salt and the content publisher's key), naming each missing value; "" when nothing.
    HIDDEN static std::string SettingsProblem();

    void GameInit();
    void InitLogView();
    void OnSDKPreInitSuccess();
    void AddListener();
    void InitCriWare();
    void ShowSplashScreen();
    void OnSplashScreenFinish();
    void ShowLaunchUIPanel();
    void ShowPrivacyProtocol();
    /// The SDK's own user agreement page.
    void ShowSDKProtocol();
    void OnAgreeProtocol();
    void SDKInit();
    void OnSDKInitSuccess();
    void OnSDKInitFailed();
    void StartGameSystemAfterProtocol();
    void StartLoadRes(const eng::Value &param);
    void SetPreloadProcess(float curProcess);
    void InitBugly();
    void ShowDeviceInfo();
    void EnterLoginScene();

protected:
    void Awake() override { GameInit(); }
    void Update() override;
    void OnDestroy() override;

private:
    eng::Routine LoadResCoroutine();
};

}  // namespace GameEntry
