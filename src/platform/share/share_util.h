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
#include "engine/core/value.h"
#include "engine/time/routine.h"
#include "platform/ports.h"

class REFLECTED ShareUtil : public core::Singleton<ShareUtil> {
public:
    enum class REFLECTED ShareType { LOCAL = 0, Weibo = 4 };
    /// The script function of a share and what it is given.
    using ShareFinished = eng::Callback<void(const eng::Value &)>;

    /// The share SDK on the phone's side.
    static constexpr const char *shareJC = "com.brenicgame.sdk.ShareSDK";
    /// The gallery-save plug-in on the phone's side: saveImage(album, file name, PNG bytes) → permitted.
    static constexpr const char *kGalleryClass = "com.brenicgame.common.GalleryPlugin";

    /// The callback of the share in progress.
    HIDDEN static inline std::function<void()> shareResultCallback;

    /// Starts a share; when it ends, `function` runs with `table` as its one argument (null
    /// when none was given). A path without a texture logs an error and changes nothing.
    static void ShareImage(const std::string &imagePath, int imageWidth, int imageHeight, ShareType shareType,
                           ShareFinished function, eng::Value table = eng::Value());
    /// Saves to the gallery; the result is reported one frame later.
    void SaveImage(const std::string &imagePath, int imageWidth, int imageHeight);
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

private:
    static std::optional<PlatformPorts::Image> LoadScaled(const std::string &imagePath, int width, int height,
                                                          const char *method);
    /// Saves through the plug-in and reports the outcome in the next frame.
    eng::Routine SaveTextureToGallery(PlatformPorts::Image texture, std::string fileName);
    /// The tip of a save, then the scripts' callback, which runs whether or not it was permitted.
    static void ReportSave(bool granted);
};
