#pragma once
/// The image share: an image from the game's resources, scaled to the asked size, saved
/// to the phone's gallery or handed as PNG bytes to the share SDK; the scripts' callback
/// runs when the share has finished. At most one share is pending; a new one replaces it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/singleton/singleton.h"
#include "engine/core/callback.h"
#include "engine/core/reflect_marks.h"
#include "platform/ports.h"

class REFLECTED ShareUtil : public core::Singleton<ShareUtil> {
public:
    enum class REFLECTED ShareType { LOCAL = 0, Weibo = 4 };

    static constexpr const char *kShareClass = "com.brenicgame.sdk.ShareSDK";
    /// The gallery-save plug-in on the phone's side: saveImage(album, file name, PNG bytes) → permitted.
    static constexpr const char *kGalleryClass = "com.brenicgame.common.GalleryPlugin";

    /// The callback of the share in progress.
    HIDDEN static inline std::function<void()> shareResultCallback;

    /// Starts a share; `finished` runs when it ends (the scripts bind their function and
    /// table into it). A path without a texture logs an error and changes nothing.
    static void ShareImage(const std::string &imagePath, int imageWidth, int imageHeight, ShareType shareType,
                           eng::Callback<void()> finished);
    /// Saves to the gallery; the result is reported one frame later (Update).
    static void SaveImage(const std::string &imagePath, int imageWidth, int imageHeight);
    static void AndroidShare(const std::string &imagePath, int imageWidth, int imageHeight,
                             ShareType shareType);
    static void IOSShare(const std::string &, int, int, ShareType) {}
    /// SDK code 60 and the end of a gallery save.
    static void OnShareSuccess(const std::string &msg);
    /// SDK code 61: the tip "share_failed"; the pending callback stays.
    static void OnShareFailed(const std::string &msg);

    /// A copy scaled to width × height (bilinear).
    static PlatformPorts::Image DeCompress(const PlatformPorts::Image &source, int width, int height);
    /// The PNG file bytes of an image.
    static std::string EncodePng(const PlatformPorts::Image &image);
    /// The gallery file name: the path's file name without extension, then ".png".
    static std::string GalleryFileName(const std::string &imagePath);

    /// The per-frame step: reports a gallery save made in the previous frame.
    static void StepSaveResult();

private:
    static std::optional<PlatformPorts::Image> LoadScaled(const std::string &imagePath, int width, int height,
                                                          const char *method);
    static inline std::optional<bool> pendingSaveResult_;
};
