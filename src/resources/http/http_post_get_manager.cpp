/*
 * Runs HTTP GETs for texts, images and videos as routines that wait frame by frame until the
 * request is done and then report through callbacks. An image is answered from memory, from its
 * file or from the network, chosen by the age of the file and the contents of mTextureDic. A video
 * is looked up in the server's list, compared with the record of earlier downloads, fetched,
 * checked by digest, saved and then recorded. InitDiskVideoDownLoad has to succeed before
 * DownloadRelicUsmVideo, because a video without a row in the list is refused. The list and the
 * record live as tables in DataListManager, shared by the video methods.
 */
#include "resources/http/http_post_get_manager.h"

#include <nlohmann/json.hpp>

#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "core/settings/cfg.h"
#include "core/tables/data_list_manager.h"
#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/http.h"
#include "engine/io/md5.h"
#include "resources/http/download_limits.h"
#include "resources/paths/assets_util.h"
#include "resources/update/content_signature.h"

namespace {

using BrenicLog::LogUtil;
using DataProperty::DataListManager;
using ResService::AssetsUtil;
constexpr const char *kClass = "HttpPostGetManager";
/// The server's video list and the record of downloaded videos, as tables.
constexpr const char *kVideoListTable = "DiskVideo_Res";
// The same id as the idspace that RefreshDownloadDiskVideo writes; the two must stay equal or the
// saved record is not found again.
constexpr const char *kVideoRecordTable = "DownloadDiskVideo";

bool RequestFailed(const eng::HttpRequest &request) {
    return request.result() != eng::HttpRequest::Result::Success || request.status() != 200;
}

// A reply such as a 404 may come without a transport error; the log then reads "HTTP status 404"
// instead of ending in nothing.
std::string ErrorText(const eng::HttpRequest &request) {
    if (!request.error().empty()) return request.error();
    return "HTTP status " + std::to_string(request.status());
}

void FloatingTip() {
    CustomEventSystem::EventManager::Dispatch("FLOATING_TIPS", eng::Value(HttpPostGetManager::kVideoFailTip));
}

/// The file name part of a video name ("folder/file"): the second "/" part, when it
/// is a plain name that the record can hold.
std::optional<std::string> VideoFileName(const std::string &relicUsmName) {
    // "Relic/a.usm" gives "a.usm", "x/y/z" gives "y", and a name without a slash gives nothing.
    const auto first = relicUsmName.find('/');
    if (first == std::string::npos) return std::nullopt;
    const auto second = relicUsmName.find('/', first + 1);
    std::string name =
        relicUsmName.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    // RefreshDownloadDiskVideo puts the name unescaped into an XML attribute, so a name with
    // markup characters is refused here, before it can break the record.
    if (!AssetsUtil::IsPlainPathPart(name) || name.find_first_of("<>&\"'") != std::string::npos)
        return std::nullopt;
    return name;
}

/// Parses a downloaded table (the text, or the file when the text is empty) and keeps it
/// from expiring: the table loader cannot load it again once it is dropped.
void ParseDownloadedTable(const std::string &path, const std::string &content, const char *id) {
    auto &registry = DataListManager::Inst();
    registry.Parse(path, content);
    // Parsing may leave no table under this id, so the table is looked up only once it is known to
    // be there.
    if (registry.IsParse(id)) registry.GetDataList(id)->SetKeepCache(true);
}

}  // namespace

// ---- Texts ----

void HttpPostGetManager::SendRequestAsync(const std::string &url, TextCallback successCallback,
                                          FailCallback failedCallback) {
    // Every request has a time-out, also the login screen's checks of the lists.
    StartRoutine(
        SendRequest(url, std::move(successCallback), std::move(failedCallback), requestTimeOut, "  "));
}

// The routine runs on after its caller has returned, so it takes its strings and callbacks by
// value; references could dangle at the first co_await. The same holds for the other routines of
// this class.
eng::Routine HttpPostGetManager::SendRequest(std::string url, TextCallback successCallback,
                                             FailCallback failedCallback, double timeout,
                                             std::string errorSeparator) {
    // An empty address fails at once, without a request, and still reaches the failure callback.
    if (url.empty()) {
        LogUtil::Error(kClass, "SendRequest", " url is null or empty.");
        if (failedCallback) failedCallback();
        co_return;
    }
    auto request = eng::HttpRequest::Get(url, ResService::DownloadLimits::Text(timeout));
    while (!request->isDone()) co_await eng::NextFrame();
    if (RequestFailed(*request)) {
        LogUtil::Error(kClass, "SendRequest",
                       " url:" + url + errorSeparator + "error:" + ErrorText(*request));
        if (failedCallback) failedCallback();
        co_return;
    }
    if (successCallback) successCallback(request->text());
}

