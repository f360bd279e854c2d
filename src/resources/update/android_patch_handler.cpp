#include "resources/update/android_patch_handler.h"

#include <charconv>
#include <ctime>
#include <exception>
#include <filesystem>

#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "core/tables/data_list_manager.h"
#include "engine/device/device.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/io/http.h"
#include "engine/io/preferences.h"
#include "platform/device/phone_native_util.h"
#include "resources/http/download_limits.h"
#include "resources/paths/assets_util.h"
#include "resources/ports.h"
#include "resources/update/content_signature.h"
#include "resources/update/download_common.h"
#include "resources/update/game_entry_state.h"
#include "resources/zip_helper.h"

namespace {

using BrenicLog::LogUtil;
using ResService::AssetsUtil;
namespace fs = std::filesystem;
constexpr const char *kDownloaderClass = "AndroidPatchDownloader";
/// The patch route's and the patch list's time-out.
constexpr double kTextTimeoutSeconds = 10;
constexpr const char *kCheckClass = "StartGameResLoadSystem";

std::vector<std::string> Split(const std::string &text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

bool Listed(const std::string &list, const std::string &name) {
    for (const std::string &item : Split(list, '|'))
        if (!item.empty() && item == name) return true;
    return false;
}

/// The numeric components of a dotted version; none when a part is not a number.
std::optional<std::vector<long>> VersionParts(const std::string &text) {
    std::vector<long> parts;
    for (const std::string &part : Split(text, '.')) {
        long value = 0;
        auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || ec != std::errc() || ptr != part.data() + part.size() || value < 0)
            return std::nullopt;
        parts.push_back(value);
    }
    return parts;
}

/// Component by component from the left; a missing component counts lower than any present
/// one, so "1.2" is lower than "1.2.0".
int CompareVersions(const std::vector<long> &a, const std::vector<long> &b) {
    constexpr long kMissing = -1;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const long x = i < a.size() ? a[i] : kMissing, y = i < b.size() ? b[i] : kMissing;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

std::string Text(const eng::Value &value) {
    return value.kind() == eng::Value::Kind::Text ? value.AsText() : "";
}

std::string JsonText(const nlohmann::ordered_json &json, const char *key) {
    if (!json.is_object() || !json.contains(key) || !json[key].is_string()) return "";
    return json[key].get<std::string>();
}

std::string RuntimeCache() {
    return (eng::Folders::persistent_data() / AndroidPatchHandler::kRuntimeCacheFolder).string();
}

/// Deletes the runtime's cache folder; false when it is still there.
bool DeleteRuntimeCache(const char *method) {
    const std::string cache = RuntimeCache();
    AndroidPatchHandler::DeleteDirectory(cache);
    if (!eng::FolderExists(cache)) return true;
    LogUtil::Error(kDownloaderClass, method, "cannot delete the runtime cache folder " + cache);
    return false;
}

void SaveApplied(const std::string &version, const std::string &folder) {
    auto &preferences = eng::Preferences::Shared();
    preferences.SetString(AndroidPatchHandler::kPatchVersionKey, version);
    preferences.SetString(AndroidPatchHandler::kRuntimePathKey, folder);
    preferences.Save();
}

}  // namespace

std::string AndroidPatchHandler::PatchRoot() { return AssetsUtil::androidPatchSavePath; }

std::string AndroidPatchHandler::AppVersionName() {
    return Text(eng::GetDevice().CallStatic("engine.Application", "version", {}));
}

std::string AndroidPatchHandler::RunningAbi() {
    return Text(eng::GetDevice().CallStatic(kLoaderClass, "GetAbi", {}));
}

AndroidPatchHandler::RouteDecision AndroidPatchHandler::DecideRoute(const std::string &routeText,
                                                                    const std::string &versionName,
                                                                    const std::string &deviceId) {
    auto route = nlohmann::ordered_json::parse(routeText, nullptr, false);
    if (route.is_discarded() || !route.is_object()) return RouteDecision::NoPatch;
    if (Listed(JsonText(route, "reset_patch_version"), versionName)) {
        const bool applied = !eng::Preferences::Shared().GetString(kPatchVersionKey).empty();
        return applied ? RouteDecision::Rollback : RouteDecision::NoPatch;
    }
    if (route.contains("white_list") && route["white_list"].is_array())
        for (const auto &id : route["white_list"])
            if (id.is_string() && id.get<std::string>() == deviceId) return RouteDecision::FetchList;
    if (Listed(JsonText(route, "ingore_apk_version"), versionName)) return RouteDecision::NoPatch;
    auto version = VersionParts(versionName);
    auto start = VersionParts(JsonText(route, "start_apk_version"));
    auto end = VersionParts(JsonText(route, "end_apk_version"));
    if (!version || !start || !end) return RouteDecision::NoPatch;
    const bool inside = CompareVersions(*start, *version) <= 0 && CompareVersions(*version, *end) <= 0;
    return inside ? RouteDecision::FetchList : RouteDecision::NoPatch;
}

void AndroidPatchHandler::Awake() {
    const fs::path runtime = fs::path(PatchRoot()) / "runtime";
    const std::string current = eng::Preferences::Shared().GetString(kRuntimePathKey);
    std::error_code error;
    if (!fs::is_directory(runtime, error)) return;
    std::vector<fs::path> stale;
    for (const auto &entry : fs::directory_iterator(runtime, error))
        if (entry.is_directory() && fs::path(current).lexically_normal() != entry.path().lexically_normal())
            stale.push_back(entry.path());
    for (const fs::path &folder : stale) DeleteDirectory(folder.string());
}

void AndroidPatchHandler::StartDownloadPatchCfg(const std::string &url,
                                                std::function<void(const std::string &)> successCallback,
                                                std::function<void()> failedCallback) {
    if (url.empty()) {
        LogUtil::Error(kDownloaderClass, "StartDownloadAndroidPatchCfg", " url is null or empty.");
        if (failedCallback) failedCallback();
        return;
    }
    StartRoutine(FetchText(url, std::move(successCallback), std::move(failedCallback)));
}

eng::Routine AndroidPatchHandler::FetchText(std::string url,
                                            std::function<void(const std::string &)> successCallback,
                                            std::function<void()> failedCallback) {
    const eng::HttpOptions options = ResService::DownloadLimits::Text(kTextTimeoutSeconds);
    auto request = eng::HttpRequest::Get(url, options);
    while (!request->isDone()) co_await eng::NextFrame();
    if (request->result() != eng::HttpRequest::Result::Success || request->status() != 200) {
        const std::string error =
            request->error().empty() ? "HTTP status " + std::to_string(request->status()) : request->error();
        LogUtil::ErrorFormat(kDownloaderClass, "StartDownloadAndroidPatchCfg", " url:{0} error:{1}",
                             {eng::Value(url), eng::Value(error)});
        if (failedCallback) failedCallback();
        co_return;
    }
    // The patch route and the patch list decide what native code runs: only a proven one
    // counts as fetched.
    const std::string text = request->text();
    auto signature = eng::HttpRequest::Get(ResService::ContentSignature::SignatureUrl(url), options);
    while (!signature->isDone()) co_await eng::NextFrame();
    if (!ResService::ContentSignature::Check(url, text, ResService::ContentSignature::Fetched(*signature))) {
        lastFetchRefused = true;
        if (failedCallback) failedCallback();
        co_return;
    }
    lastFetchRefused = false;
    if (successCallback) successCallback(text);
}

void AndroidPatchHandler::SetPatchDownloadUrl(const std::string &url, const std::string &backUpUrl) {
    patchDownloadUrl = url;
    patchDownloadBackUpUrl = backUpUrl;
}

std::string AndroidPatchHandler::remotePatchVersion() const {
    return JsonText(remoteCfgJson, "patch_version");
}

void AndroidPatchHandler::SetAndroidPatchConfig(const std::string &content, OnTaskCompleted completed,
                                                OnTaskProgress progress, OnTaskError error) {
    remoteCfgJson = nlohmann::ordered_json::parse(content, nullptr, false);
    if (remoteCfgJson.is_discarded() || !remoteCfgJson.is_object())
        remoteCfgJson = nlohmann::ordered_json::object();
    const std::string library = RunningAbi() == "armeabi-v7a" ? armv7FileName : arm64FileName;
    remoteFileData.clear();
    for (const std::string &name : {dataFileName, library}) {
        if (remoteFileData.contains(name)) {
            LogUtil::ErrorFormat(kDownloaderClass, "ParseRemoteConfig", "远程文件配置重复 {0}",
                                 {eng::Value(name)});
            continue;
        }
        if (!remoteCfgJson.contains(name) || !remoteCfgJson[name].is_object()) continue;
        const auto &item = remoteCfgJson[name];
        PatchFileData data{name, JsonText(item, "md5"), 0};
        if (item.contains("size") && item["size"].is_number_integer())
            data.size = item["size"].get<std::int64_t>();
        remoteFileData.emplace(name, data);
    }

    localFileData.clear();
    const std::string recordFile = PatchRoot() + AssetsUtil::LocalAndroidPatchFile();
    auto recordText = eng::ReadTextFile(recordFile);
    if (recordText && !recordText->empty()) {
        auto record = nlohmann::ordered_json::parse(*recordText, nullptr, false);
        std::int64_t lastUpdate = 0;
        if (record.is_object() && record.contains("apk_last_update")) {
            const std::string text = JsonText(record, "apk_last_update");
            std::from_chars(text.data(), text.data() + text.size(), lastUpdate);
        }
        if (record.is_object() && JsonText(record, "apk_version") == AppVersionName() &&
            lastUpdate == PhoneNativeUtil::GetPackageLastUpdateTime()) {
            for (const std::string &name : {dataFileName, armv7FileName, arm64FileName})
                if (record.contains(name) && record[name].is_string())
                    localFileData.insert_or_assign(name, record[name].get<std::string>());
        } else {
            SaveApplied("", "");
        }
    }

    std::vector<PatchFileData> list;
    for (auto &[name, data] : remoteFileData) {
        const std::string *local = localFileData.get(name);
        if (!local || *local != data.md5) list.push_back(data);
    }
    // Applied archives are deleted after unpacking; when anything is to be applied again,
    // an archive that is no longer on the disk must come back too.
    const std::string applied = eng::Preferences::Shared().GetString(kPatchVersionKey);
    const bool newVersion = !remotePatchVersion().empty() && remotePatchVersion() != applied;
    if (!list.empty() || newVersion)
        for (auto &[name, data] : remoteFileData) {
            bool due = false;
            for (const PatchFileData &entry : list) due = due || entry.fileName == name;
            if (!due && !eng::FileExists(PatchRoot() + "download/" + name)) list.push_back(data);
        }

    mLoadedSize = mLoadingSize = mTotalSize = 0;
    isDownloadFinish = false;
    mPauseTask = false;
    onTaskCompleted = std::move(completed);
    onTaskProgress = std::move(progress);
    onTaskError = std::move(error);
    if (!list.empty()) {
        downloadUrl = patchDownloadUrl;
        StartRoutine(Download(std::move(list)));
        return;
    }
    LogUtil::Debug(kDownloaderClass, "StartDownloadAndroidPatchCfg", "nothing to update.");
    StartRoutine(CheckLocalPatch());
}

eng::Routine AndroidPatchHandler::Download(std::vector<PatchFileData> list) {
    for (const PatchFileData &entry : list) mTotalSize += entry.size;
    std::size_t next = 0;
    while (!isDownloadFinish) {
        if (mPauseTask) {
            co_await eng::Seconds(taskWait);
            continue;
        }
        if (next < list.size()) {
            const PatchFileData entry = list[next++];
            const std::string url = downloadUrl + entry.fileName;
            mLoadingSize = 0;
            auto result = std::make_shared<ResService::FetchResult>();
            const eng::HttpOptions bounds = ResService::ListedFileOptions(entry.size);
            auto fetch = ResService::FetchFile(url, bounds, result, [this](std::int64_t bytes) {
                mLoadingSize = bytes;
                if (onTaskProgress) onTaskProgress(mLoadingSize + mLoadedSize, mTotalSize);
            });
            co_await fetch;
            mLoadingSize = 0;
            bool written = false;
            if (!result->ok) {
                LogUtil::ErrorFormat(kDownloaderClass, "StartDownloadPatch", " url:{0} error:{1}",
                                     {eng::Value(url), eng::Value(result->error)});
            } else if (!CheckDataValid(entry.md5, result->body)) {
                LogUtil::ErrorFormat(kDownloaderClass, "StartDownloadPatch", " url:{0} error:check md5 error",
                                     {eng::Value(url)});
            } else if (!AssetsUtil::WriteLocalAsset(PatchRoot() + "download/" + entry.fileName,
                                                    result->body)) {
                LogUtil::Error(kDownloaderClass, "StartDownloadPatch",
                               "GameDownload WriteAsset Error " + url);
            } else {
                mLoadedSize += entry.size;
                localFileData.insert_or_assign(entry.fileName, entry.md5);
                WriteLocalFileCfg();
                written = true;
            }
            // A wrong or unwritable archive is retried like a failed transfer, so that an
            // old archive of the same name is never unpacked with the new ones.
            if (!written) downloadErrorQuene.push_back(entry);
            if (onTaskProgress) onTaskProgress(mLoadingSize + mLoadedSize, mTotalSize);
            co_await eng::Seconds(taskWait);
            continue;
        }
        WriteLocalFileCfg();
        if (downloadErrorQuene.empty()) {
            isDownloadFinish = true;
            mPauseTask = false;
            StartRoutine(CheckLocalPatch());
            co_await eng::Seconds(taskWait);
            break;
        }
        LogUtil::Error(kDownloaderClass, "StartDownloadPatch",
                       "下载失败个数：" + std::to_string(downloadErrorQuene.size()) + "重试次数：" +
                           std::to_string(retryCount));
        if (retryCount > maxRetryCount) {
            mPauseTask = true;
            if (onTaskError) onTaskError("DownloadAndrordPatchFileError");
        } else {
            list.assign(downloadErrorQuene.begin(), downloadErrorQuene.end());
            next = 0;
            downloadErrorQuene.clear();
            if (retryCount >= maxRetryCount / 2) downloadUrl = patchDownloadBackUpUrl;
            ++retryCount;
        }
        co_await eng::Seconds(taskWait);
    }
}

eng::Routine AndroidPatchHandler::CheckLocalPatch() {
    const std::string root = PatchRoot();
    auto recordText = eng::ReadTextFile(root + AssetsUtil::LocalAndroidPatchFile());
    auto record =
        recordText ? nlohmann::ordered_json::parse(*recordText, nullptr, false) : nlohmann::ordered_json();
    if (!record.is_object()) {
        LogUtil::Error(kDownloaderClass, "SetAndroidPatchConfig", "no local patch record");
        RunTaskCompletedCallback();
        co_return;
    }
    const std::string version = JsonText(record, "patch_version");
    const std::string applied = eng::Preferences::Shared().GetString(kPatchVersionKey);
    if (!applied.empty() && applied == version) {
        LogUtil::Debug(kCheckClass, "CheckLocalPatch", "已经应用了最新的补丁 version: " + version);
        RunTaskCompletedCallback();
        co_return;
    }
    // The version names a folder that is replaced: only one plain name is accepted.
    if (!AssetsUtil::IsPlainPathPart(version)) {
        LogUtil::Error(kCheckClass, "CheckLocalPatch", "refused patch version: " + version);
        RunTaskCompletedCallback();
        co_return;
    }
    std::vector<std::string> archives;
    for (auto &[key, value] : record.items()) {
        if (key.size() < 4) continue;
        std::string suffix = key.substr(key.size() - 4);
        for (char &c : suffix) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (suffix != ".zip") continue;
        const std::string file = root + "download/" + key;
        if (AssetsUtil::IsPlainPathPart(key) && eng::FileExists(file)) {
            archives.push_back(file);
        } else {
            LogUtil::Error(kCheckClass, "CheckLocalPatch", "找不到补丁文件 " + file);
        }
    }
    if (archives.size() != 2) {
        LogUtil::Error(kCheckClass, "CheckLocalPatch", "下载的补丁文件个数错误 version: " + version);
        RunTaskCompletedCallback();
        co_return;
    }
    CustomEventSystem::EventManager::Dispatch(CustomEventSystem::EventConst::SET_GAME_ENTRY_STATE,
                                              int(GameEntry::GameEntryState::DECOMRESSING_ANDROID_PATCH));
    co_await eng::Seconds(waitPreparePatch);
    const std::string temp = root + "download/temp/";
    DeleteDirectory(temp);
    for (const std::string &archive : archives) {
        try {
            Brenic::Core::Common::Helper::ZipHelper::UnZip(archive, temp, "", true);
        } catch (const std::exception &error) {
            LogUtil::Error(kCheckClass, "CheckLocalPatch", error.what());
            DeleteDirectory(temp);
            RunTaskCompletedCallback();
            co_return;
        }
        co_await eng::Seconds(waitPreparePatch);
    }
    const std::string runtime = root + "runtime/";
    const std::string folder = root + "runtime/patch_" + version;
    std::error_code error;
    fs::create_directories(runtime, error);
    DeleteDirectory(folder);
    fs::rename(temp, folder, error);
    if (error) {
        LogUtil::Error(kCheckClass, "CheckLocalPatch",
                       "use patch failed. path:" + folder + ", error:" + error.message());
        RunTaskCompletedCallback();
        co_return;
    }
    const std::string switchError = Text(eng::GetDevice().CallStatic(kLoaderClass, "UsePatch", {folder, ""}));
    if (!switchError.empty()) {
        LogUtil::Error(kDownloaderClass, "CheckLocalPatch",
                       "use patch failed. path:" + folder + ", error:" + switchError);
        RunTaskCompletedCallback();
        co_return;
    }
    SaveApplied(version, folder);
    if (!DeleteRuntimeCache("CheckLocalPatch")) {
        RunTaskCompletedCallback();
        co_return;
    }
    for (const std::string &archive : archives) AssetsUtil::DeleteAsset(archive);
    StartRoutine(Restart());
}

eng::Routine AndroidPatchHandler::Restart() {
    LogUtil::Debug(kDownloaderClass, "Restart", "The patch is ready. Reboot app");
    co_await eng::Seconds(0.5f);
    auto &registry = DataProperty::DataListManager::Inst();
    auto button = registry.GetData("StartGameTips", "Restart");
    auto detail = registry.GetData("StartGameTips", "RestartTips");
    if (auto &ui = ResourcePorts::Installed().ui)
        ui->OnOpenTipsWithSingleBtn(detail ? detail->GetString("tips") : "",
                                    button ? button->GetString("tips") : "",
                                    [] { eng::GetDevice().CallStatic(kLoaderClass, "Restart", {}); });
}

void AndroidPatchHandler::StopTask() {
    isDownloadFinish = true;
    mPauseTask = false;
}

void AndroidPatchHandler::RetryTask() {
    downloadUrl = patchDownloadUrl;
    retryCount = 0;
    mPauseTask = false;
}

bool AndroidPatchHandler::RollbackToBaseVersion() {
    const std::string error = Text(eng::GetDevice().CallStatic(kLoaderClass, "UsePatch", {"", ""}));
    if (!error.empty()) {
        LogUtil::Error(kDownloaderClass, "RollbackToBaseVersion",
                       "rollback to base version failed., error:" + error);
        RunTaskCompletedCallback();
        return false;
    }
    SaveApplied("", "");
    if (!DeleteRuntimeCache("RollbackToBaseVersion")) {
        RunTaskCompletedCallback();
        return false;
    }
    StartRoutine(Restart());
    return true;
}

bool AndroidPatchHandler::CheckDataValid(const std::string &md5, const std::vector<std::uint8_t> &bytes) {
    return AssetsUtil::GetMd5(bytes) == md5;
}

void AndroidPatchHandler::WriteLocalFileCfg() {
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    std::string text;
    try {
        for (auto &[name, md5] : localFileData)
            if (!md5.empty()) record[name] = md5;
        record["apk_version"] = AppVersionName();
        record["apk_last_update"] = std::to_string(PhoneNativeUtil::GetPackageLastUpdateTime());
        const std::string version = remotePatchVersion();
        record["patch_version"] = version.empty() ? std::to_string(std::time(nullptr)) : version;
        text = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const std::exception &error) {
        LogUtil::Error("Versions", "WriteLocalRes", error.what());
        text.clear();
    }
    WriteLocalAndroidPatch(text, AssetsUtil::LocalAndroidPatchFile());
}

void AndroidPatchHandler::WriteLocalAndroidPatch(const std::string &content, const std::string &saveFile) {
    if (auto result = eng::WriteFileAtomically(PatchRoot() + saveFile, std::string_view(content)); !result)
        LogUtil::Error(kDownloaderClass, "WriteLocalAndroidPatch", " Exception:" + result.error);
}

void AndroidPatchHandler::RunTaskCompletedCallback() {
    OnTaskCompleted completed = std::move(onTaskCompleted);
    onTaskCompleted = {};
    onTaskProgress = {};
    if (completed) completed();
}

void AndroidPatchHandler::DeleteDirectory(const std::string &targetDirectory) {
    std::error_code error;
    fs::remove_all(targetDirectory, error);
}
