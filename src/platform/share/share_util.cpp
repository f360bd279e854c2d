/*
 * Loads a texture by path, resamples it to the requested size, encodes it as PNG and hands the
 * bytes to one of two classes on the phone's side. ShareImage stores the caller's function and
 * argument in the static shareResultCallback, then picks the route by share type. The gallery
 * route runs as a routine on the singleton and reaches OnShareSuccess by itself a frame later. The
 * SDK route returns at once, and the callback waits until OnShareSuccess is called.
 */
#include "platform/share/share_util.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "engine/device/device.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

using BrenicLog::LogUtil;

namespace {
constexpr const char *kClass = "ShareUtil";
/// The album the gallery save uses: the application's product name.
constexpr const char *kAlbumSetting = "app.productName";
// Used when the device has no value for kAlbumSetting.
constexpr const char *kDefaultAlbum = "Game";
}  // namespace

std::optional<PlatformPorts::Image> ShareUtil::LoadScaled(const std::string &imagePath, int width, int height,
                                                          const char *method) {
    auto &resources = PlatformPorts::Installed().resources;
    auto image = resources ? resources->LoadTexture(imagePath) : std::nullopt;
    // DeCompress clamps coordinates to width - 1 and height - 1, so a source without pixels must
    // be stopped here.
    if (!image || image->width <= 0 || image->height <= 0) {
        LogUtil::Error(kClass, method, eng::Value("no texture at " + imagePath + "; nothing is shared"));
        return std::nullopt;
    }
    // A negative size would turn into a huge unsigned element count when DeCompress allocates its
    // buffer.
    if (width <= 0 || height <= 0) {
        LogUtil::Error(kClass, method,
                       eng::Value(fmt::format("cannot scale to {}x{}; nothing is shared", width, height)));
        return std::nullopt;
    }
    return DeCompress(*image, width, height);
}

void ShareUtil::ShareImage(const std::string &imagePath, int imageWidth, int imageHeight, ShareType shareType,
                           ShareFinished function, eng::Value table) {
    LogUtil::Debug(
        kClass, "ShareImage",
        eng::Value(fmt::format("StartShare imagePath:{} shareType:{}", imagePath, int(shareType))));
    auto &resources = PlatformPorts::Installed().resources;
    // This check comes before the callback is replaced, so a bad path leaves an earlier pending
    // share with its own callback.
    if (!resources || !resources->LoadTexture(imagePath)) {
        LogUtil::Error(kClass, "ShareImage",
                       eng::Value("no texture at " + imagePath + "; nothing is shared"));
        return;
    }
    // Function and argument are captured by value because they run after this call has returned.
    // An empty function still yields a set callback that does nothing.
    shareResultCallback = [function, table] {
        if (function) function(table);
    };
    if (shareType != ShareType::LOCAL) {
        AndroidShare(imagePath, imageWidth, imageHeight, shareType);
        return;
    }
    // Saving needs the instance because the routine is started on it; the SDK route is static and
    // does not.
    if (auto share = Inst()) {
        share->SaveImage(imagePath, imageWidth, imageHeight);
        return;
    }
    LogUtil::Error(kClass, "ShareImage", eng::Value("no manager object to save the image from"));
}

void ShareUtil::AndroidShare(const std::string &imagePath, int imageWidth, int imageHeight,
                             ShareType shareType) {
    auto image = LoadScaled(imagePath, imageWidth, imageHeight, "AndroidShare");
    if (!image) return;
    eng::GetDevice().CallStatic(shareJC, "shareImage",
                                {eng::Value(int(shareType)), eng::Value(EncodePng(*image))});
}

void ShareUtil::SaveImage(const std::string &imagePath, int imageWidth, int imageHeight) {
    auto image = LoadScaled(imagePath, imageWidth, imageHeight, "SaveImage");
    if (!image) return;
    StartRoutine(SaveTextureToGallery(std::move(*image), GalleryFileName(imagePath)));
}

