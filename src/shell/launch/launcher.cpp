/*
 * Takes the client from the settings check to the loading of the title scene. GameInit prepares
 * the device and the SDK; then SDK pre-initialisation, splash, launch panel and SDK initialisation
 * follow, each started when the one before reports its end. StartGameSystemAfterProtocol then
 * hands over to GameEntryLogic in bundle mode or raises PRELOAD_RES itself. The event
 * START_INIT_GAME brings control back here: a routine prepares the resources and schedules the
 * title scene, whose progress Update shows. launchUIPanel is shared by these steps and may be
 * empty, and callbacks hold a handle to the launcher that they test before use.
 */
#include "shell/launch/launcher.h"

#include <cstdlib>
#include <exception>
#include <string_view>
#include <vector>

#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "core/language/localization_util.h"
#include "core/log/log_util.h"
#include "core/settings/cfg.h"
#include "core/tables/data_list_manager.h"
#include "core/util/game_util.h"
#include "engine/app/application.h"
#include "engine/assets/resources.h"
#include "engine/content/template.h"
#include "engine/crypto/bytes.h"
#include "engine/crypto/signature.h"
#include "engine/device/device.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/io/preferences.h"
#include "engine/math/text_format.h"
#include "engine/render/display.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"
#include "platform/analytics/analytics_manager.h"
#include "platform/debug/gesture_opener.h"
#include "platform/sdk/brenic_sdk_util.h"
#include "platform/sdk/sdk_util.h"
#include "resources/loader/res_manager.h"
#include "resources/paths/assets_util.h"
#include "resources/update/content_signature.h"
#include "resources/update/game_entry_state.h"
#include "resources/update/res_xml_parser_util.h"
#include "shell/launch/game_entry_logic.h"
#include "shell/launch/launch_panels.h"
#include "shell/launch/panel_launch_ui.h"
#include "shell/main_entry.h"
#include "shell/ports.h"

using BrenicLog::LogUtil;
using CustomEventSystem::EventConst;
using CustomEventSystem::EventManager;
using Listener = CustomEventSystem::EventManager::EventListenerDelegate;

