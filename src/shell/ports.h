#pragma once
/// The calls that the shell makes into the UI framework, the network facade and the game
/// layers (characters, cameras, maps, sound, the server list, battles). They pass through
/// these few narrow classes so that the start-up, the game manager and the scene frameworks
/// can be driven alone; shell/wiring.cpp installs what the client holds and tests install
/// their own. Every operation of a class that is not installed does nothing and answers
/// as a client without that layer would (no camera, no connection, no panel).

#include <memory>
#include <optional>
#include <string>

#include "engine/core/handle.h"
#include "engine/math/vector.h"
#include "engine/space/ray.h"

struct TouchMsg;
namespace eng {
class Component;
class Object;
}  // namespace eng

namespace ShellPorts {

/// The UI roots, the panel registry and the joystick widget.
class UiPort {
public:
    virtual ~UiPort() = default;
    /// UI.InitScene: the UI roots and the joystick.
    virtual void InitScene() {}
    /// UIManager.Init: the panel registry.
    virtual void InitUIManager() {}
    virtual void OnEndScene(bool removeAllPanel) { (void)removeAllPanel; }
    virtual void OnStartScene() {}
    virtual void OnRestartLogin() {}
    virtual void SetCameraRawImageActive(bool active) { (void)active; }
    virtual void ChangeMainUIPos(bool show, bool other) { (void)show, (void)other; }
    virtual void CheckLoadingAutoRefresh() {}
    /// True when the back key closed a panel.
    virtual bool EscapeKeyClosePanel() { return false; }
    virtual void ClearTMPFallbackFont() {}
    /// The joystick widget's background touch handlers; the touch-up answers whether the
    /// touch was its own.
    virtual void JoystickTouchDown(const TouchMsg &msg) { (void)msg; }
    virtual void JoystickTouchDrag(const TouchMsg &msg) { (void)msg; }
    virtual bool JoystickTouchUp(const TouchMsg &msg) {
        (void)msg;
        return false;
    }
};

/// The network facade: connection start and stop, the per-frame step, the login server.
class NetPort {
public:
    virtual ~NetPort() = default;
    /// NET.Init: the connection object, the id steps, the native and script handlers.
    virtual void Init() {}
    virtual void Terminate() {}
    /// NET.Process: connection states, heartbeat, sending and the dispatch.
    virtual void Process(float deltaTime) { (void)deltaTime; }
    virtual void StartConnectBarrack() {}
    virtual void SetLoginCacheState(bool on) { (void)on; }
    /// A connection object exists and its socket is connected.
    virtual bool IsConnected() { return false; }
    virtual void Disconnect() {}
    virtual void SendHeartBeat(bool force) { (void)force; }
};

/// Characters, the local player, cameras, maps, sound, shaders, the server list and the
/// local battle server.
class GamePort {
public:
    virtual ~GamePort() = default;
    virtual void InitCharacterManager() {}
    virtual void ClearCharacterQueue() {}
    /// PLAYER.Clear: the role uid becomes 0.
    virtual void ClearPlayer() {}
    virtual void SetJoyStickEnable(bool on) { (void)on; }
    /// The character (an Actor component) on the object, or none.
    virtual eng::Handle<eng::Component> ActorOn(eng::Handle<eng::Object> object) {
        (void)object;
        return {};
    }
    /// PLAYER.SetInput(target, zero, true): the pending tap.
    virtual void SetPlayerInput(eng::Handle<eng::Component> target) { (void)target; }
    /// After a loading: PLAYER.mapTransforming off and the look angle applied.
    virtual void FinishMapTransform() {}

    virtual void WarmUpShaders() {}
    virtual void StopBgm() {}
    virtual void StopSound() {}
    virtual void PlayZoneBgm() {}
    /// CriAtom.InitCustomConfig: where the audio and movie middleware finds its files.
    virtual void InitAudioConfig(bool bundleMode, const std::string &persistentFolder) {
        (void)bundleMode, (void)persistentFolder;
    }
    /// CriAtom.movieQuality.
    virtual void SetMovieQuality(int level) { (void)level; }

    /// ServerManager.Init: the server list from its tables.
    virtual void InitServerList() {}
    /// The address of the current server item; none without one.
    virtual std::optional<std::string> CurrentServerIp() { return std::nullopt; }

    /// Camera controller: a current scene camera exists.
    virtual bool HasCurrentCamera() { return false; }
    virtual void SetActiveCameras(bool on) { (void)on; }
    virtual void NoCameraMode() {}
    /// The current scene camera's aspect, when there is one.
    virtual std::optional<float> CurrentCameraAspect() { return std::nullopt; }
    virtual void UseCameraMSAA(bool on) { (void)on; }
    virtual void CullingMaskHidenEffect(bool hide) { (void)hide; }
    /// The ray of the current camera's UI camera reference through a screen point; none
    /// without a current camera or reference.
    virtual std::optional<eng::Ray> TapRay(eng::Vec3 screen) {
        (void)screen;
        return std::nullopt;
    }
    virtual void ClearUIScenes() {}

    /// The map manager's scene cache and dungeon flags.
    virtual bool IsSavedScene(const std::string &scene) {
        (void)scene;
        return false;
    }
    virtual bool UseCachedScene(const std::string &scene) {
        (void)scene;
        return false;
    }
    virtual void ClearCacheScene() {}
    virtual bool IsDungeonMap() { return false; }
    virtual bool IsLastDungeonMap() { return false; }
    /// A battle video is being replayed.
    virtual bool IsBattleVideo() { return false; }
    /// The local battle server: started, and its step.
    virtual bool IsLocalServerStarted() { return false; }
    virtual void ProcessLocalServer() {}
    virtual void SetLocalServerStart(bool on) { (void)on; }
    /// The battle play-back: its start for a dungeon, its end with the scene, and the
    /// entry camera animation when the loading panel closes.
    virtual void InitBattle(int dungeonId) { (void)dungeonId; }
    virtual void LeaveBattleScene() {}
    virtual void StartEnterBattleCameraAnim() {}
    /// PreloadManager.StartPreload.
    virtual void StartPreload() {}
};

struct Ports {
    std::shared_ptr<UiPort> ui;
    std::shared_ptr<NetPort> net;
    std::shared_ptr<GamePort> game;
};

Ports &Installed();
inline void Install(Ports ports) { Installed() = std::move(ports); }

/// The installed classes, or ones that do nothing.
UiPort &Ui();
NetPort &Net();
GamePort &Game();

}  // namespace ShellPorts
