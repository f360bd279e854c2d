#pragma once
/// The background download of the files marked for the game: started, paused, resumed
/// and retried by the scripts, announced on the event bus, and recorded as finished in a
/// preference once every file has arrived.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/singleton/singleton.h"
#include "engine/core/callback.h"
#include "resources/update/download_common.h"
#include "resources/update/res_ab_data.h"

namespace ResService {

/// The value of "REFRESH_IN_GAME_RES_STAET".
enum class REFLECTED InGameResLoadState { None = 1, Loading = 2, Pause = 3, Finish = 4 };

class REFLECTED ResServiceInGameHandler : public core::Singleton<ResServiceInGameHandler> {
public:
    using UpdateCallback = eng::Callback<void(std::int64_t, std::int64_t, std::int32_t)>;

    static constexpr const char *kStateEvent = "REFRESH_IN_GAME_RES_STAET";

    bool isPauseHandler = false;
    static constexpr float waitForSecond = kStepSeconds;
    HIDDEN std::shared_ptr<ResTable> waitList;
    HIDDEN std::vector<ResABData> errorList;
    HIDDEN std::shared_ptr<ResTable> localResDict;
    HIDDEN UpdateCallback onHandlerUpdate;
    HIDDEN std::optional<ResABData> curGetResData;
    std::int64_t loadedSize = 0;
    std::int64_t loadingSize = 0;
    std::int64_t totalSize = 0;
    /// Bytes a second of the file in transfer.
    std::int32_t loadingSpeed = 0;
    std::int32_t retry = 0;
    std::int32_t maxRetry = kMaxRetry;
    HIDDEN DownloadRoots roots;

    void InitHandler();
    void CalcSize();
    void StartTask();
    void SetUpdateCallback(UpdateCallback callback) { onHandlerUpdate = std::move(callback); }
    void OnHandlerUpdate(std::int64_t curSize, std::int64_t total, std::int32_t speed);
    std::int64_t GetLoadSize() const { return loadedSize + loadingSize; }
    std::int64_t GetTotalSize() const { return totalSize; }
    std::int32_t GetSpeed() const { return loadingSpeed; }
    bool IsCurGetRes(const std::string &key) const { return curGetResData && curGetResData->key == key; }
    void PauseTask();
    void ResumeTask();
    void RetryTask();
    bool ChickIsPause() const { return isPauseHandler; }
    void StopTask();
    void OnHandlerFinish();
    void OnHandlerError(const std::string &key);
    void WriteLocalRes();
    static bool WriteLocalAsset(const std::string &strPath, const std::vector<std::uint8_t> &bytes) {
        return WriteDownloadedFile(strPath, bytes);
    }
    void SetCurResVersion(const std::string &version, const std::string &resModelVersion) {
        roots.SetVersions(version, resModelVersion);
    }
    /// Writes the in-game list, unless the lists are to be cleaned on quit.
    void OnDestroy() override;
    HIDDEN static std::optional<ResABData> GetAndRemoveFirst(ResTable &table);
    bool IsActive() const { return isActive_; }

    void InitAwake() override { InitHandler(); }

private:
    eng::Routine Run();
    static void Announce(InGameResLoadState state);

    bool isActive_ = false;
    bool running_ = false;
};

}  // namespace ResService
