#pragma once
/// The chain of HTTP steps between the SDK's initialisation and the final loading when the
/// client runs from downloaded bundles: the signed channel configuration, the route, the
/// native library patch, the package and resource version lists with the downloads they call
/// for, and the server list; then the start-up state PRELOAD_RES. Each step starts the next
/// from its success; a failing fetch is tried again on its address, then on its backup
/// address, and then the player chooses between retry and quit.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/handle.h"
#include "engine/scene/behaviour.h"
// Whole types: the type registry reads the stored references' classes.
#include "resources/update/android_patch_handler.h"
#include "resources/update/res_service_handler.h"
#include "shell/launch/panel_launch_ui.h"

namespace GameEntry {

class REFLECTED GameEntryLogic : public eng::Behaviour {
public:
    eng::Handle<Panel_LaunchUI> launchUIPanel;
    eng::Handle<ResService::ResServiceHandler> resServiceHandler;
    eng::Handle<AndroidPatchHandler> androidPatchDownloader;
    std::int32_t waitFileCount = 0;
    bool isUseAddr2 = false;
    std::int32_t retryCount = 0;
    static constexpr std::int32_t retryMaxLimit = 2;
    static constexpr std::int32_t reqTimeout = 10;
    /// The dialog's text key when a step's last try brought a text that was refused as
    /// unproven (a signature that does not verify, or an older content version): the
    /// network is not the cause.
    static constexpr const char *kContentUnverifiedKey = "ContentUnverifiedError";
    bool debugLog = true;
    std::string resPkgContent;
    std::string androidPatchPath;

    void StartSystem(eng::Handle<Panel_LaunchUI> panel);
    void Initialize();

    void LoadChannelCfg();
    void LoadRouteCfg();
    void GetAndroidPatchRoute();
    void DownloadAndroidPatchFile();
    void GetResModelXML();
    void GetResXML();
    void GetServerList();

    void GetChannelCfgSuccess(const std::string &content);
    void GetRouteCfgSuccess(const std::string &content);
    void DownloadAndroidPatchRouteSuccess(const std::string &content);
    void DownloadAndroidPatchCfgSuccess(const std::string &content);
    void GetResModelCfgSuccess(const std::string &content);
    void GetResCfgSuccess(const std::string &content);
    void GetServerListSuccess(const std::string &content);

    void GetChannelError();
    void GetRouteError();
    void DownloadAndroidPatchRouteError();
    void DownloadAndroidPatchCfgError();
    void GetResModelXMLError();
    void GetResXMLError();
    void GetServerListError();

    void OnDownloadPatchCompleted();
    void OnGetPatchError(const std::string &errorTips);
    void OnGetCompleted();
    void OnUpdateError(const std::string &errorTips);
    void OnUpdateProgress(std::int64_t iLoadSize, std::int64_t iTotalSize);
    void StartGetAssets();
    void StartPreloadRes();
    void OnFailedCancel();
    void WriteLocalXml(const std::string &content, const std::string &saveFile);
    void ShowLog(const std::string &log);

    /// The channel check: the configuration proves itself by its "key".
    static bool CheckContentValid(const std::string &content);
    /// Sets the SDK facade's channel category from a proven configuration.
    static void ChooseChannelCategory(const std::string &content);
    /// The first group of a version pattern in a list text, or "".
    static std::string MatchVersion(const std::string &text, const std::string &pattern);

private:
    using Step = void (GameEntryLogic::*)();
    /// The retry rule: again on this address, then on the backup (4 more tries when
    /// `fourOnBackup`, else 1), then the dialog with the step's text key, or with
    /// kContentUnverifiedKey when a try of the step was `refused`.
    void Retry(Step step, const std::string &dialogKey, bool fourOnBackup, bool refused);
    void Succeeded();
    void AskRetryOrQuit(const std::string &key, std::function<void()> retry);
    /// Fetches a text of the chain; unless `proven` is off (the channel configuration keeps
    /// its own proof), its signature too, and a refused text counts as a failed fetch.
    void Fetch(const std::string &url, void (GameEntryLogic::*success)(const std::string &), Step failure,
               bool proven = true);
    void Raise(int state);
    eng::Routine GetConfig(std::string url, std::function<void(const std::string &)> successCallback,
                           std::function<void()> failedCallback, bool proven);
    eng::Routine CheckResVersionCode(std::string resContent);

    /// A fetch of the current step came whole but was refused as unproven; a later failure
    /// of the network keeps it, a proven text clears it.
    bool lastFetchRefused_ = false;
};

}  // namespace GameEntry