// ---- Images ----

void HttpPostGetManager::DownloadImageOrLoadCache(const std::string &url, const std::string &path,
                                                  const std::string &name, ImageCallback callback,
                                                  double cacheSeconds, int maxWidth, int maxHeight) {
    // The file decides first: a missing or too old file leads to a download even when memory still
    // holds the texture. A negative cacheSeconds accepts a file of any age; with 60, a file
    // written 45 seconds ago counts and one written 61 seconds ago does not.
    const std::string file = path + "/" + name;
    bool counts = false;
    if (auto written = eng::LastWriteTime(file)) {
        counts = cacheSeconds < 0 || double(std::time(nullptr) - *written) <= cacheSeconds;
    }
    if (counts) {
        if (auto *entry = mTextureDic.get(name)) {
            // Serving an entry renews its time, so ClearTextureDic measures from the last use and
            // not from the load.
            entry->time = std::chrono::system_clock::now();
            if (callback) callback(entry->texture);
            return;
        }
        StartRoutine(ReadLocalImage(file, name, std::move(callback), maxWidth, maxHeight));
        return;
    }
    StartRoutine(DownloadImage(url, path, name, std::move(callback), maxWidth, maxHeight));
}

// Nothing is evicted here. With mMaxDicCount 30 and 30 entries, a new name is left out, and its
// texture still goes to the caller, just without being kept.
void HttpPostGetManager::Remember(const std::string &name, const std::shared_ptr<ImageTexture> &texture,
                                  bool replace) {
    const auto now = std::chrono::system_clock::now();
    // Replacing does not make the map grow, so this path needs no check against the limit.
    if (replace && mTextureDic.contains(name)) {
        mTextureDic.insert_or_assign(name, TextureInfo{texture, now});
        return;
    }
    if (!mTextureDic.contains(name) && std::int32_t(mTextureDic.size()) < mMaxDicCount)
        mTextureDic.emplace(name, TextureInfo{texture, now});
}

eng::Routine HttpPostGetManager::ReadLocalImage(std::string file, std::string name, ImageCallback callback,
                                                int maxWidth, int maxHeight) {
    const std::string address = "file://" + file;
    auto request = eng::HttpRequest::Get(address, ResService::DownloadLimits::Image(requestTimeOut));
    while (!request->isDone()) co_await eng::NextFrame();
    co_await eng::NextFrame();
    std::string error;
    auto texture = RequestFailed(*request)
                       ? nullptr
                       : ImageTexture::Decode(request->body(), &error, maxWidth, maxHeight);
    if (!texture) {
        // Decode fills the error text, so an empty one means the request itself failed and its own
        // error is logged.
        LogUtil::Error(kClass, "ReadLocalImage",
                       (error.empty() ? ErrorText(*request) : error) + "URL:" + address);
        co_return;
    }
    // An entry stored under this name while the file was being read stays in place; it may come
    // from a newer download.
    Remember(name, texture, false);
    if (callback) callback(texture);
}

eng::Routine HttpPostGetManager::DownloadImage(std::string url, std::string path, std::string name,
                                               ImageCallback callback, int maxWidth, int maxHeight) {
    auto request = eng::HttpRequest::Get(url, ResService::DownloadLimits::Image(requestTimeOut));
    while (!request->isDone()) co_await eng::NextFrame();
    std::string error;
    auto texture = RequestFailed(*request)
                       ? nullptr
                       : ImageTexture::Decode(request->body(), &error, maxWidth, maxHeight);
    if (!texture) {
        LogUtil::Error(kClass, "DownloadImage",
                       (error.empty() ? ErrorText(*request) : error) + " URL:" + url);
        co_return;
    }
    // A fresh download replaces what memory held of the older file.
    Remember(name, texture, true);
    // The bytes are saved as received, not as pixels, so ReadLocalImage can decode them again
    // later. Saving comes after decoding, which keeps a reply that is no image from becoming a
    // cached file. The write time set here is what cacheSeconds is measured against. A failed save
    // is logged and the texture is delivered all the same.
    SaveFile(name, path, request->body());
    if (callback) callback(texture);
}

