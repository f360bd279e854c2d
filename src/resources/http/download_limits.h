#pragma once
/// The bounds of the client's downloads, read from the deployment settings each time a
/// request starts (so that a changed settings file counts from the next request): how
/// large a text may be, how long a listed file may take, and the lowest speed a transfer
/// must keep over a window. A value that is absent or unreadable takes its default.

#include <cstdint>
#include <optional>

#include "engine/io/http.h"

namespace ResService {

struct DownloadLimits {
    /// The most bytes of a start-up or login text: channel configuration, route, patch
    /// route and list, version lists, server list, signatures, and the scripts' texts.
    static constexpr const char *kTextMaxBytesSetting = "download.textMaxBytes";
    /// The most bytes of an image.
    static constexpr const char *kImageMaxBytesSetting = "download.imageMaxBytes";
    /// The most bytes of a file whose list gives no size (a video, an unsized archive).
    static constexpr const char *kFileMaxBytesSetting = "download.fileMaxBytes";
    /// Seconds for the whole transfer of a listed file, a video or an archive.
    static constexpr const char *kFileTimeoutSetting = "download.fileTimeoutSeconds";
    /// A transfer slower than this many bytes a second over the window fails.
    static constexpr const char *kLowSpeedBytesSetting = "download.lowSpeedBytes";
    static constexpr const char *kLowSpeedSecondsSetting = "download.lowSpeedSeconds";

    static constexpr std::uint64_t kTextMaxBytes = 4u << 20;
    static constexpr std::uint64_t kImageMaxBytes = 8u << 20;
    static constexpr std::uint64_t kFileMaxBytes = 512u << 20;
    static constexpr double kFileTimeoutSeconds = 900;
    static constexpr long kLowSpeedBytes = 1024;
    static constexpr long kLowSpeedSeconds = 20;

    /// A text request with the given whole-transfer time-out in seconds.
    static eng::HttpOptions Text(double timeoutSeconds);
    /// An image request with the given whole-transfer time-out in seconds.
    static eng::HttpOptions Image(double timeoutSeconds);
    /// A file request: at most `listedBytes` when the signed list gives the size, else at
    /// most the settings' file bound; the whole-transfer time-out is at most `timeoutSeconds`
    /// when given, else the settings' file time-out.
    static eng::HttpOptions File(std::optional<std::uint64_t> listedBytes,
                                 std::optional<double> timeoutSeconds = std::nullopt);
};

}  // namespace ResService
