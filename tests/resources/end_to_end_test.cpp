// The client's side of hot update against the content packer's output: the signed channel
// configuration, the route, both lists, the due downloads, and the tables from the bundles.
#include <cstdlib>
#include <regex>

#include "engine/device/desktop_device.h"
#include "engine/io/http.h"
#include "engine/io/poll.h"
#include "resources/update/res_service_handler.h"
#include "resources_fixture.h"

namespace restest {
namespace {

using ResService::AssetsUtil;
using ResService::ResServiceHandler;
using ResService::ResXmlParserUtil;

std::optional<std::string> Get(const std::string &url) {
    auto request = eng::HttpRequest::Get(url);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!request->isDone() && std::chrono::steady_clock::now() < until) eng::PollIo();
    if (request->result() != eng::HttpRequest::Result::Success || request->status() != 200)
        return std::nullopt;
    return request->text();
}

std::string Version(const std::string &list) {
    std::smatch match;
    return std::regex_search(list, match, std::regex(AssetsUtil::ResVersionPattern)) ? match[1].str() : "";
}

class EndToEndTest : public ResourcesTest {
protected:
    void SetUp() override {
        ResourcesTest::SetUp();
        server_ = std::make_unique<ContentServer>(root_ / "server");
        ASSERT_TRUE(server_->ready());
        WriteText(root_ / "settings.json", "{\"device\": {\"values\": {}}}");
        const std::string command =
            "/usr/bin/python3 " + (support::SourceDir() / "tools/pack/pack.py").string() + " " +
            (support::SourceDir() / "sample/content").string() + " --package " + (root_ / "packed").string() +
            " --server " + server_->folder().string() + " --settings " + (root_ / "settings.json").string() +
            " --base-url " + server_->Url("/") + " > /dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        eng::SetDevice(eng::DesktopDevice::FromSettingsFile(root_ / "settings.json"));
        // The packer writes only folders of its own; the client reads the package it wrote.
        package_ = root_ / "packed";
        eng::Folders::Configure({.package = package_, .data = root_ / "data", .cache = root_ / "cache"});
        eng::Resources::Rescan();
        eng::Object::Create("AssetBundle");
    }
    void TearDown() override {
        eng::SetDevice(std::make_unique<eng::DesktopDevice>());
        ResourcesTest::TearDown();
    }

    /// One start: the configuration steps up to the downloads; the number of files fetched.
    int Start() {
        const auto channel = Get(AssetsUtil::GetChannelAddr(false));
        EXPECT_TRUE(channel && AssetsUtil::CheckChannelConfig(*channel))
            << channel.value_or("no channel text");
        AssetsUtil::InitClientAddress();
        const auto route = Get(AssetsUtil::GetRouteAddr(AssetsUtil::RouteTxt(), false));
        EXPECT_TRUE(route && AssetsUtil::InitRouteText(*route));
        const std::string pkg = Get(AssetsUtil::GetResPkgXmlAddr(false)).value_or("");
        const std::string res = Get(AssetsUtil::GetResXmlAddr(false)).value_or("");
        EXPECT_EQ(Version(res), "7");
        const std::string own = ReadText(package_ / "assets/Res.xml");
        EXPECT_TRUE(ResXmlParserUtil::ParseMultiXml(own, res, pkg));
        const int due = int(ResXmlParserUtil::waitList->size());
        if (due == 0) return 0;
        auto handler = eng::Object::Create("Handler")->AddComponent<ResServiceHandler>();
        handler->SetCurResVersion(Version(res), Version(pkg));
        bool finished = false;
        std::vector<std::string> errors;
        handler->InitHandler([&finished] { finished = true; }, nullptr,
                             [&errors](const std::string &key) { errors.push_back(key); });
        EXPECT_TRUE(FramesUntil([&] { return finished || !errors.empty(); }, 60));
        EXPECT_TRUE(errors.empty()) << errors.front();
        eng::Object::DestroyImmediate(handler->object());
        return due;
    }
    std::unique_ptr<ContentServer> server_;
};

TEST_F(EndToEndTest, PackedContentDownloadsOnceAndItsTablesLoadFromTheBundles) {
    ASSERT_GT(Start(), 3);
    for (const char *bundle : {"xml/client_xml.ab", "csv/client_csv.ab", "config/all_resource_model.ab"})
        EXPECT_TRUE(ResXmlParserUtil::IsLocalBundle(AssetsUtil::GetBundleFileName(bundle))) << bundle;
    ResManager::InitResData();
    auto restart = DataProperty::DataListManager::Inst().GetData("StartGameTips", "Restart");
    ASSERT_TRUE(restart);
    EXPECT_FALSE(restart->GetString("tips").empty());
    EXPECT_FALSE(BundleManager::AssetBundleManager::GetBundlePathByResPath("Assets/Scene/Title").empty());

    ResetStatics();
    DataProperty::DataListManager::Inst().ClearAllData();
    server_->TakeRequests();
    EXPECT_EQ(Start(), 0);
    for (const std::string &path : server_->TakeRequests())
        EXPECT_EQ(path.find("/Assets_"), std::string::npos) << path;
}

}  // namespace
}  // namespace restest