// Drops entries unused for longer than mSaveLimitTime. The age is cut to whole seconds: with the
// limit at 60, an entry of 60.9 seconds counts as 60 and stays, one of 61 goes. A texture that
// someone else still holds lives on through its shared pointer.
void HttpPostGetManager::ClearTextureDic() {
    const auto now = std::chrono::system_clock::now();
    // Names are gathered first and erased afterwards, because erasing inside the loop would
    // disturb the map being walked.
    std::vector<std::string> expired;
    for (auto &[name, info] : mTextureDic) {
        const auto age = std::chrono::duration_cast<std::chrono::seconds>(now - info.time).count();
        if (double(age) > mSaveLimitTime) expired.push_back(name);
    }
    for (const std::string &name : expired) mTextureDic.erase(name);
}

bool HttpPostGetManager::SaveFile(const std::string &name, const std::string &path,
                                  const std::vector<std::uint8_t> &content) {
    if (auto result = eng::WriteFileAtomically(path + "/" + name, content); !result) {
        eng::LogError(result.error);
        return false;
    }
    return true;
}

void HttpPostGetManager::CreateSaveFolder(const std::string &path) {
    if (!eng::FolderExists(path)) eng::CreateFolders(path);
}

std::string HttpPostGetManager::GetTokenWithUid(const std::string &uid) const {
    // The uid comes first and nothing separates the parts: uid "12" with token "ab" hashes "12ab".
    return eng::Md5Hex(uid + token, eng::HexCase::Lower);
}

std::int32_t HttpPostGetManager::ParseJsonString(const std::string &jsonStr) {
    auto json = nlohmann::json::parse(jsonStr);
    // The object check comes first because looking up a key in another kind of JSON value, such as
    // an array, throws. A code given as a string or a fraction also yields 0, which a caller
    // cannot tell from a real 0.
    if (!json.is_object() || !json.contains("code") || !json["code"].is_number_integer()) return 0;
    return json["code"].get<std::int32_t>();
}

// ---- Videos ----

std::string HttpPostGetManager::GetRelicURL() {
    auto row =
        DataListManager::Inst().GetData("UrlConfig", CFG::debugMode ? "RelicDebugModeURL" : "RelicURL");
    return row ? row->GetString("Url") : "";
}

void HttpPostGetManager::InitDiskVideoDownLoad() {
    // The flag is set only when the list has arrived, so the retries from DownloadVideoError get
    // past this line.
    if (isDiskInit) return;
    const std::string url = GetRelicURL() + AssetsUtil::RelicVideoResXml();
    auto failed = [] {
        // The manager is looked up when the reply comes, not captured, since it may be gone by
        // then.
        if (auto manager = Inst()) manager->DownloadVideoError();
    };
    // The list vouches for every video by its digest, so it counts only when the content
    // publisher signed it, as the start-up lists are.
    DownloadConfig(
        url,
        [url, failed](const std::string &content) {
            // A list that fails its proof takes the same path as a failed download and uses up a
            // retry.
            ResService::ContentSignature::FetchProven(
                url, content,
                [](const std::string &proven) {
                    if (auto manager = Inst()) manager->DownloadVideoSuccess(proven);
                },
                failed);
        },
        failed);
}

void HttpPostGetManager::DownloadConfig(const std::string &url, TextCallback successCallback,
                                        FailCallback failedCallback) {
    // Uses curTimeOut, 8 seconds by default, where the other requests have requestTimeOut.
    StartRoutine(SendRequest(url, std::move(successCallback), std::move(failedCallback), curTimeOut, " "));
}

void HttpPostGetManager::DownloadVideoSuccess(const std::string &content) {
    retryCount = 0;
    WriteLocalRVL(content, AssetsUtil::RelicVideoResXml());
    if (!content.empty()) ParseDownloadedTable("", content, kVideoListTable);
    isDiskInit = true;
    const std::string record = AssetsUtil::relicVideoSavePath + AssetsUtil::RelicVideoXml();
    // The record file exists only after RefreshDownloadDiskVideo has written it once, so before
    // the first video there is none to load.
    if (eng::FileExists(record)) ParseDownloadedTable(record, "", kVideoRecordTable);
}

void HttpPostGetManager::DownloadVideoError() {
    // With retryMaxLimit 2, failures that find the count at 0, 1 or 2 start another request; the
    // next one finds 3 and stops. A list that arrives sets the count back to 0.
    if (retryCount > retryMaxLimit) return;
    ++retryCount;
    InitDiskVideoDownLoad();
}

