#include "resources/update/download_common.h"

#include "core/log/log_util.h"
#include "engine/io/http.h"
#include "engine/time/time.h"
#include "platform/device/phone_native_util.h"
#include "resources/http/download_limits.h"
#include "resources/paths/assets_util.h"

namespace ResService {

void DownloadRoots::UsePrimary() {
    curResRootPath = AssetsUtil::ResAddr1;
    curResPkgRootPath = AssetsUtil::ResPkgAddr1;
}

void DownloadRoots::UseBackup() {
    curResRootPath = AssetsUtil::ResAddr2;
    curResPkgRootPath = AssetsUtil::ResPkgAddr2;
}

RetryStep NextRetry(const char *className, std::size_t failures, std::int32_t &retry, std::int32_t maxRetry,
                    DownloadRoots &roots) {
    BrenicLog::LogUtil::Error(className, "Run",
                              "失败个数：" + std::to_string(failures) + "重试次数：" + std::to_string(retry));
    if (retry > maxRetry) return RetryStep::GiveUp;
    if (retry >= maxRetry / 2) roots.UseBackup();
    ++retry;
    return RetryStep::Again;
}

std::string DownloadRoots::Address(const ResABData &entry) const {
    if (entry.isResPkg)
        return curResPkgRootPath + AssetsUtil::ResPkgPath + "_" + curResPkgVersion + "/" + entry.key;
    return curResRootPath + AssetsUtil::LocalAssetPath + "_" + curResVersion + "/" + entry.key;
}

bool CheckData(const std::vector<std::uint8_t> &bytes, const std::string &hash) {
    return AssetsUtil::GetMd5(bytes) == hash;
}

bool CheckCapacityEnough(std::int64_t required) {
    constexpr std::int64_t kMiB = 1048576;
    return PhoneNativeUtil::GetFreeDiskSpace() >= required / kMiB;
}

std::string LocalAssetFile(const std::string &key) {
    return AssetsUtil::persistPath + "/" + AssetsUtil::LocalAssetPath + "/" + key;
}

bool WriteDownloadedFile(const std::string &path, const std::vector<std::uint8_t> &bytes) {
    return AssetsUtil::WriteLocalAsset(path, bytes);
}

std::shared_ptr<ResTable> SharedLocalList(std::shared_ptr<ResTable> &shared) {
    if (!shared) shared = std::make_shared<ResTable>();
    return shared;
}

void SaveListOnDestroy(std::shared_ptr<ResTable> &table, void (*write)()) {
    if (AssetsUtil::IsCleanCacheFilesOnQuit) return;
    if (table && !table->empty()) write();
    table.reset();
}

Stored StoreFetched(const char *className, const char *lead, const FetchResult &result,
                    const ResABData &entry, const std::string &url) {
    using BrenicLog::LogUtil;
    if (!result.ok) {
        LogUtil::ErrorFormat(className, "Run", std::string(lead) + "Url:{0} Error:{1}  ",
                             {eng::Value(url), eng::Value(result.error)});
        return Stored::Failed;
    }
    if (!CheckData(result.body, entry.hash)) {
        LogUtil::Error(className, "Run", std::string(lead) + "CheckMd5 Error " + url);
        return Stored::Rejected;
    }
    if (!AssetsUtil::WriteLocalAsset(LocalAssetFile(entry.key), result.body)) {
        LogUtil::Error(className, "Run", std::string(lead) + "WriteAsset Error " + url);
        return Stored::Rejected;
    }
    return Stored::Written;
}

eng::HttpOptions ListedFileOptions(std::int64_t listedSize) {
    return DownloadLimits::File(listedSize > 0 ? std::optional<std::uint64_t>(std::uint64_t(listedSize))
                                               : std::nullopt);
}

eng::Routine FetchFile(std::string url, eng::HttpOptions options, std::shared_ptr<FetchResult> out,
                       std::function<void(std::int64_t)> onBytes) {
    auto request = eng::HttpRequest::Get(url, options);
    // A handler destroyed mid-transfer ends this routine where it waits; the transfer is
    // then given up rather than left running with nobody to read it.
    struct AbortUnfinished {
        eng::HttpRequest *request;
        ~AbortUnfinished() { request->Abort(); }
    } abortUnfinished{request.get()};
    std::uint64_t lastBytes = 0;
    float lastChange = eng::Time::realtimeSinceStartup();
    while (!request->isDone()) {
        if (request->bytes_received() != lastBytes) {
            lastBytes = request->bytes_received();
            lastChange = eng::Time::realtimeSinceStartup();
        } else if (eng::Time::realtimeSinceStartup() - lastChange > stallSeconds) {
            request->Abort();
        }
        if (onBytes) onBytes(std::int64_t(request->bytes_received()));
        co_await eng::NextFrame();
    }
    out->ok = request->result() == eng::HttpRequest::Result::Success && request->status() == 200;
    out->error = request->error().empty() && !out->ok ? "HTTP status " + std::to_string(request->status())
                                                      : request->error();
    if (out->ok) out->body = request->body();
}

}  // namespace ResService