namespace GameEntry {
namespace {

constexpr const char *kPlatform = "android";
// Set to 1, a development build shows error lines on screen.
constexpr const char *kErrorConsoleVariable = "CLIENT_ERROR_CONSOLE";
/// The phone's crash reporter and the engine's description of the device.
constexpr const char *kCrashReport = "engine.CrashReport";
constexpr const char *kSystemInfo = "engine.SystemInfo";

// The state travels as a plain int in the event, so listeners must convert it back to
// GameEntryState.
void RaiseState(GameEntryState state) {
    EventManager::Dispatch(EventConst::SET_GAME_ENTRY_STATE, int(state));
}

std::string SystemInfo(const char *what) {
    return eng::GetDevice().CallStatic(kSystemInfo, what, {}).ToString();
}

void QuitGame() {
    GameUtil::ApplicationQuit();
    eng::Application::Quit();
}

}  // namespace

// Returns "" when the client may start, otherwise a full sentence for the user that names the
// settings file and the cause.
std::string Launcher::SettingsProblem() {
    // Without bundles the start fetches and proves nothing.
    if (!CFG::assetBundleMode) return "";
    // Problems are collected, not returned one by one, so a single start names them all: with both
    // values absent the text reads "no device value", the salt, ", nor ", the key.
    std::vector<std::string> missing;
    const auto salt = eng::GetDevice().Setting(ResService::AssetsUtil::kSignKeySetting);
    if (!salt || salt->empty())
        missing.push_back(std::string(ResService::AssetsUtil::kSignKeySetting) +
                          " (the salt that proves the channel configuration)");
    const char *keySetting = ResService::ContentSignature::kPublicKeySetting;
    const auto key = eng::GetDevice().Setting(keySetting);
    if (!key || key->empty()) {
        missing.push_back(std::string(keySetting) + " (the content publisher's public key)");
    } else if (auto bytes = eng::Base64Decode(*key);
               !bytes || bytes->size() != eng::kSignaturePublicKeySize) {
        // A key that is present but is not Base64, or decodes to a length other than 32 bytes, is
        // reported in the same list as an absent one.
        missing.push_back(std::string(keySetting) + " as a public key (Base64 of 32 bytes)");
    }
    const auto &file = shell::CurrentOptions().settings;
    const std::string settings =
        file.empty() ? std::string("the settings") : "the settings file '" + file.string() + "'";
    // Must stay ahead of the signature check below, which dereferences the key: past this return
    // the key is known to exist and to have the right length.
    if (!missing.empty()) {
        std::string problem = settings + " cannot start the client: it has no device value ";
        for (std::size_t i = 0; i < missing.size(); ++i) problem += (i ? ", nor " : "") + missing[i];
        return problem;
    }
    // The package's own list carries the publisher's signature: a key that does not prove
    // it is another publisher's, and nothing the content server sends would pass.
    const auto list = eng::Folders::streaming() / ResService::AssetsUtil::ResXml();
    // The key can be refused here only when the list and its signature were both read; if either
    // cannot be read, the comparison is left out and the result is "".
    const auto listText = eng::ReadTextFile(list);
    const auto signature = eng::ReadTextFile(list.string() + ResService::ContentSignature::kSuffix);
    if (listText && signature &&
        !ResService::ContentSignature::Proves(ResService::AssetsUtil::ResXml(), *listText, *signature, *key))
        return settings + " cannot start the client: its device value " + keySetting +
               " is not the key that signed this package (" + list.string() +
               "); are the settings another pack's?";
    return "";
}

// The settings check comes first, so a refused start has not yet touched the log view, the paths
// or the SDK.
void Launcher::GameInit() {
    // Settings that cannot prove the content end the client at once, with their cause.
    if (std::string problem = SettingsProblem(); !problem.empty()) {
        shell::EndWithSettingsProblem(problem);
        return;
    }
    InitLogView();
    ResService::AssetsUtil::Init();
    // The phone's answers reach the object of the SDK bridge in every later scene too.
    if (auto sdk = eng::Object::Find(BrenicSDKUtil::kObjectName)) eng::Object::KeepAcrossLoads(sdk);
    eng::GetDevice().CallStatic("engine.Screen", "NeverSleep", {});
    LocalizationUtil::InitLocalization();
    eng::Handle<Launcher> self(this);
    // The start goes on in OnSDKPreInitSuccess when the SDK answers. The launcher may be gone by
    // then, hence the test of self.
    SDKUtil::Inst().SDKPreInit([self] {
        if (self) self->OnSDKPreInitSuccess();
    });
}

void Launcher::InitLogView() {
    // The viewer is off unless a value above 0 is stored, as the default is 0. The error console
    // below is compiled only without NDEBUG and needs the variable to be exactly "1"; "true"
    // leaves it off.
    if (eng::Preferences::Shared().GetInt("LogViewerEnable", 0) > 0)
        Brenic::LogViewer::LogViewerUtil::CreateLogViewerReport();
#ifndef NDEBUG
    // A development build run for authoring (make run sets it) puts error lines on screen.
    if (const char *console = std::getenv(kErrorConsoleVariable); console && std::string_view(console) == "1")
        Brenic::LogViewer::LogViewerUtil::CreateErrorConsole();
#endif
}

// Names the same object and method as AddListener, so that it removes that registration. Left
// registered, the event could call StartLoadRes on a destroyed launcher.
void Launcher::OnDestroy() {
    EventManager::RemoveListener(EventConst::START_INIT_GAME,
                                 Listener::Method(this, &Launcher::StartLoadRes));
}

// The listener is added before anything else, so that START_INIT_GAME is heard however soon the
// later steps cause it.
void Launcher::OnSDKPreInitSuccess() {
    AddListener();
    InitCriWare();
    ShowSplashScreen();
}

void Launcher::AddListener() {
    EventManager::AddListener(EventConst::START_INIT_GAME, Listener::Method(this, &Launcher::StartLoadRes));
}

void Launcher::InitCriWare() {
    // The audio settings are passed on even when the template is missing; in that case no CRIWARE
    // object is made and the splash still follows.
    ShellPorts::Game().InitAudioConfig(CFG::assetBundleMode, ResService::AssetsUtil::persistPath);
    auto tree = eng::Resources::Load<eng::ObjectTree>(kCriWareTemplate);
    if (!tree) return;
    eng::Handle<eng::Object> criware = tree->InstantiateAt(eng::Vec3(), eng::Quat());
    criware->name = "CRIWARE";
    // The middleware's object lives as long as the process.
    eng::Object::KeepAcrossLoads(criware);
}

// Without a splash panel the finish is called directly, since no timer would ever call it and the
// start would stop here. With one, the callback is set right after creation, ahead of the panel's
// own 0.01 s timer.
void Launcher::ShowSplashScreen() {
    eng::Handle<eng::Object> splash = CreateLaunchPanel(Panel_SplashScreen::kTemplate);
    if (splash) splashScreenPanel = splash->GetComponent<Panel_SplashScreen>();
    eng::Handle<Launcher> self(this);
    auto finish = [self] {
        if (self) self->OnSplashScreenFinish();
    };
    if (splashScreenPanel)
        splashScreenPanel->ShowSplashScreen(finish);
    else
        finish();
}

void Launcher::OnSplashScreenFinish() {
    ShowLaunchUIPanel();
    ShowPrivacyProtocol();
}

// INIT_SDK is raised even if the panel could not be made; launchUIPanel then stays empty, and
// later uses have to allow for that.
void Launcher::ShowLaunchUIPanel() {
    eng::Handle<eng::Object> panel = CreateLaunchPanel(Panel_LaunchUI::kTemplate);
    if (panel) launchUIPanel = panel->GetComponent<Panel_LaunchUI>();
    RaiseState(GameEntryState::INIT_SDK);
}

void Launcher::ShowPrivacyProtocol() {
    // The agreement is taken as given: no dialog, nothing stored.
    OnAgreeProtocol();
}

void Launcher::ShowSDKProtocol() { SDKUtil::Inst().ShowProtocol(); }

// This event goes out before the SDK is initialised and so carries no country; the client's
// country is first read in OnSDKInitSuccess, for the activation event.
void Launcher::OnAgreeProtocol() {
    AnalyticsManager::OnStartAnalytics();
    AnalyticsManager::Logout();
    AnalyticsManager::TrackEventNoCountry(
        "splash_end", {{"channelid", SDKUtil::Inst().CurChannelID()}, {"platform", kPlatform}}, "");
    SDKInit();
}

// Also the target of the retry in OnSDKInitFailed, so each failed try can lead back here, with no
// limit on their number.
void Launcher::SDKInit() {
    eng::Handle<Launcher> self(this);
    SDKUtil::Inst().SDKInit(
        [self] {
            if (self) self->OnSDKInitSuccess();
        },
        [self] {
            if (self) self->OnSDKInitFailed();
        });
}

// The question needs the launch panel; without it the method returns and no retry is scheduled.
// Retry runs SDKInit again after kSdkRetryDelay, and the other answer quits the game.
void Launcher::OnSDKInitFailed() {
    if (!launchUIPanel) return;
    eng::Handle<Launcher> self(this);
    launchUIPanel->OpenTipsDetails(
        "SDKInitFailedTips",
        [self] {
            if (self) self->Invoke("SDKInit", kSdkRetryDelay, [self] { self->SDKInit(); });
        },
        QuitGame);
}

void Launcher::OnSDKInitSuccess() {
    SDKUtil &sdk = SDKUtil::Inst();
    AnalyticsManager::TrackEvent(
        "device_activiate",
        {{"channelid", sdk.CurChannelID()}, {"platform", kPlatform}, {"country", sdk.ClientCountry()}}, "");
    StartGameSystemAfterProtocol();
}

// In bundle mode the chain begun by StartSystem raises PRELOAD_RES at its own end; without bundles
// there is nothing to fetch and it is raised here. INIT_GAME follows in both modes as soon as this
// branch is done, so it does not mark the end of the downloads.
void Launcher::StartGameSystemAfterProtocol() {
    if (CFG::assetBundleMode) {
        eng::Handle<eng::Object> main = eng::Object::Find("Main");
        // A missing "Main" object and a missing component both end in the logged error; the steps
        // after the branch still run.
        auto logic = main ? main->GetComponent<GameEntryLogic>() : eng::Handle<GameEntryLogic>();
        if (logic)
            logic->StartSystem(launchUIPanel);
        else
            LogUtil::Error("Launcher", "StartGameSystemAfterProtocol", "no GameEntryLogic on \"Main\"");
    } else {
        RaiseState(GameEntryState::PRELOAD_RES);
    }
    RaiseState(GameEntryState::INIT_GAME);
    GameUtil::InitAndroidComponent();
    VolcengineSDKUtil::Init();
}

// The event's value is not used; the parameter is there because the listener's signature asks for
// it.
void Launcher::StartLoadRes(const eng::Value &) { StartRoutine(LoadResCoroutine()); }

// Sets the bar and then gives up the rest of the frame before each piece of work, so the new value
// can be drawn before the work holds the thread. The values run from 0.1 to 0.5; the upper half of
// the bar belongs to the scene load in Update.
eng::Routine Launcher::LoadResCoroutine() {
    SetPreloadProcess(0.1f);
    co_await eng::EndOfFrame();
    ResService::ResXmlParserUtil::Clean();
    SetPreloadProcess(0.2f);
    co_await eng::EndOfFrame();
    ResManager::InitResData();
    SetPreloadProcess(0.3f);
    co_await eng::EndOfFrame();
    ResManager::LoadBaseAssetBundle();
    SetPreloadProcess(0.4f);
    co_await eng::EndOfFrame();
    InitBugly();
    ShowDeviceInfo();
    SetPreloadProcess(0.5f);
    co_await eng::EndOfFrame();
    SDKUtil::Inst().SubmitTrackPlugin("loading_complete");
    Invoke("EnterLoginScene", kEnterDelay, [this] { EnterLoginScene(); });
}

// The second argument is the full amount, so curProcess is a fraction from 0 to 1. Without a panel
// the progress is dropped and the loading goes on.
void Launcher::SetPreloadProcess(float curProcess) {
    if (launchUIPanel) launchUIPanel->SetPreloadResProcess(curProcess, 1);
}

void Launcher::InitBugly() {
    // The exception is caught here because this runs inside LoadResCoroutine: one that escaped
    // would keep the routine from reaching the step that enters the title scene.
    try {
        auto row = DataProperty::DataListManager::Inst().GetData("GameClientConfig", "AndroidBuglyAppId");
        // A missing row gives an empty id, and the reporter is still initialised with it.
        const std::string appId = row ? row->GetString("default") : "";
        eng::Device &device = eng::GetDevice();
        device.CallStatic(kCrashReport, "SetDebug", {false});
        device.CallStatic(kCrashReport, "Init", {appId});
        device.CallStatic(kCrashReport, "EnableExceptionHandler", {true});
    } catch (const std::exception &error) {
        LogUtil::Error("Launcher", "InitBugly", std::string(error.what()));
    }
}

void Launcher::ShowDeviceInfo() {
    // Returns before the text is built, so with logging off none of the device queries below are
    // made.
    if (!CFG::IsLogEnable()) return;
    std::string text = "设备信息： </color>\n\n<color>";
    text += eng::Format("[Screen Solution] ==> {0}x{1}\n", eng::Display::width(), eng::Display::height());
    text += eng::Format("[Device Model] ==> {0}\n", SystemInfo("deviceModel"));
    text += eng::Format("[Device Name] ==> {0}\n", SystemInfo("deviceName"));
    text += eng::Format("[Device Type] ==> {0}\n", SystemInfo("deviceType"));
    text +=
        eng::Format("[Device UId] ==> {0}\n",
                    eng::GetDevice().CallStatic("engine.Device", "deviceUniqueIdentifier", {}).ToString());
    text += eng::Format("[Graphics Device Name] ==> {0}\n", SystemInfo("graphicsDeviceName"));
    text += eng::Format("[Graphics Memory Size] ==> {0}\n", SystemInfo("graphicsMemorySize"));
    text += eng::Format("[System Memory Size] ==> {0}\n", SystemInfo("systemMemorySize"));
    LogUtil::Info("Launcher", "ShowDevicesInfo", text);
}

// In bundle mode the resource manager may supply another path for the scene; when it gives none or
// an empty one, the name in kTitleScene is loaded, as it is without bundles.
void Launcher::EnterLoginScene() {
    std::string scene = kTitleScene;
    if (CFG::assetBundleMode) {
        const std::string path = ResManager::ResLoadScene(kTitleScenePath).value_or("");
        if (!path.empty()) scene = path;
    }
    // Keeping the operation is what switches Update on, which does nothing while sceneAsync is
    // empty.
    sceneAsync = eng::SceneManager::LoadSceneAsync(scene);
}

void Launcher::Update() {
    if (!sceneAsync) return;
    const float progress = sceneAsync->progress();
    // Maps the load onto the upper half of the bar, going on from the 0.5 where LoadResCoroutine
    // stopped: progress 0 shows 0.5 and 0.4 shows 0.7. From 0.9 on the bar is shown full.
    SetPreloadProcess(progress >= 0.9f ? 1 : 0.5f + 0.5f * progress);
}

}  // namespace GameEntry
