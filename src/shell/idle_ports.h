#pragma once
/// Classes that answer every call of the shell's ports as a client without that layer would
/// (no camera, no connection, no panel): what the shell answers while a port is not
/// installed, and the base of stand-ins that override only the calls they watch. The wiring
/// derives from the ports themselves, so that a call it leaves out does not compile.

#include <optional>
#include <string>

#include "shell/ports.h"

namespace ShellPorts {

class IdleUi : public UiPort {
public:
    void InitScene() override {}
    void InitUIManager() override {}
    void OnEndScene(bool) override {}
    void OnStartScene() override {}
    void OnRestartLogin() override {}
    void SetCameraRawImageActive(bool) override {}
    void ChangeMainUIPos(bool, bool) override {}
    void CheckLoadingAutoRefresh() override {}
    bool EscapeKeyClosePanel() override { return false; }
    void ClearTMPFallbackFont() override {}
    void JoystickTouchDown(const TouchMsg &) override {}
    void JoystickTouchDrag(const TouchMsg &) override {}
    bool JoystickTouchUp(const TouchMsg &) override { return false; }
};

class IdleNet : public NetPort {
public:
    void Init() override {}
    void Terminate() override {}
    void Process(float) override {}
    void StartConnectBarrack() override {}
    void SetLoginCacheState(bool) override {}
    bool IsConnected() override { return false; }
    void Disconnect() override {}
    void SendHeartBeat(bool) override {}
};

class IdleGame : public GamePort {
public:
    void InitCharacterManager() override {}
    void ClearCharacterQueue() override {}
    void ClearPlayer() override {}
    void SetJoyStickEnable(bool) override {}
    eng::Handle<eng::Component> ActorOn(eng::Handle<eng::Object>) override { return {}; }
    void SetPlayerInput(eng::Handle<eng::Component>) override {}
    void FinishMapTransform() override {}
    void WarmUpShaders() override {}
    void StopBgm() override {}
    void StopSound() override {}
    void PlayZoneBgm() override {}
    void InitAudioConfig(bool, const std::string &) override {}
    void SetMovieQuality(int) override {}
    void InitServerList() override {}
    std::optional<std::string> CurrentServerIp() override { return std::nullopt; }
    bool HasCurrentCamera() override { return false; }
    void SetActiveCameras(bool) override {}
    void NoCameraMode() override {}
    std::optional<float> CurrentCameraAspect() override { return std::nullopt; }
    void UseCameraMSAA(bool) override {}
    void CullingMaskHidenEffect(bool) override {}
    std::optional<eng::Ray> TapRay(eng::Vec3) override { return std::nullopt; }
    void ClearUIScenes() override {}
    bool IsSavedScene(const std::string &) override { return false; }
    bool UseCachedScene(const std::string &) override { return false; }
    void ClearCacheScene() override {}
    bool IsDungeonMap() override { return false; }
    bool IsLastDungeonMap() override { return false; }
    bool IsBattleVideo() override { return false; }
    bool IsLocalServerStarted() override { return false; }
    void ProcessLocalServer() override {}
    void SetLocalServerStart(bool) override {}
    void InitBattle(int) override {}
    void LeaveBattleScene() override {}
    void StartEnterBattleCameraAnim() override {}
    void StartPreload() override {}
};

}  // namespace ShellPorts
