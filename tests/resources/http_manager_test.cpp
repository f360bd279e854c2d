// Text requests, the image cache and the downloadable videos.
#include "core/events/event_manager.h"
#include "core/settings/cfg.h"
#include "core/tables/table_clock.h"
#include "engine/device/desktop_device.h"
#include "engine/device/device.h"
#include "resources/http/http_post_get_manager.h"
#include "resources/update/content_signature.h"
#include "resources/update/content_versions.h"
#include "resources_fixture.h"
#include "support/content_signing.h"

namespace restest {
namespace {

using ResService::AssetsUtil;

// A 1×1 red and a 2×1 blue PNG.
const std::string kRed(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02"
    "\x00"
    "\x00\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x00\x03\x01\x01\x00"
    "\xc9"
    "\xfe\x92\xef\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    69);
const std::string kBlue(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01\x08\x02"
    "\x00"
    "\x00\x00\x7b\x40\xe8\xdd\x00\x00\x00\x0d\x49\x44\x41\x54\x78\x9c\x63\x60\x60\xf8\x0f\x44\x00\x05\x02\x01"
    "\xff"
    "\xc1\x2b\x96\x9f\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    70);

class HttpManagerTest : public ResourcesTest {
protected:
    void SetUp() override {
        ResourcesTest::SetUp();
        server_ = std::make_unique<ContentServer>(root_ / "server");
        ASSERT_TRUE(server_->ready());
        folder_ = root_ / "images";
        manager_ = HttpPostGetManager::Inst();
        ASSERT_TRUE(manager_);
        auto device = std::make_unique<eng::DesktopDevice>();
        device->SetValue(ResService::ContentSignature::kPublicKeySetting, support::TestSigner().publicKey());
        eng::SetDevice(std::move(device));
    }
    void TearDown() override {
        eng::SetDevice(std::make_unique<eng::DesktopDevice>());
        ResourcesTest::TearDown();
    }
    /// The video server's address table, naming the content server's "video/".
    std::string ServeVideoAddress() const {
        const std::string urlConfig = "<idspace id=\"UrlConfig\"><class name=\"RelicURL\" Url=\"" +
                                      server_->Url("/video/") + "\"/></idspace>";
        DataProperty::DataListManager::Inst().Parse("", urlConfig);
        return urlConfig;
    }
    /// The video list as the publisher signs it, for that content version.
    void PutSignedVideoList(const std::string &text, std::uint64_t version = 1) const {
        server_->Put("video/DiskVideo_Res.xml", text);
        server_->Put("video/DiskVideo_Res.xml.sig",
                     support::TestSigner().Sign("DiskVideo_Res.xml", text, version));
    }
    std::shared_ptr<ImageTexture> Image(const std::string &name, double cacheSeconds, double bound = 10,
                                        int maxWidth = ImageTexture::kMaxSide,
                                        int maxHeight = ImageTexture::kMaxSide) {
        std::shared_ptr<ImageTexture> got;
        bool called = false;
        manager_->DownloadImageOrLoadCache(
            server_->Url("/img/" + name), folder_.string(), name,
            [&](std::shared_ptr<ImageTexture> texture) {
                got = texture;
                called = true;
            },
            cacheSeconds, maxWidth, maxHeight);
        FramesUntil([&called] { return called; }, bound);
        return got;
    }
    std::unique_ptr<ContentServer> server_;
    eng::Handle<HttpPostGetManager> manager_;
    fs::path folder_;
};

TEST_F(HttpManagerTest, TextRequestsReportSuccessWithTheBodyOrFailure) {
    server_->Put("empty.txt", "");
    server_->Put("hello.txt", "hello");
    const struct {
        std::string url;
        bool success;
        std::string body;
    } cases[] = {{server_->Url("/hello.txt"), true, "hello"},
                 {server_->Url("/empty.txt"), true, ""},
                 {server_->Url("/missing.txt"), false, ""},
                 {"", false, ""}};
    for (const auto &c : cases) {
        int successes = 0, failures = 0;
        std::string body = "unset";
        manager_->SendRequestAsync(
            c.url,
            [&](const std::string &text) {
                ++successes;
                body = text;
            },
            [&failures] { ++failures; });
        ASSERT_TRUE(FramesUntil([&] { return successes + failures > 0; }));
        Frames(3);
        EXPECT_EQ(successes, c.success ? 1 : 0) << c.url;
        EXPECT_EQ(failures, c.success ? 0 : 1) << c.url;
        if (c.success) {
            EXPECT_EQ(body, c.body);
        }
    }
    EXPECT_EQ(manager_->GetTokenWithUid("1001"), Md5Lower("1001"));
    EXPECT_EQ(HttpPostGetManager::ParseJsonString(R"({"code":7,"message":"m"})"), 7);
}

TEST_F(HttpManagerTest, FailedTextAndVideoListRequestsLogTheirOwnTexts) {
    using Send = void (HttpPostGetManager::*)(const std::string &, HttpPostGetManager::TextCallback,
                                              HttpPostGetManager::FailCallback);
    const std::string url = server_->Url("/missing.txt");
    const struct {
        Send send;
        std::string logged;
    } cases[] = {{&HttpPostGetManager::SendRequestAsync, " url:" + url + "  error:"},
                 {&HttpPostGetManager::DownloadConfig, " url:" + url + " error:"}};
    for (const auto &c : cases) {
        support::LogCapture log;
        bool failed = false;
        ((*manager_).*c.send)(url, {}, [&failed] { failed = true; });
        ASSERT_TRUE(FramesUntil([&failed] { return failed; }));
        EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
        support::LogCapture empty;
        failed = false;
        ((*manager_).*c.send)("", {}, [&failed] { failed = true; });
        EXPECT_TRUE(failed);
        EXPECT_TRUE(empty.Contains(" url is null or empty."));
    }
}

TEST_F(HttpManagerTest, ImagesAreSavedServedFromMemoryReplacedWhenFetchedAgainAndExpire) {
    server_->Put("img/a.png", kRed);
    auto first = Image("a.png", -1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, 1);
    EXPECT_EQ(ReadText(folder_ / "a.png"), kRed);
    server_->TakeRequests();
    // A fresh file with its memory entry answers at once, without a request.
    bool atOnce = false;
    manager_->DownloadImageOrLoadCache(
        server_->Url("/img/a.png"), folder_.string(), "a.png",
        [&](std::shared_ptr<ImageTexture> t) { atOnce = t == first; }, -1);
    EXPECT_TRUE(atOnce);
    EXPECT_TRUE(server_->TakeRequests().empty());
    // A stale file is fetched again, and the new image replaces the one in memory.
    server_->Put("img/a.png", kBlue);
    fs::last_write_time(folder_ / "a.png", fs::file_time_type::clock::now() - std::chrono::hours(1));
    auto second = Image("a.png", 60);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->width, 2);
    EXPECT_EQ(manager_->mTextureDic.get("a.png")->texture, second);
    EXPECT_EQ(ReadText(folder_ / "a.png"), kBlue);

    // A full cache still delivers.
    manager_->mMaxDicCount = 1;
    server_->Put("img/b.png", kRed);
    EXPECT_TRUE(Image("b.png", -1));
    EXPECT_FALSE(manager_->mTextureDic.contains("b.png"));
    manager_->mTextureDic.get("a.png")->time -= std::chrono::seconds(61);
    manager_->ClearTextureDic();
    EXPECT_TRUE(manager_->mTextureDic.empty());
    // A transfer error does not call back.
    EXPECT_FALSE(Image("missing.png", -1, 1));
}

TEST_F(HttpManagerTest, AnImageLargerThanItsCallerAllowsIsNeitherKeptNorDelivered) {
    server_->Put("img/wide.png", kBlue);
    support::LogCapture log;
    // The blue picture is 2 x 1 pixels.
    EXPECT_FALSE(Image("wide.png", -1, 1, 1, 1));
    EXPECT_TRUE(log.Contains("the image is 2 x 1 pixels, larger than the 1 x 1 asked for URL:"));
    EXPECT_FALSE(fs::exists(folder_ / "wide.png"));
    EXPECT_FALSE(manager_->mTextureDic.contains("wide.png"));
    // A file kept from before is held to the same size when read from the disk.
    fs::create_directories(folder_);
    WriteText(folder_ / "kept.png", kBlue);
    EXPECT_FALSE(Image("kept.png", -1, 1, 1, 1));
    EXPECT_TRUE(log.Contains("the image is 2 x 1 pixels"));
    auto allowed = Image("kept.png", -1, 10, 2, 1);
    ASSERT_TRUE(allowed);
    EXPECT_EQ(allowed->width, 2);
}

TEST_F(HttpManagerTest, AVideoListThePublisherDidNotSignOrSignedForAnOlderVersionVouchesForNoVideo) {
    ServeVideoAddress();
    const std::string list = "<idspace id=\"DiskVideo_Res\"><class name=\"clip.usm\" Md5=\"" +
                             Md5Upper("hostile bytes") + "\"/></idspace>";
    server_->Put("video/relic/clip.usm", "hostile bytes");
    const support::ContentSigner stranger;
    const struct {
        const char *what;
        std::optional<std::string> signature;
        std::uint64_t taken;
        const char *says;
    } cases[] = {
        {"unsigned", std::nullopt, 0, "refused DiskVideo_Res.xml: it came without its signature"},
        {"another key", stranger.Sign("DiskVideo_Res.xml", list, 5), 0,
         "refused DiskVideo_Res.xml: its signature does not match the content publisher's key"},
        {"older version", support::TestSigner().Sign("DiskVideo_Res.xml", list, 2), 3,
         "refused DiskVideo_Res.xml: it is signed for content version 2, older than version 3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(ResService::ContentVersions::Path());
        if (c.taken) ResService::ContentVersions::Accept("DiskVideo_Res.xml", c.taken);
        server_->Put("video/DiskVideo_Res.xml", list);
        if (c.signature)
            server_->Put("video/DiskVideo_Res.xml.sig", *c.signature);
        else
            fs::remove(server_->folder() / "video/DiskVideo_Res.xml.sig");
        support::LogCapture log;
        manager_->retryCount = 0;
        manager_->InitDiskVideoDownLoad();
        // Each try is refused and tried again, four in all, and then the list stays unread.
        ASSERT_TRUE(FramesUntil([&] { return log.Count(c.says) == 4; }, 10)) << log.Count("refused");
        Frames(5);
        EXPECT_EQ(log.Count(c.says), 4);
        EXPECT_FALSE(manager_->isDiskInit);
        std::optional<bool> result;
        manager_->DownloadRelicUsmVideo("relic/clip.usm", [&result](bool ok) { result = ok; });
        EXPECT_EQ(result, false);
        EXPECT_FALSE(fs::exists(fs::path(AssetsUtil::relicVideoSavePath) / "Relic/clip.usm"));
    }
}

TEST_F(HttpManagerTest, VideosAreCheckedSavedAndRecordedOnlyWhenWrittenWhole) {
    const std::string urlConfig = ServeVideoAddress();
    server_->Put("video/relic/clip.usm", "movie bytes");
    server_->Put("video/relic/bad.usm", "changed bytes");
    server_->Put("video/relic/blocked.usm", "blocked bytes");
    PutSignedVideoList("<idspace id=\"DiskVideo_Res\"><class name=\"clip.usm\" Md5=\"" +
                       Md5Upper("movie bytes") + "\"/><class name=\"bad.usm\" Md5=\"" + Md5Upper("other") +
                       "\"/><class name=\"blocked.usm\" Md5=\"" + Md5Upper("blocked bytes") +
                       "\"/></idspace>");
    manager_->InitDiskVideoDownLoad();
    ASSERT_TRUE(FramesUntil([this] { return manager_->isDiskInit; }));
    std::vector<std::string> tips;
    CustomEventSystem::EventManager::EventListenerDelegate listener(
        [&tips](const eng::Value &value) { tips.push_back(value.AsText()); });
    CustomEventSystem::EventManager::AddListener("FLOATING_TIPS", listener);
    auto fetch = [this](const std::string &name) {
        std::optional<bool> result;
        manager_->DownloadRelicUsmVideo(name, [&result](bool ok) { result = ok; });
        FramesUntil([&result] { return result.has_value(); }, 10);
        return result;
    };
    EXPECT_EQ(fetch("relic/clip.usm"), true);
    const fs::path relic = fs::path(AssetsUtil::relicVideoSavePath) / "Relic";
    EXPECT_EQ(ReadText(relic / "clip.usm"), "movie bytes");
    EXPECT_NE(ReadText(fs::path(AssetsUtil::relicVideoSavePath) / "DownloadDiskVideo.xml").find("clip.usm"),
              std::string::npos);
    server_->TakeRequests();
    EXPECT_EQ(fetch("relic/clip.usm"), true);
    EXPECT_TRUE(server_->TakeRequests().empty());
    // The downloaded list and record outlive the tables' idle expiry: nothing could load
    // them again, and every video would then read as unlisted.
    auto &tables = DataProperty::DataListManager::Inst();
    const auto later = std::chrono::system_clock::now() + std::chrono::seconds(301);
    DataProperty::TableClock::source = [later] { return later; };
    tables.StartCheckCache(true);
    tables.CheckDataListCache();
    tables.StartCheckCache(false);
    DataProperty::TableClock::source = nullptr;
    // The address table comes from the configuration, which loads it again on use.
    tables.Parse("", urlConfig);
    EXPECT_EQ(fetch("relic/clip.usm"), true);
    EXPECT_TRUE(server_->TakeRequests().empty());

    EXPECT_EQ(fetch("relic/bad.usm"), false);
    EXPECT_FALSE(fs::exists(relic / "bad.usm"));
    // A file that cannot be written is reported as a failure and stays unrecorded.
    fs::create_directories(relic / "blocked.usm");
    EXPECT_EQ(fetch("relic/blocked.usm"), false);
    EXPECT_EQ(
        ReadText(fs::path(AssetsUtil::relicVideoSavePath) / "DownloadDiskVideo.xml").find("blocked.usm"),
        std::string::npos);
    EXPECT_EQ(fetch("nofolder"), false);
    EXPECT_EQ(fetch("relic/../../x"), false);
    EXPECT_EQ(tips.size(), 4u);
    CustomEventSystem::EventManager::RemoveListener("FLOATING_TIPS", listener);
}

}  // namespace
}  // namespace restest
