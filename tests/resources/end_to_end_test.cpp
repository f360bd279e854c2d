// The client's side of hot update against the content packer's output, served by the
// sample's own server: the signed channel configuration, the route, the patch route, both
// lists, the due downloads, the server list, and the tables from the bundles.
#include <algorithm>
#include <cstdlib>
#include <regex>

#include "core/settings/cfg.h"
#include "engine/device/desktop_device.h"
#include "engine/io/http.h"
#include "engine/io/poll.h"
#include "resources/update/download_common.h"
#include "resources/update/res_service_custom_handler.h"
#include "resources/update/res_service_handler.h"
#include "resources/update/res_service_in_game_handler.h"
#include "resources_fixture.h"
#include "support/sample_pack.h"

namespace restest {
namespace {

using ResService::AssetsUtil;
using ResService::ResServiceHandler;
using ResService::ResXmlParserUtil;

// Fetches a text and blocks until it is there by polling the I/O itself. The outer limit of 20
// seconds lies above the request's own 10, so the request normally ends first. Anything but a
// successful transfer with status 200 gives nullopt, which keeps an error page from being parsed
// as a list.
std::optional<std::string> Get(const std::string &url) {
    auto request = eng::HttpRequest::Get(url, {.timeout_seconds = 10});
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!request->isDone() && std::chrono::steady_clock::now() < until) eng::PollIo();
    if (request->result() != eng::HttpRequest::Result::Success || request->status() != 200)
        return std::nullopt;
    return request->text();
}

// Uses the client's own pattern and returns its first group, or an empty string if the text holds
// no version.
std::string Version(const std::string &list) {
    std::smatch match;
    return std::regex_search(list, match, std::regex(AssetsUtil::ResVersionPattern)) ? match[1].str() : "";
}

/// The file names a list holds with the delay it gives them, in list order.
std::vector<std::pair<std::string, int>> ListedFiles(const std::string &list) {
    std::vector<std::pair<std::string, int>> files;
    // A row counts only in this exact form: the four attributes in this order, with 32 upper-case
    // hex digits for the digest. Rows of another shape are skipped without notice, so a change in
    // the packer's format shows up as an empty result.
    const std::regex row(R"re(<class name="([^"]+)" size="\d+" md5="[0-9A-F]{32}" delay="(\d+)"/>)re");
    // The iterator refers to both the text and the regex, so both must live as long as the loop.
    for (std::sregex_iterator it(list.begin(), list.end(), row), end; it != end; ++it)
        files.emplace_back((*it)[1].str(), std::stoi((*it)[2].str()));
    return files;
}

bool IsFileRequest(const std::string &path) {
    return path.find("/Assets_") != std::string::npos || path.find("/ResPkg_") != std::string::npos;
}

// Packs the sample content into a package folder and a server folder, points the client at both,
// and plays whole starts against the server. Start fetches the texts in sequence, since each step
// sets up addresses for the next, then runs the download handler on whatever the lists leave due.
// NextRun clears memory between two starts, so that the second one depends on the data folder
// alone. Tests compare the server's request log with the served list and the files on disk.
class EndToEndTest : public ResourcesTest {
protected:
    void SetUp() override {
        ResourcesTest::SetUp();
        server_ = std::make_unique<SampleServer>(root_ / "server");
        ASSERT_TRUE(server_->ready());
        // The file must exist before Pack, which is handed its path, and the device is built from
        // it only after the packer has run.
        WriteText(root_ / "settings.json", "{\"device\": {\"values\": {}}}");
        Pack(support::SourceDir() / "sample/content");
        eng::SetDevice(eng::DesktopDevice::FromSettingsFile(root_ / "settings.json"));
        // The packer writes only folders of its own; the client reads the package it wrote.
        package_ = root_ / "packed";
        eng::Folders::Configure({.package = package_, .data = root_ / "data", .cache = root_ / "cache"});
        eng::Resources::Rescan();
        eng::Object::Create("AssetBundle");
    }
    void TearDown() override {
        // One test shortens this limit. Restoring it here also covers a test that leaves early
        // through a failed ASSERT.
        ResService::stallSeconds = 30;
        eng::SetDevice(std::make_unique<eng::DesktopDevice>());
        ResourcesTest::TearDown();
    }

    /// Packs a content folder into the package and the server's folder.
    void Pack(const fs::path &content) {
        std::string command;
        ASSERT_TRUE(support::PackContent({.content = content,
                                          .package = root_ / "packed",
                                          .server = server_->folder(),
                                          .settings = root_ / "settings.json",
                                          .baseUrl = server_->Url("/")},
                                         &command))
            << command;
    }
    // Reads the file anew at each call, so a copy of the old list must be taken before packing
    // again.
    std::string ServedList() const { return ReadText(server_->folder() / "res/Res.xml"); }

    /// One start, in the order of the start-up steps: channel configuration, route, patch
    /// route, both lists, the due downloads and the server list. The number of files due.
    int Start() {
        const auto channel = Get(AssetsUtil::GetChannelAddr(false));
        EXPECT_TRUE(channel && AssetsUtil::CheckChannelConfig(*channel))
            << channel.value_or("no channel text");
        // The client addresses are set up after the channel configuration has been checked and
        // before the route address is asked for.
        AssetsUtil::InitClientAddress();
        const auto route = Get(AssetsUtil::GetRouteAddr(AssetsUtil::RouteTxt(), false));
        EXPECT_TRUE(route && AssetsUtil::InitRouteText(*route));
        const auto patchRoute = Get(AssetsUtil::AndroidPatchUrl + AssetsUtil::AndroidPatchRoute());
        EXPECT_TRUE(patchRoute && nlohmann::json::parse(*patchRoute, nullptr, false).is_object());
        // A failed fetch becomes an empty text here, so it shows up as a failed version check
        // below instead of an access to an empty optional.
        const std::string pkg = Get(AssetsUtil::GetResPkgXmlAddr(false)).value_or("");
        const std::string res = Get(AssetsUtil::GetResXmlAddr(false)).value_or("");
        EXPECT_EQ(Version(res), "7");
        // The list shipped in the package takes part in the diff, so files the package already
        // carries are not due.
        const std::string own = ReadText(package_ / "assets/Res.xml");
        EXPECT_TRUE(ResXmlParserUtil::ParseMultiXml(own, res, pkg));
        CFG::updateVersion = Version(res);
        CFG::updatePkgVersion = Version(pkg);
        // Counted before the handler runs, so it is the number of files due and not what is left
        // afterwards.
        const int due = int(ResXmlParserUtil::waitList->size());
        if (due > 0) {
            auto handler = eng::Object::Create("Handler")->AddComponent<ResServiceHandler>();
            handler->SetCurResVersion(Version(res), Version(pkg));
            bool finished = false;
            std::vector<std::string> errors;
            handler->InitHandler([&finished] { finished = true; }, nullptr,
                                 [&errors](const std::string &key) { errors.push_back(key); });
            EXPECT_TRUE(FramesUntil([&] { return finished || !errors.empty(); }, 60));
            // The message after the check is evaluated only if the check fails, that is, when
            // errors has an entry, so front() is never called on an empty vector.
            EXPECT_TRUE(errors.empty()) << errors.front();
            eng::Object::DestroyImmediate(handler->object());
        }
        servers_ = Get(AssetsUtil::ServerListAddr1).value_or("");
        return due;
    }
    /// Forgets what one run held in memory; the data folder stays.
    static void NextRun() {
        ResetStatics();
        DataProperty::DataListManager::Inst().ClearAllData();
    }
    std::string DownloadedMd5(const std::string &name) const { return Md5Upper(ReadText(Downloaded(name))); }

    std::unique_ptr<SampleServer> server_;
    std::string servers_;
};

TEST_F(EndToEndTest, AnEmptyDataFolderFetchesTheDueFilesOnceInOrderAndTheTablesLoadFromThem) {
    ASSERT_FALSE(fs::exists(root_ / "data/Assets"));
    const int due = Start();
    // The order checks below need several files to mean anything.
    ASSERT_GT(due, 3);
    const std::vector<std::string> asked = server_->TakeRequests();

    // The steps' own texts first, one each, in their order; the server list last.
    const std::vector<std::string> steps = {"/channel/config.txt", "/route/route.txt",
                                            "/patch/patch_route.txt", "/respkg/Res_Pkg.xml", "/res/Res.xml"};
    // Five step texts and the server list make six, so more than six means at least one file. It
    // also guards the iterator arithmetic below.
    ASSERT_GT(asked.size(), steps.size() + 1);
    EXPECT_EQ(std::vector<std::string>(asked.begin(), asked.begin() + 5), steps);
    EXPECT_EQ(asked.back(), "/serverlist/ServerList.xml");
    EXPECT_NE(servers_.find("ServerList_Remote"), std::string::npos);

    // Then every due file once, main list first, each of them now whole on disk.
    const std::vector<std::string> files(asked.begin() + 5, asked.end() - 1);
    EXPECT_EQ(int(files.size()), due);
    // Turns true at the first package-list file and stays so. With the order main, package, main,
    // the third path would fail the check.
    bool packageListBegun = false;
    for (const std::string &path : files) {
        ASSERT_TRUE(IsFileRequest(path)) << path;
        EXPECT_EQ(std::count(files.begin(), files.end(), path), 1) << path;
        const bool packaged = path.rfind("/respkg/ResPkg_3/", 0) == 0;
        EXPECT_TRUE(packaged || path.rfind("/res/Assets_7/", 0) == 0) << path;
        EXPECT_FALSE(packageListBegun && !packaged) << path << " after a package-list file";
        packageListBegun = packageListBegun || packaged;
        const std::string name = path.substr(path.rfind('/') + 1);
        EXPECT_TRUE(ResXmlParserUtil::IsLocalBundle(name)) << name;
        // The leading slash is removed because joining a folder with an absolute path would
        // discard the folder.
        EXPECT_EQ(DownloadedMd5(name), Md5Upper(ReadText(server_->folder() / path.substr(1)))) << name;
    }
    // Every start-up file of the served list that the package does not carry was fetched.
    const std::string own = ReadText(package_ / "assets/Res.xml");
    for (auto &[name, delay] : ListedFiles(ServedList())) {
        // Delay 0 marks a start-up file. A name found in the package's own list is left out, since
        // the client already has that file.
        if (delay == 0 && own.find(name) == std::string::npos) {
            EXPECT_NE(std::find(files.begin(), files.end(), "/res/Assets_7/" + name), files.end()) << name;
        }
    }

    // The tables are read now, after the download, so the row below shows that the fetched bundles
    // can be opened and not merely that their digests match.
    ResManager::InitResData();
    auto restart = DataProperty::DataListManager::Inst().GetData("StartGameTips", "Restart");
    ASSERT_TRUE(restart);
    EXPECT_EQ(restart->GetString("tips"), "重新启动");
    EXPECT_FALSE(BundleManager::AssetBundleManager::GetBundlePathByResPath("Assets/Scene/Title").empty());

    // A second start asks the steps' texts again and no file.
    NextRun();
    EXPECT_EQ(Start(), 0);
    const std::vector<std::string> again = server_->TakeRequests();
    // Six texts again, the five steps and the server list: the lists are asked for at each start,
    // the files only when their digests differ.
    EXPECT_EQ(again.size(), steps.size() + 1);
    for (const std::string &path : again) EXPECT_FALSE(IsFileRequest(path)) << path;
}

TEST_F(EndToEndTest, OneChangedTableFetchesOnlyTheBundleThatHoldsIt) {
    ASSERT_GT(Start(), 3);
    // Taken now because the second packing overwrites the served list.
    const std::string before = ServedList();

    // The same content with one launch tip changed, packed again over the served folder.
    const fs::path content = root_ / "content";
    // The change is made in a copy, so the sample content shared with the other tests stays as it
    // is.
    fs::copy(support::SourceDir() / "sample/content", content, fs::copy_options::recursive);
    const fs::path tips = content / "tables/StartGameTips.csv";
    std::string text = ReadText(tips);
    const std::string old = "1,Restart,重新启动";
    // If the sample row were reworded, the replacement below would have no valid position, so the
    // test stops here first.
    ASSERT_NE(text.find(old), std::string::npos);
    text.replace(text.find(old), old.size(), "1,Restart,立即重新启动");
    WriteText(tips, text);
    Pack(content);

    // The names stay (they are digests of bundle paths); exactly one row's digest moved.
    ASSERT_EQ(ListedFiles(before).size(), ListedFiles(ServedList()).size());
    int moved = 0;
    std::string movedRow;
    const std::string after = ServedList();
    // Walks the new list row by row, each from its opening tag to the end of the line, and goes on
    // one character past the last hit. A row whose whole text does not occur in the old list has
    // changed in some attribute.
    for (std::size_t at = 0, line = 0; (line = after.find("<class ", at)) != std::string::npos;
         at = line + 1) {
        const std::string row = after.substr(line, after.find('\n', line) - line);
        if (before.find(row) == std::string::npos) {
            ++moved;
            movedRow = row;
        }
    }
    ASSERT_EQ(moved, 1);
    // The single changed row is itself a valid list text, so the same parser yields the file name.
    const std::string name = ListedFiles(movedRow).front().first;

    NextRun();
    // Drops what the first start asked for, leaving the second start's requests alone in the log.
    server_->TakeRequests();
    EXPECT_EQ(Start(), 1);
    std::vector<std::string> files;
    for (const std::string &path : server_->TakeRequests())
        if (IsFileRequest(path)) files.push_back(path);
    EXPECT_EQ(files, std::vector<std::string>{"/res/Assets_7/" + name});
    EXPECT_EQ(DownloadedMd5(name), Md5Upper(ReadText(server_->folder() / "res/Assets_7" / name)));
    ResManager::InitResData();
    auto restart = DataProperty::DataListManager::Inst().GetData("StartGameTips", "Restart");
    ASSERT_TRUE(restart);
    // The new wording can come only from the fetched bundle, as the loaded tables were cleared
    // between the two starts.
    EXPECT_EQ(restart->GetString("tips"), "立即重新启动");
}

TEST_F(EndToEndTest, LaterFilesWaitForTheInGameDownloadOrTheirFirstUse) {
    ASSERT_GT(Start(), 3);
    server_->TakeRequests();
    // Neither bundle is due at start-up: this one belongs to the in-game download and the next to
    // the first use.
    const std::string inGame = AssetsUtil::GetBundleFileName("ui/panel/panel_album.ab");
    const std::string lazy = AssetsUtil::GetBundleFileName("ui/texture/banner.ab");
    EXPECT_FALSE(ResXmlParserUtil::IsLocalBundle(inGame));
    EXPECT_FALSE(ResXmlParserUtil::IsLocalBundle(lazy));

    // The lazy bundle comes when it is first asked for, and only then.
    int called = 0;
    auto custom = ResService::ResServiceCustomHandler::Inst();
    ASSERT_TRUE(custom);
    custom->AddTask("ui/texture/banner.ab", [&called] { ++called; });
    ASSERT_TRUE(FramesUntil([&] { return called == 1 && !custom->IsRunning(); }));
    // One request and no more: asking for the lazy bundle must not pull in the in-game file.
    EXPECT_EQ(server_->TakeRequests(), std::vector<std::string>{"/res/Assets_7/" + lazy});
    EXPECT_TRUE(ResXmlParserUtil::IsLocalBundle(lazy));

    // The in-game download fetches the rest and marks the end.
    auto inGameHandler = ResService::ResServiceInGameHandler::Inst();
    ASSERT_TRUE(inGameHandler);
    inGameHandler->StartTask();
    ASSERT_TRUE(FramesUntil([] { return AssetsUtil::isFinishInGameResState; }));
    // The lazy bundle is already recorded and is not fetched again, so the panel bundle is all
    // that this download asks for.
    EXPECT_EQ(server_->TakeRequests(), std::vector<std::string>{"/res/Assets_7/" + inGame});
    EXPECT_TRUE(ResXmlParserUtil::IsLocalBundle(inGame));
    EXPECT_EQ(DownloadedMd5(inGame), Md5Upper(ReadText(server_->folder() / "res/Assets_7" / inGame)));
}

TEST_F(EndToEndTest, AChannelTableWithMembersOutsideAsciiIsProvenAsThePackerSignedIt) {
    const fs::path content = root_ / "content";
    fs::copy(support::SourceDir() / "sample/content", content, fs::copy_options::recursive);
    // The ordered JSON type keeps the keys as they stand in the recipe, whereas the plain one
    // would sort them when the file is written back.
    auto recipe = nlohmann::ordered_json::parse(ReadText(content / "pack.json"));
    recipe["channel"]["members"] = {{"QUICK", "0"}, {"频道", "é😀"}};
    WriteText(content / "pack.json", recipe.dump(1));
    Pack(content);
    const auto channel = Get(AssetsUtil::GetChannelAddr(false));
    ASSERT_TRUE(channel.has_value());
    EXPECT_NE(channel->find("\\u9891\\u9053"), std::string::npos) << *channel;
    EXPECT_TRUE(AssetsUtil::CheckChannelConfig(*channel)) << *channel;
}

TEST_F(EndToEndTest, StalledCutAndCorruptedFilesAreFetchedAgainInALaterPass) {
    // A transfer that receives nothing is given up quickly here, so the stall is short.
    ResService::stallSeconds = 1;
    std::vector<std::string> startUp;
    const std::string own = ReadText(package_ / "assets/Res.xml");
    for (auto &[name, delay] : ListedFiles(ServedList()))
        if (delay == 0 && own.find(name) == std::string::npos) startUp.push_back("/res/Assets_7/" + name);
    // The three faults need three different files, and the indexing below relies on it.
    ASSERT_GE(startUp.size(), 3u);
    const std::string stalled = startUp[0], cut = startUp[1], corrupted = startUp[2];
    // Each rule applies to one request only, so the second try at the same address succeeds. The
    // stall of 60 seconds is far longer than the client's limit of 1, so it is the client that
    // gives up.
    ASSERT_TRUE(server_->Rule(R"({"path":")" + stalled + R"(","action":"stall","seconds":60,"times":1})"));
    ASSERT_TRUE(server_->Rule(R"({"path":")" + cut + R"(","action":"cut","times":1})"));
    ASSERT_TRUE(server_->Rule(R"({"path":")" + corrupted + R"(","action":"corrupt","times":1})"));

    const int due = Start();
    const std::vector<std::string> asked = server_->TakeRequests();
    for (const std::string &path : {stalled, cut, corrupted}) {
        EXPECT_EQ(std::count(asked.begin(), asked.end(), path), 2) << path;
        const std::string name = path.substr(path.rfind('/') + 1);
        EXPECT_TRUE(ResXmlParserUtil::IsLocalBundle(name)) << name;
        EXPECT_EQ(DownloadedMd5(name), Md5Upper(ReadText(server_->folder() / path.substr(1)))) << name;
    }
    // The other files were asked once; the retries come after the first pass.
    int files = 0;
    for (const std::string &path : asked) files += IsFileRequest(path);
    // Each due file once, plus one extra request for each of the three faults.
    EXPECT_EQ(files, due + 3);
    ASSERT_GE(int(asked.size()), 5 + due);
    // The log begins with five texts and one request per due file, so retries start at index 5 +
    // due. With 10 files due, that is index 15.
    for (const std::string &path : {stalled, cut, corrupted})
        EXPECT_NE(std::find(asked.begin() + 5 + due, asked.end(), path), asked.end()) << path;
    server_->Control("POST", "release");
}

TEST_F(EndToEndTest, AFileThatNeverArrivesEndsInGetFileErrorAfterThePasses) {
    std::string missing;
    const std::string own = ReadText(package_ / "assets/Res.xml");
    // Picks the first start-up file that the package lacks; the test for an empty string keeps
    // later ones from replacing it.
    for (auto &[name, delay] : ListedFiles(ServedList()))
        if (delay == 0 && own.find(name) == std::string::npos && missing.empty())
            missing = "/res/Assets_7/" + name;
    // This rule has no limit on its number of uses, so every try at the file gets a 503.
    ASSERT_TRUE(server_->Rule(R"({"path":")" + missing + R"(","action":"fail","status":503})"));
    // The steps are written out here because Start expects a download without errors, while this
    // test wants the error.
    AssetsUtil::InitClientAddress();
    const auto route = Get(AssetsUtil::GetRouteAddr(AssetsUtil::RouteTxt(), false));
    ASSERT_TRUE(route && AssetsUtil::InitRouteText(*route));
    const auto res = Get(AssetsUtil::GetResXmlAddr(false)), pkg = Get(AssetsUtil::GetResPkgXmlAddr(false));
    ASSERT_TRUE(res && pkg && ResXmlParserUtil::ParseMultiXml(own, *res, *pkg));
    auto handler = eng::Object::Create("Handler")->AddComponent<ResServiceHandler>();
    handler->SetCurResVersion("7", "3");
    std::vector<std::string> errors;
    handler->InitHandler(nullptr, nullptr, [&errors](const std::string &key) { errors.push_back(key); });
    ASSERT_TRUE(FramesUntil([&] { return !errors.empty(); }, 60));
    // The error is reported once, after the last pass, and not for each failed try.
    EXPECT_EQ(errors, std::vector<std::string>{"GetFileError"});
    const std::vector<std::string> asked = server_->TakeRequests();
    // Seven tries: the first pass and six retry passes (the route names no backup).
    EXPECT_EQ(std::count(asked.begin(), asked.end(), missing), 7);
    EXPECT_FALSE(ResXmlParserUtil::IsLocalBundle(missing.substr(missing.rfind('/') + 1)));
}

}  // namespace
}  // namespace restest
