#pragma once
/// Runs the loading of a zone or a dungeon when the server moves the player: it opens the
/// loading panel, ends the current framework, prepares the map, the cameras and the local
/// player's record over three end-of-frame waits, hands the scene change to the framework
/// manager, keeps the preloading going every frame until the panel reports the end, and
/// then finishes the camera set-up. The first loading of the process also initialises
/// the animation and atlas data and preloads one backdrop scene. It is also the one place
/// that loads the additive backdrop scenes behind panels.

#include <functional>
#include <memory>
#include <string>

#include "core/singleton/singleton.h"
#include "engine/core/callback.h"
#include "engine/core/handle.h"
#include "engine/core/value.h"

class UISceneController;
namespace Message {
class ResEnterScene;
}
namespace eng {
class SceneLoad;
}

class REFLECTED LoadingManager : public core::Singleton<LoadingManager> {
public:
    /// The one-time initialisation of the first loading is still due.
    bool isFirstLoading = true;
    /// The coming loading is the first after the role entered the world.
    bool isLoadingAfterLogin = false;
    /// Set at the last end-of-frame wait of a loading, cleared when the panel reports the
    /// end; while set the preloading runs every frame.
    bool isLoading = false;
    /// The seconds between the first ResPreloaded and the backdrop scene's preload.
    static constexpr float kUIScenePreloadSeconds = 2;

    void InitAwake() override;

    void SetLoadingAfterLoginState() { isLoadingAfterLogin = true; }
    bool IsLoadingAfterLogin() const { return isLoadingAfterLogin; }

    /// The enter-scene reply: loads the zone it names.
    HIDDEN void StartLoading(const Message::ResEnterScene &msg);
    /// Loads the dungeon, also for a replayed battle.
    void StartBattleSimulation(std::int32_t dungeonId);
    void OpenLoadingPanel(std::int32_t id);
    void StartZoneLoading();
    void StartBattleLoading();
    void BindLoadingInfo();
    void ChangeScene();

    void OnUpdateLoadingPhase(const eng::Value &param);
    void FirstLoadingInit();
    void OnLoadingFinish(const eng::Value &param);
    void OnLoadingClose(const eng::Value &param);

    /// Loads a backdrop scene once and hands its controller (or none) to the callback; a
    /// second request while its load is in flight is dropped with its callback.
    HIDDEN void LoadUISceneAsync(const std::string &sceneName,
                                 std::function<void(eng::Handle<UISceneController>)> callback);
    /// The plain additive load of a backdrop scene.
    HIDDEN static std::shared_ptr<eng::SceneLoad> LoadUISceneAsync(const std::string &sceneName);
    /// A load of the backdrop scene is in flight (the backdrop registry's in-flight set).
    HIDDEN bool IsAsyncLoadingScene(const std::string &sceneName) const;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    eng::Routine StartLoadingDelay();
    eng::Routine PreloadUIScene();
    eng::Callback<void(const eng::Value &)> Listener(void (LoadingManager::*method)(const eng::Value &));
};
