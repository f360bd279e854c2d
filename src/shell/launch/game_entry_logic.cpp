/*
 * Walks the client through its start as a chain of steps, each calling the next: channel settings,
 * route, native patch, the two version lists, the resource download, the server list and the
 * preload. A failed fetch goes to the step's error method, which hands the step to Retry; a good
 * one calls Succeeded, which clears the shared retry count and returns to the main address. The
 * two downloaders report back through callbacks that first test a handle to this object. Questions
 * and progress go to the launch panel, and the current state goes out as an event.
 */
#include "shell/launch/game_entry_logic.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <limits>
#include <regex>

#include <nlohmann/json.hpp>

#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "core/settings/cfg.h"
#include "core/tables/data_list_manager.h"
#include "core/util/game_util.h"
#include "engine/app/application.h"
#include "engine/core/error.h"
#include "engine/device/device.h"
#include "engine/io/http.h"
#include "engine/scene/object.h"
#include "platform/device/phone_native_util.h"
#include "platform/sdk/sdk_util.h"
#include "resources/http/download_limits.h"
#include "resources/paths/assets_util.h"
#include "resources/update/android_patch_handler.h"
#include "resources/update/content_signature.h"
#include "resources/update/game_entry_state.h"
#include "resources/update/res_service_handler.h"
#include "resources/update/res_xml_parser_util.h"
#include "shell/launch/panel_launch_ui.h"
#include "ui/ui.h"

using BrenicLog::LogUtil;
using ResService::AssetsUtil;
using ResService::ResXmlParserUtil;

