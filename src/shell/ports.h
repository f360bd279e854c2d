#pragma once
/// The calls that the shell makes into the UI framework, the network facade and the game
/// layers (characters, cameras, maps, sound, the server list, battles). They pass through
/// these few narrow classes so that the start-up, the game manager and the scene frameworks
/// can be driven alone; shell/wiring.cpp installs what the client holds and tests install
/// their own. Every call is pure, so an installer that leaves one out does not compile;
/// while a class is not installed, its calls do nothing and answer as a client without
/// that layer would (no camera, no connection, no panel).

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
    virtual void InitScene() = 0;
    /// UIManager.Init: the panel registry.
    virtual void InitUIManager() = 0;
    virtual void OnEndScene(bool removeAllPanel) = 0;
    virtual void OnStartScene() = 0;
    virtual void OnRestartLogin() = 0;
    virtual void SetCameraRawImageActive(bool active) = 0;
    virtual void ChangeMainUIPos(bool show, bool other) = 0;
    virtual void CheckLoadingAutoRefresh() = 0;
    /// True when the back key closed a panel.
    virtual bool EscapeKeyClosePanel() = 0;
    virtual void ClearTMPFallbackFont() = 0;
    /// The joystick widget's background touch handlers; the touch-up answers whether the
    /// touch was its own.
    virtual void JoystickTouchDown(const TouchMsg &msg) = 0;
    virtual void JoystickTouchDrag(const TouchMsg &msg) = 0;
    virtual bool JoystickTouchUp(const TouchMsg &msg) = 0;
};

/// The network facade: connection start and stop, the per-frame step, the login server.
class NetPort {
public:
    virtual ~NetPort() = default;
    /// NET.Init: the connection object, the id steps, the native and script handlers.
    virtual void Init() = 0;
    virtual void Terminate() = 0;
    /// NET.Process: connection states, heartbeat, sending and the dispatch.
    virtual void Process(float deltaTime) = 0;
    virtual void StartConnectBarrack() = 0;
    virtual void SetLoginCacheState(bool on) = 0;
    /// A connection object exists and its socket is connected.
    virtual bool IsConnected() = 0;
    virtual void Disconnect() = 0;
    virtual void SendHeartBeat(bool force) = 0;
};

/// Characters, the local player, cameras, maps, sound, shaders, the server list and the
/// local battle server.
class GamePort {
public:
    virtual ~GamePort() = default;
    virtual void InitCharacterManager() = 0;
    virtual void ClearCharacterQueue() = 0;
    /// PLAYER.Clear: the role uid becomes 0.
    virtual void ClearPlayer() = 0;
    virtual void SetJoyStickEnable(bool on) = 0;
    /// The character (an Actor component) on the object, or none.
    virtual eng::Handle<eng::Component> ActorOn(eng::Handle<eng::Object> object) = 0;
    /// PLAYER.SetInput(target, zero, true): the pending tap.
    virtual void SetPlayerInput(eng::Handle<eng::Component> target) = 0;
    /// After a loading: PLAYER.mapTransforming off and the look angle applied.
    virtual void FinishMapTransform() = 0;

    virtual void WarmUpShaders() = 0;
    virtual void StopBgm() = 0;
    virtual void StopSound() = 0;
    virtual void PlayZoneBgm() = 0;
    /// CriAtom.InitCustomConfig: where the audio and movie middleware finds its files.
    virtual void InitAudioConfig(bool bundleMode, const std::string &persistentFolder) = 0;
    /// CriAtom.movieQuality.
    virtual void SetMovieQuality(int level) = 0;

    /// ServerManager.Init: the server list from its tables.
    virtual void InitServerList() = 0;
    /// The address of the current server item; none without one.
    virtual std::optional<std::string> CurrentServerIp() = 0;

    /// Camera controller: a current scene camera exists.
    virtual bool HasCurrentCamera() = 0;
    virtual void SetActiveCameras(bool on) = 0;
    virtual void NoCameraMode() = 0;
    /// The current scene camera's aspect, when there is one.
    virtual std::optional<float> CurrentCameraAspect() = 0;
    virtual void UseCameraMSAA(bool on) = 0;
    virtual void CullingMaskHidenEffect(bool hide) = 0;
    /// The ray of the current camera's UI camera reference through a screen point; none
    /// without a current camera or reference.
    virtual std::optional<eng::Ray> TapRay(eng::Vec3 screen) = 0;
    virtual void ClearUIScenes() = 0;

    /// The map manager's scene cache and dungeon flags.
    virtual bool IsSavedScene(const std::string &scene) = 0;
    virtual bool UseCachedScene(const std::string &scene) = 0;
    virtual void ClearCacheScene() = 0;
    virtual bool IsDungeonMap() = 0;
    virtual bool IsLastDungeonMap() = 0;
    /// A battle video is being replayed.
    virtual bool IsBattleVideo() = 0;
    /// The local battle server: started, and its step.
    virtual bool IsLocalServerStarted() = 0;
    virtual void ProcessLocalServer() = 0;
    virtual void SetLocalServerStart(bool on) = 0;
    /// The battle play-back: its start for a dungeon, its end with the scene, and the
    /// entry camera animation when the loading panel closes.
    virtual void InitBattle(int dungeonId) = 0;
    virtual void LeaveBattleScene() = 0;
    virtual void StartEnterBattleCameraAnim() = 0;
    /// PreloadManager.StartPreload.
    virtual void StartPreload() = 0;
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
