#pragma once
/// What the three download handlers share: the address roots and versions that name a
/// listed file's address, the digest check, the free-space check, and the transfer of
/// one file, polled once a frame, which gives up when no byte arrives for a while.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/http.h"
#include "engine/time/routine.h"
#include "resources/update/res_ab_data.h"

namespace ResService {

/// The pause between two steps of a download loop, in seconds.
inline constexpr float kStepSeconds = 0.05f;
/// Retry passes before "GetFileError".
inline constexpr std::int32_t kMaxRetry = 5;
/// A transfer that receives nothing for this many real seconds is given up and retried.
inline float stallSeconds = 30;

struct DownloadRoots {
    std::string curResRootPath, curResPkgRootPath;
    std::string curResVersion, curResPkgVersion;

    void UsePrimary();
    void SetVersions(const std::string &version, const std::string &packageVersion) {
        curResVersion = version;
        curResPkgVersion = packageVersion;
    }
    void UseBackup();
    /// root + "Assets_<version>/" + key, or the package root + "ResPkg_<version>/" + key.
    std::string Address(const ResABData &entry) const;
};

/// What a download loop does after a pass that left failed files.
enum class RetryStep { GiveUp, Again };
/// Logs the pass's failures for the class ("失败个数：N重试次数：R"). Past `maxRetry` retries
/// it answers GiveUp; otherwise it counts a retry, moves to the backup roots from half the
/// retries on, and answers Again (the caller queues the failed files once more).
RetryStep NextRetry(const char *className, std::size_t failures, std::int32_t &retry, std::int32_t maxRetry,
                    DownloadRoots &roots);

/// The upper-case MD5 of the bytes equals the hash exactly.
bool CheckData(const std::vector<std::uint8_t> &bytes, const std::string &hash);
/// Free storage in MiB is at least the bytes required in whole MiB.
bool CheckCapacityEnough(std::int64_t required);
/// Where a listed file is written: the local resource root, "Assets", its key.
std::string LocalAssetFile(const std::string &key);

/// The outcome of one transfer.
struct FetchResult {
    bool ok = false;  ///< Completed with status 200.
    std::vector<std::uint8_t> body;
    std::string error;
};

/// Replaces a downloaded file whole; false (logged) on an error.
bool WriteDownloadedFile(const std::string &path, const std::vector<std::uint8_t> &bytes);
/// A handler's local list: the shared table it records into, made empty when no list was
/// read, so that the handler and the list reader keep one table.
std::shared_ptr<ResTable> SharedLocalList(std::shared_ptr<ResTable> &shared);
/// A handler's save when it is destroyed: the list is written unless the lists are to be
/// cleaned on quit, and the handler lets go of the table.
void SaveListOnDestroy(std::shared_ptr<ResTable> &table, void (*write)());

/// What became of a received file.
enum class Stored { Failed, Rejected, Written };

/// Checks a finished transfer against the entry's digest and writes the file into the
/// download folder, logging each failure for the class ("Url:{0} Error:{1}  ",
/// "CheckMd5 Error ", "WriteAsset Error ", after `lead`).
Stored StoreFetched(const char *className, const char *lead, const FetchResult &result,
                    const ResABData &entry, const std::string &url);

/// The bounds of a listed file's transfer: at most its listed size when the list gives
/// one (above 0), else the settings' file bound; the settings' time-out and lowest speed.
eng::HttpOptions ListedFileOptions(std::int64_t listedSize);

/// GETs the address within the bounds, calling onBytes with the bytes received once a
/// frame; fills `out`. A transfer past a bound fails with the bound's reason.
eng::Routine FetchFile(std::string url, eng::HttpOptions options, std::shared_ptr<FetchResult> out,
                       std::function<void(std::int64_t)> onBytes);

}  // namespace ResService