namespace GameEntry {
namespace {

constexpr const char *kClass = "GameEntryLogic";
constexpr float kPreloadDelay = 1;

// The panel takes 32-bit sizes, so larger ones are capped instead of wrapping: 3,000,000,000 bytes
// becomes 2,147,483,647, and a negative size becomes 0.
std::int32_t ToInt32(std::int64_t bytes) {
    return std::int32_t(std::clamp<std::int64_t>(bytes, 0, std::numeric_limits<std::int32_t>::max()));
}

/// A version list text that is not empty must be a list, not an error page.
bool IsListOrEmpty(const std::string &text) { return text.empty() || ResXmlParserUtil::IsResListText(text); }

/// The channel category named by the text the platform reports, when the SDK has no channel.
SDKChannelCategoryEnum CategoryOfText(const std::string &text) {
    static const std::pair<const char *, SDKChannelCategoryEnum> categories[] = {
        {"kr", SDKChannelCategoryEnum::KR},
        {"yh", SDKChannelCategoryEnum::YH},
        {"yyb", SDKChannelCategoryEnum::YYB},
        {"hw", SDKChannelCategoryEnum::HUAWEI},
        {"android_i", SDKChannelCategoryEnum::ANDROID_I},
        {"sina_ad", SDKChannelCategoryEnum::SINA_AD},
        {"gw", SDKChannelCategoryEnum::GW},
        {"kelvor", SDKChannelCategoryEnum::KELVOR},
        {"tl_live", SDKChannelCategoryEnum::TL_LIVE}};
    for (auto [name, category] : categories)
        if (text == name) return category;
    // The comparison is exact and case-sensitive; an empty or unlisted text ends up here.
    return SDKChannelCategoryEnum::COMMON;
}

// Other success codes count as failures too: a 204 without a body is retried just like a 404.
bool Answered(const eng::HttpRequest &request) {
    return request.result() == eng::HttpRequest::Result::Success && request.status() == 200;
}

// An answer that is not text gives an empty id, so DecideRoute always receives a string.
std::string DeviceId() {
    eng::Value id = eng::GetDevice().CallStatic("engine.Device", "deviceUniqueIdentifier", {});
    return id.kind() == eng::Value::Kind::Text ? id.AsText() : "";
}

}  // namespace

// The panel has to be stored before Initialize, which starts the first fetch. If the channel
// addresses are empty, all the retries run inside that call and end in AskRetryOrQuit, which does
// nothing without a panel.
void GameEntryLogic::StartSystem(eng::Handle<Panel_LaunchUI> panel) {
    launchUIPanel = panel;
    Initialize();
    resServiceHandler = object()->GetComponentInChildren<ResService::ResServiceHandler>(true);
    androidPatchDownloader = object()->AddComponent<AndroidPatchHandler>();
}

void GameEntryLogic::Initialize() {
    // A data path that was set earlier is kept; only an empty one gets the streaming assets path.
    if (AssetsUtil::dataPath.empty()) AssetsUtil::dataPath = AssetsUtil::GetStreamingAssetLoadPath();
    LoadChannelCfg();
}

// ---- The fetches and the retry rule ----

eng::Routine GameEntryLogic::GetConfig(std::string url,
                                       std::function<void(const std::string &)> successCallback,
                                       std::function<void()> failedCallback, bool proven) {
    // The routine owns copies of its arguments, because it is suspended here and resumes after the
    // caller's strings may be gone.
    auto request = eng::HttpRequest::Get(url, ResService::DownloadLimits::Text(reqTimeout));
    co_await request;
    if (!Answered(*request)) {
        LogUtil::ErrorFormat(kClass, "GetConfig", " url:{0} error:{1}", {url, request->error()});
        if (failedCallback) failedCallback();
        co_return;
    }
    const std::string text = request->text();
    // A proven text is held back until a second request has brought its signature and Check has
    // accepted the pair. A refusal takes the same failure path as a lost connection, but leaves a
    // flag that changes the question the player finally sees.
    if (proven) {
        const std::string signatureUrl = ResService::ContentSignature::SignatureUrl(url);
        auto signature = eng::HttpRequest::Get(signatureUrl, ResService::DownloadLimits::Text(reqTimeout));
        co_await signature;
        if (!ResService::ContentSignature::Check(url, text,
                                                 ResService::ContentSignature::Fetched(*signature))) {
            lastFetchRefused_ = true;
            if (failedCallback) failedCallback();
            co_return;
        }
    }
    // A proven text that its step then finds malformed fails as a fetch does.
    lastFetchRefused_ = false;
    if (successCallback) successCallback(text);
}

void GameEntryLogic::Fetch(const std::string &url, void (GameEntryLogic::*success)(const std::string &),
                           Step failure, bool proven) {
    // An empty address fails at once through the normal error method, so a step whose main address
    // is unset still works its way to the backup one.
    if (url.empty()) {
        LogUtil::Error(kClass, "GetConfig", " url is null or empty.");
        (this->*failure)();
        return;
    }
    eng::Handle<GameEntryLogic> self(this);
    StartRoutine(GetConfig(
        url,
        [self, success](const std::string &text) {
            if (self) (self.Get()->*success)(text);
        },
        [self, failure] {
            if (self) (self.Get()->*failure)();
        },
        proven));
}

// Counting from 0 with a limit of 2, the first three failures each repeat the step on the main
// address and raise the count to 3. The fourth moves to the backup address. With fourOnBackup the
// count restarts at 0 and the backup also gets four tries before the question; without it the
// count stays above the limit, so the first backup failure asks the player.
void GameEntryLogic::Retry(Step step, const std::string &dialogKey, bool fourOnBackup, bool refused) {
    if (retryCount <= retryMaxLimit) {
        ++retryCount;
        (this->*step)();
    } else if (!isUseAddr2) {
        // The flag must change before the step runs, because each step picks its address from it
        // when it is called.
        isUseAddr2 = true;
        retryCount = fourOnBackup ? 0 : retryCount + 1;
        (this->*step)();
    } else {
        // Every further retry is one try on the backup address.
        AskRetryOrQuit(refused ? kContentUnverifiedKey : dialogKey, [this, step] { (this->*step)(); });
    }
}

// Call this only after the checks whose failure counts as a failed fetch. If a malformed text
// cleared the count before going to Retry, the step would repeat on the main address without ever
// reaching the backup or the question.
void GameEntryLogic::Succeeded() {
    retryCount = 0;
    isUseAddr2 = false;
    lastFetchRefused_ = false;
    // StartSystem adds the patch downloader after it has started the first fetch, hence the test.
    if (androidPatchDownloader) androidPatchDownloader->lastFetchRefused = false;
}

void GameEntryLogic::AskRetryOrQuit(const std::string &key, std::function<void()> retry) {
    // Without a panel nobody can answer, so neither callback runs and the start halts at this
    // step.
    if (!launchUIPanel) return;
    eng::Handle<GameEntryLogic> self(this);
    launchUIPanel->OpenTipsDetails(
        key,
        [self, retry] {
            // The retry closures hold a plain pointer to this object, so this test is what keeps
            // them from running after it is gone.
            if (self) retry();
        },
        [self] {
            if (self) self->OnFailedCancel();
        });
}

void GameEntryLogic::Raise(int state) {
    CustomEventSystem::EventManager::Dispatch(CustomEventSystem::EventConst::SET_GAME_ENTRY_STATE, state);
}

// ---- Channel configuration ----

void GameEntryLogic::LoadChannelCfg() {
    // This text is fetched without a separate signature, since CheckContentValid tests the key it
    // carries itself.
    Fetch(AssetsUtil::GetChannelAddr(isUseAddr2), &GameEntryLogic::GetChannelCfgSuccess,
          &GameEntryLogic::GetChannelError, false);
}

void GameEntryLogic::GetChannelError() {
    Retry(&GameEntryLogic::LoadChannelCfg, "GetChannelError", true, lastFetchRefused_);
}

bool GameEntryLogic::CheckContentValid(const std::string &content) {
    return AssetsUtil::CheckChannelConfig(content);
}

// Picks the category from the platform's text when the SDK has no channel, and otherwise from the
// channel settings. For channel 7 with sub-channel 2 it looks for the member "7_2" and then "7",
// so the more specific entry wins.
void GameEntryLogic::ChooseChannelCategory(const std::string &content) {
    SDKUtil &sdk = SDKUtil::Inst();
    const std::string channel = sdk.CurChannelID();
    if (channel.empty()) {
        sdk.SetSDKChannelCategory(CategoryOfText(PhoneNativeUtil::GetChannelCategory()));
        return;
    }
    const auto json = nlohmann::ordered_json::parse(content, nullptr, false);
    for (const std::string &member : {channel + "_" + sdk.GetSubChannelId(), channel}) {
        if (!json.contains(member)) continue;
        const auto &value = json[member];
        // The first member found ends the search even when its value is not a string; the category
        // then stays as it was.
        if (value.is_string()) sdk.SetSDKChannelCategory(value.get<std::string>());
        return;
    }
}

void GameEntryLogic::GetChannelCfgSuccess(const std::string &content) {
    // Here the reset comes before the check on purpose of the flow below: settings that fail the
    // check are not counted as a failed fetch. The player is asked at once, and a retry starts
    // again on the main address with a full count.
    Succeeded();
    if (!CheckContentValid(content)) {
        const auto json = nlohmann::ordered_json::parse(content, nullptr, false);
        const std::string file = ResService::ContentSignature::FileName(AssetsUtil::GetChannelAddr(false));
        LogUtil::Error(kClass, "GetChannelCfgSuccess",
                       "refused " + file +
                           (json.is_object()
                                ? ": its \"key\" does not prove it under the settings' textSignKey (are the "
                                  "settings another pack's?)"
                                : ": it is not a JSON object"));
        AskRetryOrQuit("ChannelCfgValidError", [this] { LoadChannelCfg(); });
        return;
    }
    ChooseChannelCategory(content);
    AssetsUtil::InitClientAddress();
    LoadRouteCfg();
}

// ---- Route ----

void GameEntryLogic::LoadRouteCfg() {
    Fetch(AssetsUtil::GetRouteAddr(AssetsUtil::RouteTxt(), isUseAddr2), &GameEntryLogic::GetRouteCfgSuccess,
          &GameEntryLogic::GetRouteError);
}

void GameEntryLogic::GetRouteError() {
    Retry(&GameEntryLogic::LoadRouteCfg, "GetRouteError", true, lastFetchRefused_);
}

void GameEntryLogic::GetRouteCfgSuccess(const std::string &content) {
    // A route that is not a JSON object counts as a failed fetch.
    if (!AssetsUtil::InitRouteText(content)) {
        GetRouteError();
        return;
    }
    Succeeded();
    const auto json = nlohmann::ordered_json::parse(content, nullptr, false);
    // This switch decides whether ShowLog writes anything, so it has to be read before the route
    // itself is logged.
    debugLog = AssetsUtil::GetStringValue(&json, "log") == "1";
    ShowLog("route.txt：</color>\n\n<color>" + content);
    GetAndroidPatchRoute();
}

// ---- Native library patch ----

void GameEntryLogic::GetAndroidPatchRoute() {
    Raise(int(GameEntryState::CHECK_ANDROID_PATCH));
    // The address is chosen anew on every call, so a repeat started by Retry just after the switch
    // goes to the backup.
    const std::string &address = isUseAddr2 ? AssetsUtil::AndroidPatchBackUpUrl : AssetsUtil::AndroidPatchUrl;
    eng::Handle<GameEntryLogic> self(this);
    androidPatchDownloader->StartDownloadPatchCfg(
        address + AssetsUtil::AndroidPatchRoute(),
        [self](const std::string &text) {
            if (self) self->DownloadAndroidPatchRouteSuccess(text);
        },
        [self] {
            if (self) self->DownloadAndroidPatchRouteError();
        });
}

void GameEntryLogic::DownloadAndroidPatchRouteError() {
    // The downloader fetches the patch texts itself, so its own refusal flag selects the question
    // here, not lastFetchRefused_.
    Retry(&GameEntryLogic::GetAndroidPatchRoute, "DownloadAndroidPatchRouteError", false,
          androidPatchDownloader && androidPatchDownloader->lastFetchRefused);
}

void GameEntryLogic::DownloadAndroidPatchRouteSuccess(const std::string &content) {
    const auto json = nlohmann::ordered_json::parse(content, nullptr, false);
    // The shape is tested before Succeeded, so a broken text uses up a try instead of resetting
    // the count.
    if (json.is_discarded() || !json.is_object()) {
        DownloadAndroidPatchRouteError();
        return;
    }
    Succeeded();
    // Kept in a member because both the address of the patch list and the download folders are
    // built from it later.
    androidPatchPath = AssetsUtil::GetStringValue(&json, "patch");
    switch (AndroidPatchHandler::DecideRoute(content, AndroidPatchHandler::AppVersionName(), DeviceId())) {
        case AndroidPatchHandler::RouteDecision::Rollback: {
            // A rollback that fails reports completion, and the start goes on.
            eng::Handle<GameEntryLogic> self(this);
            // The rollback does not pass through SetAndroidPatchConfig, which supplies the
            // callbacks on the download path. The completion callback is therefore set by hand,
            // and before the rollback begins, so that even an immediate finish is heard.
            androidPatchDownloader->onTaskCompleted = [self] {
                if (self) self->OnDownloadPatchCompleted();
            };
            androidPatchDownloader->RollbackToBaseVersion();
            break;
        }
        case AndroidPatchHandler::RouteDecision::FetchList:
            DownloadAndroidPatchFile();
            break;
        case AndroidPatchHandler::RouteDecision::NoPatch:
            OnDownloadPatchCompleted();
            break;
    }
}

void GameEntryLogic::DownloadAndroidPatchFile() {
    const std::string &address = isUseAddr2 ? AssetsUtil::AndroidPatchBackUpUrl : AssetsUtil::AndroidPatchUrl;
    // A slash is added only between the folder and the file name. With the base "base/" and the
    // path "p1" the result starts with "base/p1/", so the base must bring its own final slash.
    const std::string url = address + androidPatchPath + "/" + AssetsUtil::AndroidPatchFile();
    ShowLog("AndroidPatch.txt地址：\n" + url);
    eng::Handle<GameEntryLogic> self(this);
    androidPatchDownloader->StartDownloadPatchCfg(
        url,
        [self](const std::string &text) {
            if (self) self->DownloadAndroidPatchCfgSuccess(text);
        },
        [self] {
            if (self) self->DownloadAndroidPatchCfgError();
        });
}

void GameEntryLogic::DownloadAndroidPatchCfgError() {
    Retry(&GameEntryLogic::DownloadAndroidPatchFile, "DownloadAndroidPatchCfgError", false,
          androidPatchDownloader && androidPatchDownloader->lastFetchRefused);
}

void GameEntryLogic::DownloadAndroidPatchCfgSuccess(const std::string &content) {
    // A patch list that is not a JSON object (an error page, a text cut short) counts as
    // a failed fetch: read as a list that offers nothing, it would skip the patch silently.
    const auto json = nlohmann::ordered_json::parse(content, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        DownloadAndroidPatchCfgError();
        return;
    }
    Succeeded();
    Raise(int(GameEntryState::DOWNLOADING_ANDROID_PATCH));
    // Both folders are handed over, since Succeeded has just cleared isUseAddr2 and it no longer
    // says which address worked. This comes before the list, so the downloader knows its sources
    // when it receives the files.
    androidPatchDownloader->SetPatchDownloadUrl(AssetsUtil::AndroidPatchUrl + androidPatchPath + "/",
                                                AssetsUtil::AndroidPatchBackUpUrl + androidPatchPath + "/");
    eng::Handle<GameEntryLogic> self(this);
    androidPatchDownloader->SetAndroidPatchConfig(
        content,
        [self] {
            if (self) self->OnDownloadPatchCompleted();
        },
        [self](std::int64_t loaded, std::int64_t total) {
            if (self) self->OnUpdateProgress(loaded, total);
        },
        [self](const std::string &key) {
            if (self) self->OnGetPatchError(key);
        });
    ShowLog("DownloadAndroidPatchConfigSuccess  ====>  " + content);
}

void GameEntryLogic::OnGetPatchError(const std::string &errorTips) {
    // The downloader repeats its own task here; the retry count and the address flag of this class
    // are not involved.
    AskRetryOrQuit(errorTips, [this] { androidPatchDownloader->RetryTask(); });
}

// The patch phase has three ways to end here: no patch needed, a rollback reported as complete, or
// a finished download. The downloader is stopped before the resource steps begin.
void GameEntryLogic::OnDownloadPatchCompleted() {
    androidPatchDownloader->StopTask();
    GetResModelXML();
}

// ---- Version lists and downloads ----

void GameEntryLogic::GetResModelXML() {
    Raise(int(GameEntryState::GAME_START_STEP_1));
    Fetch(AssetsUtil::GetResPkgXmlAddr(isUseAddr2), &GameEntryLogic::GetResModelCfgSuccess,
          &GameEntryLogic::GetResModelXMLError);
}

void GameEntryLogic::GetResModelXMLError() {
    // Both version lists ask the player with the same dialog key; the step passed in decides which
    // of them is fetched again.
    Retry(&GameEntryLogic::GetResModelXML, "GetResXMLError", false, lastFetchRefused_);
}

void GameEntryLogic::GetResModelCfgSuccess(const std::string &content) {
    // An error page in place of the list counts as a failed fetch.
    if (!IsListOrEmpty(content)) {
        GetResModelXMLError();
        return;
    }
    Succeeded();
    WriteLocalXml(content, AssetsUtil::ResPkgXml());
    // CheckResVersionCode needs both lists together, and this one arrives first. It may be empty,
    // in which case the package versions come out as empty texts.
    resPkgContent = content;
    GetResXML();
}

void GameEntryLogic::GetResXML() {
    const std::string address = AssetsUtil::GetResXmlAddr(isUseAddr2);
    ShowLog("Res.xml地址：\n" + address);
    Raise(int(GameEntryState::GAME_START_STEP_1));
    Fetch(address, &GameEntryLogic::GetResCfgSuccess, &GameEntryLogic::GetResXMLError);
}

void GameEntryLogic::GetResXMLError() {
    Retry(&GameEntryLogic::GetResXML, "GetResXMLError", false, lastFetchRefused_);
}

void GameEntryLogic::GetResCfgSuccess(const std::string &content) {
    // A "Res.xml" without its idspace element (an error page) counts as a failed fetch.
    if (!ResXmlParserUtil::IsResListText(content)) {
        GetResXMLError();
        return;
    }
    Succeeded();
    WriteLocalXml(content, AssetsUtil::ResXml());
    StartRoutine(CheckResVersionCode(content));
}

// Returns the first capture group of the first match, or an empty text without a match. The
// pattern ver=([0-9]+) on "ver=12" gives "12", so a pattern needs a group around the part that is
// wanted.
std::string GameEntryLogic::MatchVersion(const std::string &text, const std::string &pattern) {
    std::smatch match;
    return std::regex_search(text, match, std::regex(pattern)) ? match[1].str() : "";
}

// Takes the list by value, because the caller's text may be gone once the routine waits for the
// client's own list. It publishes the versions first, then compares the three lists and starts the
// download a frame later.
eng::Routine GameEntryLogic::CheckResVersionCode(std::string resContent) {
    SDKUtil::Inst().SdkRecordGameEvent("version_check", "", "");
    const std::string resVersion = MatchVersion(resContent, AssetsUtil::ResVersionPattern);
    const std::string pkgVersion = MatchVersion(resPkgContent, AssetsUtil::ResVersionPattern);
    if (resServiceHandler) resServiceHandler->SetCurResVersion(resVersion, pkgVersion);
    CFG::updateVersion = resVersion;
    CFG::updatePkgVersion = pkgVersion;
    const std::string resShort = MatchVersion(resContent, AssetsUtil::ResShortVersionPattern);
    const std::string pkgShort = MatchVersion(resPkgContent, AssetsUtil::ResShortVersionPattern);
    if (launchUIPanel) launchUIPanel->SetVersion(resShort, pkgShort);
    // Later screens show the same versions.
    UI::SetVersion(resShort, pkgShort);

    std::string streaming = AssetsUtil::GetStreamingAssetLoadPath();
    // Adds the slash only where it is needed, and leaves an empty path empty so that the file name
    // does not turn into an absolute path.
    if (!streaming.empty() && streaming.back() != '/') streaming += '/';
    const std::string ownUrl = streaming + AssetsUtil::ResXml();
    auto own = eng::HttpRequest::Get(ownUrl, ResService::DownloadLimits::Text(reqTimeout));
    co_await own;
    // If the client's own list cannot be read, this stays empty and the comparison still runs; the
    // failure is only a warning and does not stop the start.
    std::string ownList;
    if (Answered(*own))
        ownList = own->text();
    else
        LogUtil::WarningFormat(kClass, "CheckResVersionCode", "Failed to read file url:{0} error:{1} ",
                               {ownUrl, own->error()});
    // StartGetAssets takes its file count from the parser's waitList, so the parse has to come
    // first.
    ResXmlParserUtil::ParseMultiXml(ownList, resContent, resPkgContent);
    co_await eng::NextFrame();
    StartGetAssets();
}

void GameEntryLogic::StartGetAssets() {
    if (!resServiceHandler) {
        LogUtil::Error(kClass, "StartGetAssets", "no resource download handler on the object");
        return;
    }
    resServiceHandler->StopTask();
    // The count is stored because OnGetCompleted reads it later to decide whether an update took
    // place and how many files to report.
    waitFileCount = std::int32_t(ResXmlParserUtil::waitList->size());
    SDKUtil::Inst().SdkRecordGameEvent("version_check_result", "",
                                       "版本检查结束，待更新资源的个数:" + std::to_string(waitFileCount));
    // With nothing to fetch, the download state and the "hotupdate" event are skipped and the
    // start goes straight on to the server list.
    if (waitFileCount <= 0) {
        OnGetCompleted();
        return;
    }
    SDKUtil::Inst().SdkRecordGameEvent("hotupdate", "", "");
    Raise(int(GameEntryState::GAME_START_STEP_2));
    eng::Handle<GameEntryLogic> self(this);
    // All three callbacks can arrive long after this call returns, so each goes through the handle
    // and does nothing if this object has been destroyed.
    resServiceHandler->InitHandler(
        [self] {
            if (self) self->OnGetCompleted();
        },
        [self](std::int64_t loaded, std::int64_t total) {
            if (self) self->OnUpdateProgress(loaded, total);
        },
        [self](const std::string &key) {
            if (self) self->OnUpdateError(key);
        });
}

void GameEntryLogic::OnUpdateProgress(std::int64_t iLoadSize, std::int64_t iTotalSize) {
    if (launchUIPanel) launchUIPanel->SetProcess(ToInt32(iLoadSize), ToInt32(iTotalSize));
}

void GameEntryLogic::OnUpdateError(const std::string &errorTips) {
    // As with the native patch, a retry resumes the handler's task and does not start this class's
    // steps over.
    AskRetryOrQuit(errorTips, [this] { resServiceHandler->RetryTask(); });
}

void GameEntryLogic::OnGetCompleted() {
    if (resServiceHandler) resServiceHandler->StopTask();
    // The result event pairs with the "hotupdate" event of StartGetAssets: a count of 0 sent no
    // opening event, so it sends no result either.
    if (waitFileCount > 0)
        SDKUtil::Inst().SdkRecordGameEvent("hotupdate_result", "",
                                           "更新完成，更新文件数:" + std::to_string(waitFileCount));
    Raise(int(GameEntryState::UPDATE_SERVER_LIST));
    GetServerList();
}

// ---- Server list ----

void GameEntryLogic::GetServerList() {
    Fetch(isUseAddr2 ? AssetsUtil::ServerListAddr2 : AssetsUtil::ServerListAddr1,
          &GameEntryLogic::GetServerListSuccess, &GameEntryLogic::GetServerListError);
}

void GameEntryLogic::GetServerListError() {
    Retry(&GameEntryLogic::GetServerList, "GetServerListError", false, lastFetchRefused_);
}

// No content is turned down as a failed fetch here. An empty list is skipped and a parse error of
// type eng::Error is logged, and in both cases the start goes on to the preload.
void GameEntryLogic::GetServerListSuccess(const std::string &content) {
    Succeeded();
    if (!content.empty()) {
        auto &tables = DataProperty::DataListManager::Inst();
        try {
            tables.Parse("", content);
        } catch (const eng::Error &error) {
            LogUtil::Error(kClass, "GetServerListSuccess", std::string(error.what()));
        }
        // The table is looked up only if it was really parsed, since the content may have failed
        // above or may not hold it.
        if (tables.IsParse("ServerList_Remote")) tables.GetDataList("ServerList_Remote")->SetKeepCache(true);
    }
    ResXmlParserUtil::ValidateAssetBundle();
    // The method is named by a string, so renaming StartPreloadRes means changing this text as
    // well; the compiler will not notice a mismatch. The call comes one second later.
    Invoke("StartPreloadRes", kPreloadDelay);
}

void GameEntryLogic::StartPreloadRes() { Raise(int(GameEntryState::PRELOAD_RES)); }

void GameEntryLogic::OnFailedCancel() {
    GameUtil::ApplicationQuit();
    // The desktop's exit: the phone's side ends the process itself.
    eng::Application::Quit();
}

// Keeps a copy of a fetched list in the persistent folder, unless openRGXLog is set. The folder is
// created first, and removing a file that does not exist is not an error, so the first start works
// like later ones.
void GameEntryLogic::WriteLocalXml(const std::string &content, const std::string &saveFile) {
    if (AssetsUtil::openRGXLog) return;
    try {
        std::filesystem::create_directories(AssetsUtil::persistPath);
        const std::filesystem::path file = std::filesystem::path(AssetsUtil::persistPath) / saveFile;
        std::filesystem::remove(file);
        AssetsUtil::WriteFile(file.string(), content);
    } catch (const std::exception &error) {
        // The version check works from the texts in memory, so a copy that cannot be written, on a
        // full disk for example, is logged and the start continues.
        LogUtil::Error(kClass, "WriteLocalXml", " Exception:" + std::string(error.what()));
    }
}

void GameEntryLogic::ShowLog(const std::string &log) {
    if (debugLog) LogUtil::Info(kClass, "ShowLog", log);
}

}  // namespace GameEntry
