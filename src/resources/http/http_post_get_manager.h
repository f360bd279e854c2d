#pragma once
/// General HTTP GETs outside the version lists: texts with success and failure
/// callbacks, images kept as files and in a small memory cache, the downloadable videos
/// of the relic feature checked against the server's video list, and a few script
/// utilities. Every request is a routine of this manager, polled once a frame.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/singleton/singleton.h"
#include "engine/core/callback.h"
#include "engine/core/ordered_map.h"
#include "resources/http/image_texture.h"

struct REFLECTED TextureInfo {
    HIDDEN std::shared_ptr<ImageTexture> texture;
    /// When the entry was stored or last served from memory.
    HIDDEN std::chrono::system_clock::time_point time;
};

struct REFLECTED HttpPostGetJson {
    std::int32_t code = 0;
    std::string message;
};

class REFLECTED HttpPostGetManager : public core::Singleton<HttpPostGetManager> {
public:
    using TextCallback = eng::Callback<void(const std::string &)>;
    using FailCallback = eng::Callback<void()>;
    using ImageCallback = std::function<void(std::shared_ptr<ImageTexture>)>;
    using BoolCallback = eng::Callback<void(bool)>;

    static constexpr const char *kVideoFailTip = "Relic_Video_DownLoad_Fail";

    std::string token;
    HIDDEN eng::OrderedMap<std::string, TextureInfo> mTextureDic;
    std::int32_t mMaxDicCount = 30;
    float mSaveLimitTime = 60;
    /// Seconds: the time-out of text, image and video requests.
    std::int32_t requestTimeOut = 30;
    std::int32_t retryMaxLimit = 2;
    std::int32_t curTimeOut = 8;
    std::int32_t retryCount = 0;
    bool isDiskInit = false;

    void SendRequestAsync(const std::string &url, TextCallback successCallback, FailCallback failedCallback);
    /// An image larger than `maxWidth` x `maxHeight` pixels is neither kept nor delivered.
    HIDDEN void DownloadImageOrLoadCache(const std::string &url, const std::string &path,
                                         const std::string &name, ImageCallback callback, double cacheSeconds,
                                         int maxWidth = ImageTexture::kMaxSide,
                                         int maxHeight = ImageTexture::kMaxSide);
    void ClearTextureDic();
    /// Writes folder + "/" + name; false (logged) on an error.
    static bool SaveFile(const std::string &name, const std::string &path,
                         const std::vector<std::uint8_t> &content);
    static void CreateSaveFolder(const std::string &path);
    std::string GetTokenWithUid(const std::string &uid) const;
    /// The reply's "code", 0 when it has none; throws for a text that is not JSON.
    static std::int32_t ParseJsonString(const std::string &jsonStr);

    // ---- Videos ----
    void InitDiskVideoDownLoad();
    static std::string GetRelicURL();
    void DownloadRelicUsmVideo(const std::string &relicUsmName, BoolCallback callback);
    void DownloadConfig(const std::string &url, TextCallback successCallback, FailCallback failedCallback);
    void DownloadVideoSuccess(const std::string &content);
    void DownloadVideoError();
    static void WriteLocalRVL(const std::string &content, const std::string &saveFile);
    static void RefreshDownloadDiskVideo(const std::string &relicUsmName);

private:
    /// `errorSeparator` stands between the address and the error text in the failure log:
    /// two spaces for text requests, one for the video list.
    eng::Routine SendRequest(std::string url, TextCallback successCallback, FailCallback failedCallback,
                             double timeout, std::string errorSeparator);
    eng::Routine ReadLocalImage(std::string file, std::string name, ImageCallback callback, int maxWidth,
                                int maxHeight);
    eng::Routine DownloadImage(std::string url, std::string path, std::string name, ImageCallback callback,
                               int maxWidth, int maxHeight);
    eng::Routine DownloadVideo(std::string url, std::string folder, std::string fileName, std::string md5,
                               BoolCallback callback);
    /// Stores a texture under the name when there is room; `replace` lets a fresh
    /// download take the place of an older entry.
    void Remember(const std::string &name, const std::shared_ptr<ImageTexture> &texture, bool replace);
};