// Both parameters are taken by value: the routine outlives SaveImage across the frame wait, and
// references to the caller's locals would dangle.
eng::Routine ShareUtil::SaveTextureToGallery(PlatformPorts::Image texture, std::string fileName) {
    std::string album = eng::GetDevice().Setting(kAlbumSetting).value_or(kDefaultAlbum);
    eng::Value granted = eng::GetDevice().CallStatic(
        kGalleryClass, "saveImage",
        {eng::Value(album), eng::Value(fileName), eng::Value(EncodePng(texture))});
    const bool permitted = granted.AsBool();
    co_await eng::NextFrame();
    ReportSave(permitted);
}

void ShareUtil::ReportSave(bool granted) {
    LogUtil::Debug(kClass, "SaveTextureToGallery", eng::Value(granted ? "图片保存成功!" : "图片保存失败!"));
    CustomEventSystem::EventManager::Dispatch(
        "FLOATING_TIPS", eng::Value(granted ? "image_save_success" : "image_save_failed"));
    OnShareSuccess("");
}

void ShareUtil::OnShareSuccess(const std::string &) {
    if (!shareResultCallback) {
        LogUtil::Debug(kClass, "ShareImage", eng::Value("分享结束，无回调"));
        return;
    }
    // The callback is moved out and the static cleared before the call, so it runs once, and a
    // callback that starts another share can store a new one without it being wiped afterwards.
    auto callback = std::move(shareResultCallback);
    shareResultCallback = nullptr;
    callback();
}

void ShareUtil::OnShareFailed(const std::string &) {
    CustomEventSystem::EventManager::Dispatch("FLOATING_TIPS", eng::Value("share_failed"));
}

PlatformPorts::Image ShareUtil::DeCompress(const PlatformPorts::Image &source, int width, int height) {
    PlatformPorts::Image out{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    // Reads one channel with coordinates clamped to the edge, so samples outside the image repeat
    // the border pixels. Rows are tightly packed RGBA: in a source 4 wide, x=2, y=1, c=3 is byte
    // (4+2)*4+3 = 27.
    auto texel = [&](int x, int y, int c) {
        x = std::clamp(x, 0, source.width - 1);
        y = std::clamp(y, 0, source.height - 1);
        return float(source.rgba[(std::size_t(y) * source.width + x) * 4 + c]);
    };
    for (int y = 0; y < height; ++y) {
        // Pixel centres are mapped, hence the two halves. Scaling 2 pixels to 4, output 1 gives
        // 1.5*2/4-0.5 = 0.25: 75% of pixel 0 and 25% of pixel 1.
        float sy = (y + 0.5f) * source.height / height - 0.5f;
        int y0 = int(std::floor(sy));
        float fy = sy - y0;
        for (int x = 0; x < width; ++x) {
            float sx = (x + 0.5f) * source.width / width - 0.5f;
            // Floor, not a plain cast, because sx can be negative at the left edge: -0.25 gives x0
            // = -1 and fx = 0.75, and both clamped reads return column 0. A cast would give x0 = 0
            // and a negative weight.
            int x0 = int(std::floor(sx));
            float fx = sx - x0;
            for (int c = 0; c < 4; ++c) {
                float top = texel(x0, y0, c) * (1 - fx) + texel(x0 + 1, y0, c) * fx;
                float bottom = texel(x0, y0 + 1, c) * (1 - fx) + texel(x0 + 1, y0 + 1, c) * fx;
                float v = top * (1 - fy) + bottom * fy;
                out.rgba[(std::size_t(y) * width + x) * 4 + c] =
                    std::uint8_t(std::clamp(std::lround(v), 0L, 255L));
            }
        }
    }
    return out;
}

std::string ShareUtil::EncodePng(const PlatformPorts::Image &image) {
    std::string bytes;
    auto write = [](void *context, void *data, int size) {
        static_cast<std::string *>(context)->append(static_cast<const char *>(data), std::size_t(size));
    };
    // The last argument is the row stride in bytes, four per pixel. If stb cannot build the PNG it
    // does not call the writer, and the result stays empty.
    stbi_write_png_to_func(write, &bytes, image.width, image.height, 4, image.rgba.data(), image.width * 4);
    return bytes;
}

std::string ShareUtil::GalleryFileName(const std::string &imagePath) {
    // Only the last extension is dropped: "ui/card.jpg" becomes "card.png" and "a.b.jpg" becomes
    // "a.b.png".
    return std::filesystem::path(imagePath).stem().string() + ".png";
}
