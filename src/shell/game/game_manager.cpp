/*
 * Brings the client up and answers what happens to the process as a whole: pause and resume, quit,
 * low memory, device messages and the return to login. RestartLogin goes back at the end of the
 * frame; LoginErrorBackToLogin waits, sets the network up again and then joins the same path. The
 * actual scene change is left to FrameworkManager. The ping loop runs beside all this as a single
 * routine and reports through an event.
 */
#include "shell/game/game_manager.h"

#include <cstdlib>

#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "core/settings/cfg.h"
#include "core/settings/setting_config.h"
#include "core/text/number_text.h"
#include "core/texts/text.h"
#include "engine/app/application.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/lua/lua_state.h"
#include "engine/time/time.h"
#include "platform/analytics/analytics_manager.h"
#include "platform/notch/ui_adapter_util.h"
#include "platform/push/push_manager.h"
#include "resources/paths/assets_util.h"
#include "script/lua_manager.h"
#include "script/lua_util.h"
#include "shell/frameworks/framework_manager.h"
#include "shell/game/ping_probe.h"
#include "shell/ports.h"
#include "shell/settings/quality_manager.h"

using CustomEventSystem::EventConst;
using CustomEventSystem::EventManager;
using Listener = CustomEventSystem::EventManager::EventListenerDelegate;

namespace {

std::int64_t Now() { return eng::Time::UnixMilliseconds(); }

void ChangeToLogin() {
    if (auto frameworks = FrameworkManager::Inst()) frameworks->ChangeScene("Login");
}

}  // namespace

void GameManager::StartClocks() {
    // A repeated call must not push the next permitted memory clean-up further away.
    if (clocksStarted) return;
    clocksStarted = true;
    nextClearMemoryTime = Now() + kClearMemoryMilliseconds;
    // Starting from now and not from 0 keeps a resume without an earlier pause from looking like a
    // very long one.
    appPauseStartTime = Now();
}

void GameManager::ResetForTest() {
    clocksStarted = false;
    nextClearMemoryTime = appPauseStartTime = 0;
}

// Defined here, where PingProbe is a complete type, which destroying the probe held by ping_
// requires.
GameManager::GameManager() = default;
GameManager::~GameManager() = default;

void GameManager::InitAwake() {
    StartClocks();
    eng::Object::KeepAcrossLoads(object());
    SettingConfig::InitConfig();
    ShellPorts::Ui().InitScene();
    ShellPorts::Ui().InitUIManager();
    ShellPorts::Game().InitCharacterManager();
    // This only requests the scene; FrameworkManager creates the framework in a later Update, so
    // the set-up below still comes before the login scene begins.
    ChangeToLogin();
    QualityManager::Init();
    InitSystem();
    TEXT::BindTable();
    ShellPorts::Game().WarmUpShaders();
    EventManager::AddListener(EventConst::RESTART_LOGIN, Listener::Method(this, &GameManager::RestartLogin));
    eng::Application::AddLowMemory(eng::Callback<void()>::Method(this, &GameManager::OnLowMemory));
    // The engine's own lines stay in the platform log only while logging is enabled.
    if (!CFG::IsLogEnable()) eng::SetLogToStderr(false);
}

void GameManager::OnDestroy() {
    EventManager::RemoveListener(EventConst::RESTART_LOGIN,
                                 Listener::Method(this, &GameManager::RestartLogin));
    eng::Application::RemoveLowMemory(eng::Callback<void()>::Method(this, &GameManager::OnLowMemory));
}

void GameManager::InitSystem() { ShellPorts::Net().Init(); }

void GameManager::OnApplicationPause(bool paused) {
    if (paused) {
        appPauseStartTime = Now();
        EventManager::Dispatch(EventConst::ON_APPLICATION_PAUSE);
        return;
    }
    EventManager::Dispatch(EventConst::ON_APPLICATION_PLAY);
    ShellPorts::NetPort &net = ShellPorts::Net();
    if (!net.IsConnected()) return;
    // A connection is dropped when there is no network, or when the pause reached the limit; a
    // pause of exactly kPauseTimeoutMilliseconds is already too long. After a shorter one it is
    // kept, with a heartbeat and a request for the server time.
    if (LuaFramework::LuaUtil::GetNetworkState() == 0) {
        BrenicLog::LogUtil::Debug("GameManager", "OnApplicationPause",
                                  "net NotReachable client disconnect tcp..");
        net.Disconnect();
    } else if (Now() - appPauseStartTime >= kPauseTimeoutMilliseconds) {
        BrenicLog::LogUtil::Debug("GameManager", "OnApplicationPause", "pause time out disconnect tcp..");
        net.Disconnect();
    } else {
        net.SendHeartBeat(true);
        EventManager::Dispatch(EventConst::REQ_SERVER_TIME);
    }
}

