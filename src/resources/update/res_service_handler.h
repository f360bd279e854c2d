#pragma once
/// The start-up download: fetches every file of the start-up queue one after the other,
/// checks each against its digest, writes it and records it in the local list, reports
/// progress, retries failed files in passes (the backup addresses from the third pass
/// on) and reports completion or a failure key for the launch dialog.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/behaviour.h"
#include "resources/update/download_common.h"
#include "resources/update/res_ab_data.h"

namespace ResService {

class REFLECTED ResServiceHandler : public eng::Behaviour {
public:
    using FinishCallback = std::function<void()>;
    using UpdateCallback = std::function<void(std::int64_t, std::int64_t)>;
    using ErrorCallback = std::function<void(const std::string &)>;

    bool isPauseHandler = false;
    static constexpr float waitForSecond = kStepSeconds;
    HIDDEN std::shared_ptr<std::deque<ResABData>> waitList;
    HIDDEN std::vector<ResABData> errorList;
    HIDDEN std::shared_ptr<ResTable> localResDict;
    HIDDEN FinishCallback onHandlerFinish;
    HIDDEN ErrorCallback onHandlerError;
    HIDDEN UpdateCallback onHandlerUpdate;
    std::int64_t loadedSize = 0;
    std::int64_t loadingSize = 0;
    std::int64_t totalSize = 0;
    std::int32_t retry = 0;
    std::int32_t maxRetry = kMaxRetry;
    HIDDEN DownloadRoots roots;

    void SetCurResVersion(const std::string &version, const std::string &resModelVersion) {
        roots.SetVersions(version, resModelVersion);
    }
    HIDDEN void InitHandler(FinishCallback finish, UpdateCallback update, ErrorCallback error);
    void CalcSize();
    static bool CheckCapacityEnough(std::int64_t required) {
        return ResService::CheckCapacityEnough(required);
    }
    void StartTask();
    static bool CheckData(const std::vector<std::uint8_t> &bytes, const std::string &hash) {
        return ResService::CheckData(bytes, hash);
    }
    std::int64_t GetLoadSize() const { return loadedSize + loadingSize; }
    static bool WriteLocalAsset(const std::string &strPath, const std::vector<std::uint8_t> &bytes) {
        return WriteDownloadedFile(strPath, bytes);
    }
    void StopTask();
    /// Back to the primary addresses and the first pass. After "CapacityNotEnough" it
    /// checks the space again and starts when it suffices.
    void RetryTask();
    void WriteLocalRes();
    bool IsActive() const { return isActive_; }

protected:
    void OnDestroy() override;

private:
    eng::Routine Run(std::uint64_t generation);
    void Report();

    bool isActive_ = false;
    bool started_ = false;  ///< The loop was started since InitHandler.
    std::uint64_t generation_ = 0;
};

}  // namespace ResService
