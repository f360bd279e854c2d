#pragma once
/// The native library patch: compares the patch list with the local record, downloads
/// the changed archives (with retries and a backup address), checks their digests,
/// unpacks them into a versioned runtime folder, has the platform's patch loader use
/// that folder from the next launch, and asks the player to restart. It can also roll
/// the device back to the library of the package.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ordered_map.h"
#include "engine/scene/behaviour.h"

class REFLECTED AndroidPatchHandler : public eng::Behaviour {
public:
    using OnTaskCompleted = std::function<void()>;
    using OnTaskProgress = std::function<void(std::int64_t, std::int64_t)>;
    using OnTaskError = std::function<void(const std::string &)>;

    /// The platform's patch loader, called by class and method name.
    static constexpr const char *kLoaderClass = "com.brenicgame.patch.PatchLoader";
    /// The application's main native library, part of the library archive names.
    static constexpr const char *kMainLibrary = "libclient.so";
    /// The engine runtime's cache folder under the persistent data folder.
    static constexpr const char *kRuntimeCacheFolder = "RuntimeCache";
    static constexpr const char *kPatchVersionKey = "current_patch_version";
    static constexpr const char *kRuntimePathKey = "current_runtime_path";

    struct PatchFileData {
        std::string fileName;
        std::string md5;
        std::int64_t size = 0;
    };

    /// What the patch route decides for this device and version.
    enum class RouteDecision { NoPatch, FetchList, Rollback };

    std::string dataFileName = "asset_bin.zip";
    std::string armv7FileName = std::string("lib_armeabi-v7a_") + kMainLibrary + ".zip";
    std::string arm64FileName = std::string("lib_arm64-v8a_") + kMainLibrary + ".zip";
    HIDDEN OnTaskCompleted onTaskCompleted;
    HIDDEN OnTaskError onTaskError;
    HIDDEN OnTaskProgress onTaskProgress;
    std::int64_t mLoadedSize = 0;
    std::int64_t mLoadingSize = 0;
    std::int64_t mTotalSize = 0;
    bool isDownloadFinish = false;
    bool mPauseTask = false;
    static constexpr float taskWait = 0.05f;
    static constexpr float waitPreparePatch = 0.1f;
    std::int32_t retryCount = 0;
    std::int32_t maxRetryCount = 4;
    std::string patchDownloadUrl, patchDownloadBackUpUrl, downloadUrl;
    HIDDEN nlohmann::ordered_json remoteCfgJson = nlohmann::ordered_json::object();
    HIDDEN eng::OrderedMap<std::string, PatchFileData> remoteFileData;
    HIDDEN eng::OrderedMap<std::string, std::string> localFileData;
    HIDDEN std::vector<PatchFileData> downloadErrorQuene;

    /// The decision rules of "patch_route.txt" for a version name and a device id.
    HIDDEN static RouteDecision DecideRoute(const std::string &routeText, const std::string &versionName,
                                            const std::string &deviceId);
    /// The running application's version name and the running ABI, from the phone's side.
    static std::string AppVersionName();
    static std::string RunningAbi();

    /// Whether a text of StartDownloadPatchCfg came whole but was refused as unproven since
    /// the last proven one: the cause of its step's failure is then not the network.
    HIDDEN bool lastFetchRefused = false;
    HIDDEN void StartDownloadPatchCfg(const std::string &url,
                                      std::function<void(const std::string &)> successCallback,
                                      std::function<void()> failedCallback);
    void SetPatchDownloadUrl(const std::string &url, const std::string &backUpUrl);
    HIDDEN void SetAndroidPatchConfig(const std::string &content, OnTaskCompleted completed,
                                      OnTaskProgress progress, OnTaskError error);
    void StopTask();
    void RetryTask();
    /// Back to the package's library. False when the switch or the clean-up failed;
    /// completion is then reported, so that the start goes on.
    bool RollbackToBaseVersion();
    std::int64_t GetLoadSize() const { return mLoadedSize + mLoadingSize; }
    static bool CheckDataValid(const std::string &md5, const std::vector<std::uint8_t> &bytes);
    void WriteLocalFileCfg();
    static void WriteLocalAndroidPatch(const std::string &content, const std::string &saveFile);
    void RunTaskCompletedCallback();
    static void DeleteDirectory(const std::string &targetDirectory);
    static std::string PatchRoot();

protected:
    void Awake() override;

private:
    eng::Routine Download(std::vector<PatchFileData> list);
    eng::Routine CheckLocalPatch();
    eng::Routine Restart();
    eng::Routine FetchText(std::string url, std::function<void(const std::string &)> successCallback,
                           std::function<void()> failedCallback);
    std::string remotePatchVersion() const;
};