void GameManager::OnApplicationQuit() {
    // Sent before the network is terminated, so listeners run while it is still up.
    EventManager::Dispatch(EventConst::ON_APPLICATION_QUIT);
    ShellPorts::Net().Terminate();
    if (ResService::AssetsUtil::IsCleanCacheFilesOnQuit) ResService::AssetsUtil::CleanLocalCacheFilesOnQuit();
    AnalyticsManager::Logout();
    ShellPorts::Ui().ClearTMPFallbackFont();
}

void GameManager::OnLowMemory() {
    // Warnings inside the interval are ignored and each handled one starts a new interval, so a
    // burst of warnings costs one clean-up.
    if (Now() < nextClearMemoryTime) return;
    BrenicLog::LogUtil::Warning("GameManager", "OnLowMemory", " Receive Memory Warning");
    eng::Resources::UnloadUnused();
    // The script host may be missing or have no state; then only unused assets are released.
    if (auto host = eng::Object::FindComponent<LuaFramework::LuaManager>(); host && host->luaState)
        host->luaState->Collect();
    nextClearMemoryTime = Now() + kClearMemoryMilliseconds;
}

void GameManager::RestartLogin(const eng::Value &) {
    ShellPorts::Ui().SetCameraRawImageActive(false);
    // The routine waits before it does anything, so the logout below comes ahead of its clean-up.
    StartRoutine(DelayRestartLogin());
    AnalyticsManager::Logout();
}

eng::Routine GameManager::DelayRestartLogin() {
    // Restarting is asked for from an event or from another routine; the wait lets that caller
    // finish before the scene is ended.
    co_await eng::EndOfFrame();
    PushManager::Inst().CleanNotification();
    ShellPorts::Game().ClearPlayer();
    ShellPorts::Game().ClearCharacterQueue();
    ChangeToLogin();
    // ChangeToLogin has already run the current framework's end step, so this UI call, with true
    // where the frameworks pass false, comes after theirs.
    ShellPorts::Ui().OnEndScene(true);
    ShellPorts::Ui().OnRestartLogin();
    ShellPorts::Game().ClearUIScenes();
    ShellPorts::Game().NoCameraMode();
}

void GameManager::LoginErrorBackToLogin() { StartRoutine(DelayBackToLogin()); }

eng::Routine GameManager::DelayBackToLogin() {
    co_await eng::Seconds(kBackToLoginSeconds);
    ShellPorts::Net().SetLoginCacheState(false);
    // The network is closed and set up anew before the restart, because the login framework
    // connects again in its begin step.
    ShellPorts::Net().Terminate();
    ShellPorts::Net().Init();
    RestartLogin(eng::Value());
}

void GameManager::StartPingServer() {
    // Stopping the old loop keeps a single one running; it may have been stopped in mid-probe, so
    // its probe is dropped as well.
    if (curPingCoroutine) StopRoutine(curPingCoroutine);
    ping_.reset();
    // Read once per start: after a change of server the loop keeps the old address until this
    // method is called again.
    address = ShellPorts::Game().CurrentServerIp().value_or("");
    curPingCoroutine = StartRoutine(PingConnect());
}

eng::Routine GameManager::PingConnect() {
    for (;;) {
        ping_ = std::make_unique<PingProbe>(address);
        for (int waits = 0; !ping_->isDone(); ++waits) {
            co_await eng::Seconds(pingWait1);
            // The test follows the wait and the count starts at 0, so the timeout is reported
            // after 22 waits of pingWait1.
            if (waits >= 21) {
                RefreshPingValue(kPingTimeout);
                break;
            }
        }
        if (ping_->isDone()) RefreshPingValue(ping_->time());
        ping_.reset();
        co_await eng::Seconds(pingWait2);
    }
}

void GameManager::RefreshPingValue(int value) {
    // The first positive value after a negative one is reported at once. After that, from 50, a
    // value of 70 is silent and 71 is sent. The stored value moves only with a report, so a slow
    // drift adds up until it passes 20.
    if ((value > 0 && lastPingValue < 0) || std::abs(value - lastPingValue) > 20) {
        lastPingValue = value;
        EventManager::Dispatch(EventConst::REFRESH_SERVER_PING, value);
    }
}

void GameManager::OnGetBattleStateChange(const std::string &stateStr) {
    // Only the exact text "true" counts; "True" or "1" is sent as false.
    EventManager::Dispatch(EventConst::ON_BATTERY_STATE_CHANGE, stateStr == "true");
}

void GameManager::OnChangeDeviceOrientation(const std::string &orientation) {
    if (!UIAdapterUtil::IsSpecialDevice() || orientation.empty()) return;
    // A text that is not a whole number raises no event.
    if (auto value = CommonUtility::ReadIntText(orientation))
        EventManager::Dispatch(EventConst::ON_NOTCH_MASK, *value);
}

void GameManager::PrintLog(const std::string &log) { eng::LogInfo("PrintLog ======> " + log); }
