#pragma once
// Fixtures of the resource tests: a fresh package and data folder per test, bundles with
// their 100-byte prefix made by the engine's zip writer, version list texts, a small
// loopback content server that serves a folder, can fail, cut, corrupt or stall a file,
// and records what was asked, and the sample's own server driven through its control
// interface.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/events/event_manager.h"
#include "core/tables/data_list_manager.h"
#include "engine/app/frame_loop.h"
#include "engine/assets/resources.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/io/md5.h"
#include "engine/io/preferences.h"
#include "engine/io/zip.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_world.h"
#include "engine/time/time.h"
#include "resources/bundles/asset_bundle_manager.h"
#include "resources/loader/res_manager.h"
#include "resources/paths/assets_util.h"
#include "resources/update/res_xml_parser_util.h"
#include "support/child_server.h"
#include "support/test_env.h"

namespace restest {

namespace fs = std::filesystem;

inline std::string Md5Upper(const std::string &bytes) { return eng::Md5Hex(bytes, eng::HexCase::Upper); }
inline std::string Md5Lower(const std::string &bytes) { return eng::Md5Hex(bytes, eng::HexCase::Lower); }

/// A bundle file: 100 bytes that are not read, then a zip of the entries.
inline std::string BundleBytes(const std::map<std::string, std::string> &entries) {
    eng::ZipWriter writer;
    for (auto &[name, bytes] : entries) writer.Add(name, bytes);
    auto zip = writer.Finish();
    return std::string(100, 'P') + std::string(zip.begin(), zip.end());
}

inline void WriteText(const fs::path &file, const std::string &bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

inline std::string ReadText(const fs::path &file) { return eng::ReadTextFile(file).value_or(""); }

/// One row of a remote version list.
struct Row {
    std::string name;
    std::string bytes;
    int delay = 0;
};

inline std::string ListText(const std::vector<Row> &rows, const std::string &version = "7") {
    std::string text = "<!-- ResVer=\"1\" -->\n<idspace id=\"Res\" Version=\"" + version + "\">\n";
    for (const Row &row : rows)
        text += "<class name=\"" + row.name + "\" size=\"" + std::to_string(row.bytes.size()) + "\" md5=\"" +
                Md5Upper(row.bytes) + "\" delay=\"" + std::to_string(row.delay) + "\"/>\n";
    return text + "</idspace>\n";
}

/// The content server of tests/resources/content_server.py over a folder.
class ContentServer {
public:
    explicit ContentServer(fs::path folder)
        : folder_(Made(std::move(folder))),
          process_(support::SourceDir() / "tests/resources/content_server.py", {folder_.string()}) {
        // The server prints its port and its process id.
        auto line = process_.Announcement();
        int child = 0;
        if (!line || std::sscanf(line->c_str(), "%d %d", &port_, &child) != 2) port_ = 0;
    }
    bool ready() const { return port_ > 0; }
    std::string Url(const std::string &path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    const fs::path &folder() const { return folder_; }
    void Put(const std::string &path, const std::string &bytes) const { WriteText(folder_ / path, bytes); }
    /// Sets the faults by request path ("/Assets_7/x.ab": "404", "cut", "corrupt", "stall").
    void Faults(const std::map<std::string, std::string> &faults) const {
        std::string json = "{";
        for (auto &[path, fault] : faults)
            json += (json.size() > 1 ? "," : "") + ("\"" + path + "\":\"" + fault + "\"");
        WriteText(folder_ / "_faults.json", json + "}");
    }
    /// Whether `path` was asked since the record was last cleared.
    bool Asked(const std::string &path) const {
        std::ifstream in(folder_ / "_requests.log");
        for (std::string line; std::getline(in, line);)
            if (line == path) return true;
        return false;
    }
    /// The paths asked so far, in order; the record is then cleared.
    std::vector<std::string> TakeRequests() const {
        std::vector<std::string> paths;
        std::ifstream in(folder_ / "_requests.log");
        for (std::string line; std::getline(in, line);) paths.push_back(line);
        in.close();
        std::error_code ignored;
        fs::remove(folder_ / "_requests.log", ignored);
        return paths;
    }

private:
    static fs::path Made(fs::path folder) {
        fs::create_directories(folder);
        return folder;
    }

    fs::path folder_;
    support::ChildServer process_;
    int port_ = 0;
};

/// The sample's server (sample/server/server.py) serving a content folder over HTTP on a
/// free loopback port. Faults are set and requests read through its "/_control/" interface.
class SampleServer {
public:
    /// `options` are further options of the server ("--game-port", "0", ...).
    explicit SampleServer(fs::path folder, std::vector<std::string> options = {})
        : folder_(Prepared(std::move(folder))),
          process_(support::SourceDir() / "sample/server/server.py", Args(folder_, std::move(options))) {
        // The server writes the port file and then prints its address; the line (or the end
        // of the pipe, when it failed) is the signal that it is ready.
        if (process_.Announcement()) std::ifstream(PortFile(folder_)) >> port_;
    }
    SampleServer(const SampleServer &) = delete;
    SampleServer &operator=(const SampleServer &) = delete;

    bool ready() const { return port_ > 0; }
    std::string Url(const std::string &path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    const fs::path &folder() const { return folder_; }

    /// One request to the control interface: the status and the body of the answer.
    std::pair<int, std::string> Control(const std::string &method, const std::string &path,
                                        const std::string &body = "") const {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) return {0, ""};
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(std::uint16_t(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval limit{.tv_sec = 10, .tv_usec = 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        std::string answer;
        if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
            const std::string request = method + " /_control/" + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n" +
                                        "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
            if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
                char buffer[8192];
                for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, got);
            }
        }
        close(fd);
        int status = 0;
        if (std::sscanf(answer.c_str(), "HTTP/%*s %d", &status) != 1) return {0, answer};
        const auto start = answer.find("\r\n\r\n");
        return {status, start == std::string::npos ? "" : answer.substr(start + 4)};
    }
    /// Adds a rule, a JSON object as the control interface takes it.
    bool Rule(const std::string &json) const { return Control("POST", "rules", json).first == 200; }
    /// The paths of the content requests asked so far, in order; the record is then cleared.
    std::vector<std::string> TakeRequests() const {
        std::vector<std::string> paths;
        auto [status, body] = Control("GET", "requests");
        EXPECT_EQ(status, 200) << body;
        auto list = nlohmann::json::parse(body, nullptr, false);
        if (list.is_array())
            for (const auto &request : list) paths.push_back(request.value("path", ""));
        EXPECT_EQ(Control("DELETE", "requests").first, 200);
        return paths;
    }

private:
    static fs::path PortFile(const fs::path &folder) {
        return folder.parent_path() / (folder.filename().string() + ".port");
    }
    /// The content folder, made, without the port file of an earlier server.
    static fs::path Prepared(fs::path folder) {
        fs::create_directories(folder);
        fs::remove(PortFile(folder));
        return folder;
    }
    static std::vector<std::string> Args(const fs::path &folder, std::vector<std::string> options) {
        std::vector<std::string> args = {"--content", folder.string(), "--http-port",
                                         "0",         "--port-file",   PortFile(folder).string()};
        args.insert(args.end(), options.begin(), options.end());
        return args;
    }

    fs::path folder_;
    support::ChildServer process_;
    int port_ = 0;
};

/// A fresh client for each test: folders, preferences, tables, lists and bundles.
class ResourcesTest : public testing::Test {
protected:
    void SetUp() override {
        root_ = support::NewClientFolders();
        package_ = root_ / "package";
        eng::FrameLoop::fixedFrameDelta(0.02f);
        eng::Preferences::Shared().DeleteAll();
        DataProperty::DataListManager::Inst().ClearAllData();
        ResetStatics();
        managers_ = eng::Object::Create("GameManager");
        eng::Object::Create("Managers", managers_);
        ResService::AssetsUtil::Init();
    }
    void TearDown() override {
        eng::SceneWorld::DestroyEverything();
        eng::Time::Reset();
        ResetStatics();
    }
    static void ResetStatics() {
        using ResService::AssetsUtil;
        using ResService::ResXmlParserUtil;
        BundleManager::AssetBundleManager::Reset();
        ResManager::loadedObjectCache.clear();
        ResXmlParserUtil::streamingResDict.reset();
        ResXmlParserUtil::localResDict.reset();
        ResXmlParserUtil::localInGameResDict.reset();
        ResXmlParserUtil::localCustomLazyResDict.reset();
        ResXmlParserUtil::waitList->clear();
        ResXmlParserUtil::inGameWaitResDict->clear();
        ResXmlParserUtil::lazyWaitList->clear();
        // Every address a route, a channel table or a case gave.
        for (std::string *address :
             {&AssetsUtil::ChannelAddr1, &AssetsUtil::ChannelAddr2, &AssetsUtil::RouteAddr1,
              &AssetsUtil::RouteAddr2, &AssetsUtil::ResAddr1, &AssetsUtil::ResAddr2, &AssetsUtil::ResPkgAddr1,
              &AssetsUtil::ResPkgAddr2, &AssetsUtil::ServerListAddr1, &AssetsUtil::ServerListAddr2,
              &AssetsUtil::AndroidPatchUrl, &AssetsUtil::AndroidPatchBackUpUrl})
            address->clear();
        AssetsUtil::openRGXLog = false;
        AssetsUtil::isFinishInGameResState = false;
        AssetsUtil::IsCleanCacheFilesOnQuit = false;
        CFG::assetBundleMode = true;
        CFG::IsApplicationQuit = false;
    }

    /// Runs frames until the condition holds or the wall-clock bound passes.
    static bool FramesUntil(const std::function<bool()> &done, double seconds = 30) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            eng::FrameLoop::RunFrame();
        }
        return true;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::FrameLoop::RunFrame();
    }

    /// A downloaded file's place.
    static fs::path Downloaded(const std::string &name) {
        return fs::path(ResService::AssetsUtil::persistPath) / "Assets" / name;
    }
    /// Puts a bundle into the package's streaming folder.
    void PackageBundle(const std::string &bundlePath, const std::string &bytes) const {
        WriteText(package_ / "assets/LocalRes" / ResService::AssetsUtil::GetBundleFileName(bundlePath),
                  bytes);
    }

    fs::path root_, package_;
    eng::Handle<eng::Object> managers_;
};

}  // namespace restest
