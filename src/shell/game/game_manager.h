#pragma once
/// The top manager of the client, a component of the title scene. When it is created it
/// builds the other managers in a fixed order and switches to the login scene; it lives for
/// the whole process. It reacts to the background, to quitting and to low memory, restarts
/// the login on request, measures the round trip to the game server, and takes three text
/// callbacks from the platform side.

#include <cstdint>
#include <memory>
#include <string>

#include "core/singleton/singleton.h"
#include "engine/core/value.h"

class PingProbe;

class REFLECTED GameManager : public core::Singleton<GameManager> {
public:
    /// Unix milliseconds: the earliest low-memory warning acted on, and the last pause.
    static inline std::int64_t nextClearMemoryTime = 0;
    static inline std::int64_t appPauseStartTime = 0;
    static constexpr std::int64_t kClearMemoryMilliseconds = 4 * 60 * 1000;
    static constexpr std::int64_t kPauseTimeoutMilliseconds = 90 * 1000;
    static constexpr float kBackToLoginSeconds = 1.2f;
    static constexpr float pingWait1 = 0.1f;
    static constexpr float pingWait2 = 2;
    static constexpr int kPingTimeout = 999;

    std::int32_t lastPingValue = -1000;
    std::string address;

    GameManager();
    ~GameManager() override;
    void InitAwake() override;
    void InitSystem();
    void OnLowMemory();
    void RestartLogin(const eng::Value &param);
    void LoginErrorBackToLogin();
    void StartPingServer();
    void RefreshPingValue(int value);
    int GetPing() const { return lastPingValue; }

    void OnGetBattleStateChange(const std::string &stateStr);
    void OnChangeDeviceOrientation(const std::string &orientation);
    void PrintLog(const std::string &log);

    /// The first use of the class: the clocks of the low-memory window and the pause.
    HIDDEN static void StartClocks();
    /// Forgets that the clocks started, as a fresh process has them (tests).
    HIDDEN static void ResetForTest();

protected:
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    eng::Routine DelayRestartLogin();
    eng::Routine DelayBackToLogin();
    eng::Routine PingConnect();

    eng::RoutineId curPingCoroutine;
    std::unique_ptr<PingProbe> ping_;
    static inline bool clocksStarted = false;
};
