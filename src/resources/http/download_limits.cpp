/*
 * Builds the options of text, image and file requests, putting a size bound, a time-out and the
 * low-speed limits into each. Settings are read anew on every call, and nothing is kept between
 * calls.
 */
#include "resources/http/download_limits.h"

#include <algorithm>

#include "core/text/number_text.h"
#include "engine/device/device.h"

namespace ResService {
namespace {

/// A positive whole number of the settings, else the default.
std::int64_t Positive(const char *key, std::int64_t fallback) {
    const std::optional<std::string> text = eng::GetDevice().Setting(key);
    if (!text) return fallback;
    const std::optional<std::int64_t> value = CommonUtility::ReadInt64Text(*text);
    // "0" and "-5" are readable but still give the default, so a setting cannot switch a bound off
    // this way.
    return value && *value > 0 ? *value : fallback;
}

// Accepts fractions, so "0.5" means half a second.
double PositiveSeconds(const char *key, double fallback) {
    const std::optional<std::string> text = eng::GetDevice().Setting(key);
    if (!text) return fallback;
    const std::optional<double> value = CommonUtility::ReadDoubleText(*text);
    return value && *value > 0 ? *value : fallback;
}

eng::HttpOptions WithLowSpeed(eng::HttpOptions options) {
    options.low_speed_bytes =
        long(Positive(DownloadLimits::kLowSpeedBytesSetting, DownloadLimits::kLowSpeedBytes));
    options.low_speed_seconds =
        long(Positive(DownloadLimits::kLowSpeedSecondsSetting, DownloadLimits::kLowSpeedSeconds));
    return options;
}

}  // namespace

// The time-out is passed on as given; only the size and speed bounds come from settings.
eng::HttpOptions DownloadLimits::Text(double timeoutSeconds) {
    eng::HttpOptions options;
    options.timeout_seconds = timeoutSeconds;
    options.max_bytes = std::uint64_t(Positive(kTextMaxBytesSetting, std::int64_t(kTextMaxBytes)));
    return WithLowSpeed(options);
}

eng::HttpOptions DownloadLimits::Image(double timeoutSeconds) {
    eng::HttpOptions options;
    options.timeout_seconds = timeoutSeconds;
    options.max_bytes = std::uint64_t(Positive(kImageMaxBytesSetting, std::int64_t(kImageMaxBytes)));
    return WithLowSpeed(options);
}

eng::HttpOptions DownloadLimits::File(std::optional<std::uint64_t> listedBytes,
                                      std::optional<double> timeoutSeconds) {
    eng::HttpOptions options;
    // The setting is a ceiling for the caller's value: against 900, a request for 60 gives 60,
    // while 1200, 0 or no value gives 900.
    const double fileTimeout = PositiveSeconds(kFileTimeoutSetting, kFileTimeoutSeconds);
    options.timeout_seconds =
        timeoutSeconds && *timeoutSeconds > 0 ? std::min(*timeoutSeconds, fileTimeout) : fileTimeout;
    // A listed size replaces the settings' bound and is not clamped to it: a listed 600 MiB stands
    // even when that bound is 512 MiB.
    options.max_bytes = listedBytes
                            ? *listedBytes
                            : std::uint64_t(Positive(kFileMaxBytesSetting, std::int64_t(kFileMaxBytes)));
    return WithLowSpeed(options);
}

}  // namespace ResService
