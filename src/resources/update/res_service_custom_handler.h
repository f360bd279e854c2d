#pragma once
/// The on-demand download: a bundle that a resource load needs and that is neither
/// downloaded nor packaged is fetched here, recorded in "LocalLazyRes.xml", and every
/// request for it is called back once its file has been handled.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/singleton/singleton.h"
#include "engine/core/callback.h"
#include "resources/update/download_common.h"
#include "resources/update/res_ab_data.h"

namespace ResService {

class REFLECTED ResServiceCustomHandler : public core::Singleton<ResServiceCustomHandler> {
public:
    using FinishCallback = std::function<void()>;
    using UpdateCallback = eng::Callback<void(std::int64_t, std::int64_t)>;

    /// One queued file and the callbacks of every request for it.
    struct Request {
        ResABData entry;
        std::vector<FinishCallback> callbacks;
    };

    bool isPauseHandler = false;
    static constexpr float waitForSecond = kStepSeconds;
    HIDDEN std::deque<Request> waitList;
    HIDDEN std::vector<Request> errorList;
    HIDDEN std::shared_ptr<ResTable> localResDict;
    HIDDEN UpdateCallback onHandlerUpdate;
    /// The callbacks of the request in transfer.
    HIDDEN std::vector<FinishCallback> onHandlerFinish;
    std::int64_t loadedSize = 0;
    std::int64_t loadingSize = 0;
    std::int64_t totalSize = 0;
    std::int32_t retry = 0;
    std::int32_t maxRetry = kMaxRetry;
    HIDDEN DownloadRoots roots;

    void InitHandler();
    void CalcSize();
    HIDDEN void AddTask(const std::string &bundlePath, FinishCallback finishCallback);
    void StartTask();
    void OnHandlerError(const std::string &key);
    void SetUpdateCallback(UpdateCallback callback) { onHandlerUpdate = std::move(callback); }
    void OnHandlerUpdate(std::int64_t curSize, std::int64_t total);
    std::int64_t GetLoadSize() const { return loadedSize + loadingSize; }
    void PauseTask() { isPauseHandler = true; }
    void ResumetTask() { isPauseHandler = false; }
    void RetryTask();
    void StopTask();
    void WriteLocalRes();
    static bool WriteLocalAsset(const std::string &strPath, const std::vector<std::uint8_t> &bytes) {
        return WriteDownloadedFile(strPath, bytes);
    }
    void SetCurResVersion(const std::string &version, const std::string &resModelVersion) {
        roots.SetVersions(version, resModelVersion);
    }
    bool IsRunning() const { return running_; }

    void InitAwake() override { InitHandler(); }

protected:
    void OnDestroy() override;

private:
    eng::Routine Run();
    static void CallAll(std::vector<FinishCallback> callbacks);

    bool isActive_ = false;
    bool running_ = false;  ///< A loop routine is alive; there is never more than one.
    std::string curName_;   ///< The file in transfer.
};

}  // namespace ResService