void HttpPostGetManager::WriteLocalRVL(const std::string &content, const std::string &saveFile) {
    // A failed write is only logged: DownloadVideoSuccess parses the list from the text in memory
    // and does not depend on this file.
    if (auto result =
            eng::WriteFileAtomically(AssetsUtil::relicVideoSavePath + saveFile, std::string_view(content));
        !result)
        LogUtil::Error(kClass, "WriteLocalRVL", " Exception:" + result.error);
}

// The full name goes into the address, but only its file part is the key in both tables and the
// name on disk: "Relic/a.usm" is looked up as "a.usm" and saved in the "Relic/" folder under the
// save path.
void HttpPostGetManager::DownloadRelicUsmVideo(const std::string &relicUsmName, BoolCallback callback) {
    const std::string url = GetRelicURL() + relicUsmName;
    const std::string folder = AssetsUtil::relicVideoSavePath + "Relic/";
    CreateSaveFolder(folder);
    auto fileName = VideoFileName(relicUsmName);
    auto &registry = DataListManager::Inst();
    auto listed = fileName ? registry.GetData(kVideoListTable, *fileName) : nullptr;
    if (!listed) {
        FloatingTip();
        if (callback) callback(false);
        return;
    }
    const std::string md5 = listed->GetString("Md5");
    auto recorded = registry.GetData(kVideoRecordTable, *fileName);
    // The record alone answers here. When the server lists a new digest for the video, the two
    // differ and it is downloaded again.
    if (recorded && recorded->GetString("Md5") == md5) {
        if (callback) callback(true);
        return;
    }
    StartRoutine(DownloadVideo(url, folder, *fileName, md5, std::move(callback)));
}

eng::Routine HttpPostGetManager::DownloadVideo(std::string url, std::string folder, std::string fileName,
                                               std::string md5, BoolCallback callback) {
    // The video list gives no size: the settings' file bound holds.
    auto request = eng::HttpRequest::Get(url, ResService::DownloadLimits::File(std::nullopt, requestTimeOut));
    while (!request->isDone()) co_await eng::NextFrame();
    if (RequestFailed(*request)) {
        LogUtil::Error(kClass, "DownloadVideo", ErrorText(*request) + " URL:" + url);
        co_return;
    }
    // The digests are compared as strings, so the case of the hex digits matters.
    bool good = AssetsUtil::GetMd5(request->body()) == md5;
    // Only a file that is on the disk whole is recorded as downloaded.
    if (good) good = SaveFile(fileName, folder, request->body());
    if (good) {
        RefreshDownloadDiskVideo(fileName);
    } else {
        FloatingTip();
    }
    if (callback) callback(good);
}

// Rebuilds the whole record: the rows known so far, plus or replacing the one for this video,
// written out and loaded again. DownloadVideo passes the bare file name, the form in which the
// list is keyed.
void HttpPostGetManager::RefreshDownloadDiskVideo(const std::string &relicUsmName) {
    auto &registry = DataListManager::Inst();
    eng::OrderedMap<std::string, std::string> record;
    if (auto table = registry.GetDataList(kVideoRecordTable))
        for (auto &[id, row] : table->GetEnumerator())
            record.insert_or_assign(row->Name().value_or(""), row->GetString("Md5"));
    auto listed = registry.GetData(kVideoListTable, relicUsmName);
    // Setting by name keeps one row per video, so a repeated download updates its digest and adds
    // no duplicate.
    record.insert_or_assign(relicUsmName, listed ? listed->GetString("Md5") : "");
    std::string text = "<idspace id=\"DownloadDiskVideo\">\n";
    for (auto &[name, md5] : record) text += "\t<class name=\"" + name + "\" Md5=\"" + md5 + "\" />\n";
    text += "</idspace>\n";
    const std::string file = AssetsUtil::relicVideoSavePath + AssetsUtil::RelicVideoXml();
    if (auto result = eng::WriteFileAtomically(file, std::string_view(text)); !result) {
        LogUtil::Error(kClass, "RefreshDownloadDiskVideo", result.error);
        // Leaving before the parse keeps the table in memory in step with the older file on disk.
        return;
    }
    // Loading the new file lets the next DownloadRelicUsmVideo for this video find its digest and
    // answer without a request.
    ParseDownloadedTable(file, "", kVideoRecordTable);
}
