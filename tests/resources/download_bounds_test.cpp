// Hostile content servers: bodies that never end, that announce gigabytes, that come as a
// gzip bomb or at one byte a second. Each ends in the downloads' retries and their failure
// key, or in the text request's failure callback, with the client's memory small.
#include "engine/device/desktop_device.h"
#include "resources/http/download_limits.h"
#include "resources/http/http_post_get_manager.h"
#include "resources/update/res_service_handler.h"
#include "resources_fixture.h"

namespace restest {
namespace {

using ResService::AssetsUtil;
using ResService::DownloadLimits;
using ResService::ResServiceHandler;
using ResService::ResXmlParserUtil;

/// The resident size that no hostile body may take the client past.
constexpr long kResidentBoundKiB = support::ResidentBoundKiB(300 * 1024);

class DownloadBoundsTest : public ResourcesTest {
protected:
    void SetUp() override {
        ResourcesTest::SetUp();
        server_ = std::make_unique<ContentServer>(root_ / "server");
        ASSERT_TRUE(server_->ready());
        AssetsUtil::InitRouteText("{\"rgx_log\":\"\",\"resAddr\":\"" + server_->Url("/main/") +
                                  "\",\"resAddr2\":\"" + server_->Url("/backup/") + "\",\"resPkgAddr\":\"" +
                                  server_->Url("/pkg/") + "\"}");
        // Small bounds, so that each hostile case ends in a second or two.
        auto device = std::make_unique<eng::DesktopDevice>();
        device->SetValue(DownloadLimits::kTextMaxBytesSetting, "65536");
        device->SetValue(DownloadLimits::kLowSpeedBytesSetting, "100");
        device->SetValue(DownloadLimits::kLowSpeedSecondsSetting, "1");
        eng::SetDevice(std::move(device));
    }
    void TearDown() override {
        eng::SetDevice(std::make_unique<eng::DesktopDevice>());
        ResourcesTest::TearDown();
    }

    struct Outcome {
        bool finished = false;
        std::vector<std::string> errors;
        std::int64_t lastLoaded = 0;
    };
    /// The start-up download of one listed bundle, with one retry pass on the primary and
    /// one on the backup before it gives up.
    Outcome StartUp(const std::string &name, const std::string &bytes) {
        server_->Put("main/Assets_7/" + name, bytes);
        server_->Put("backup/Assets_7/" + name, bytes);
        EXPECT_TRUE(ResXmlParserUtil::ParseMultiXml("", ListText({{name, bytes}}, "7"), ""));
        auto handler = eng::Object::Create("Handler")->AddComponent<ResServiceHandler>();
        handler->SetCurResVersion("7", "3");
        handler->maxRetry = 1;
        Outcome outcome;
        handler->InitHandler([&outcome] { outcome.finished = true; },
                             [&outcome](std::int64_t loaded, std::int64_t) { outcome.lastLoaded = loaded; },
                             [&outcome](const std::string &key) { outcome.errors.push_back(key); });
        EXPECT_TRUE(FramesUntil([&outcome] { return outcome.finished || !outcome.errors.empty(); }, 60));
        eng::Object::DestroyImmediate(handler->object());
        return outcome;
    }

    std::unique_ptr<ContentServer> server_;
};

TEST_F(DownloadBoundsTest, AHostileBundleBodyFailsEveryTryAtItsListedSizeAndEndsInGetFileError) {
    const std::string bundle = BundleBytes({{"a.txt", std::string(3000, 'a')}});
    const struct {
        const char *fault, *why;
    } cases[] = {
        {"endless", "longer than the bound of "},
        {"huge", "announced 2147483648 bytes"},
        {"gzip-bomb", "content encoding \"gzip\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault);
        const std::string name = std::string(c.fault) + ".ab";
        server_->Faults({{"/main/Assets_7/" + name, c.fault}, {"/backup/Assets_7/" + name, c.fault}});
        support::LogCapture log;
        const Outcome outcome = StartUp(name, bundle);
        EXPECT_FALSE(outcome.finished);
        EXPECT_EQ(outcome.errors, std::vector<std::string>{"GetFileError"});
        EXPECT_LE(outcome.lastLoaded, std::int64_t(bundle.size()));
        // The first pass and two retry passes, the last two on the backup.
        const auto asked = server_->TakeRequests();
        EXPECT_EQ(std::count(asked.begin(), asked.end(), "/main/Assets_7/" + name), 1);
        EXPECT_EQ(std::count(asked.begin(), asked.end(), "/backup/Assets_7/" + name), 2);
        EXPECT_EQ(log.Count(c.why), 3) << testing::PrintToString(log.lines());
        EXPECT_FALSE(fs::exists(Downloaded(name)));
        EXPECT_FALSE(ResXmlParserUtil::IsLocalBundle(name));
        ResetStatics();
        AssetsUtil::InitRouteText("{\"rgx_log\":\"\",\"resAddr\":\"" + server_->Url("/main/") +
                                  "\",\"resAddr2\":\"" + server_->Url("/backup/") + "\"}");
    }
    EXPECT_LT(support::PeakResidentKiB(), kResidentBoundKiB);
}

TEST_F(DownloadBoundsTest, ABundleTrickledAtOneByteASecondEndsInGetFileErrorAfterTheLowSpeedWindow) {
    const std::string bundle = BundleBytes({{"a.txt", std::string(3000, 'a')}});
    server_->Faults({{"/main/Assets_7/slow.ab", "trickle"}, {"/backup/Assets_7/slow.ab", "trickle"}});
    support::LogCapture log;
    const auto started = std::chrono::steady_clock::now();
    const Outcome outcome = StartUp("slow.ab", bundle);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(outcome.errors, std::vector<std::string>{"GetFileError"});
    EXPECT_EQ(log.Count("too slow"), 3);
    // Three tries of a window of about a second each, far from the 30 s stall check.
    EXPECT_LT(seconds, 15);
    EXPECT_FALSE(fs::exists(Downloaded("slow.ab")));
}

TEST_F(DownloadBoundsTest, ABundleWithinItsBoundsStillArrives) {
    const std::string bundle = BundleBytes({{"a.txt", std::string(200000, 'a')}});
    const Outcome outcome = StartUp("fine.ab", bundle);
    EXPECT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.errors.empty());
    EXPECT_EQ(ReadText(Downloaded("fine.ab")), bundle);
}

TEST_F(DownloadBoundsTest, TheLoginChecksOfAHostileOrSilentListEndInTheirFailureCallback) {
    auto manager = HttpPostGetManager::Inst();
    ASSERT_TRUE(manager);
    manager->requestTimeOut = 2;
    server_->Put("res/Res.xml", ListText({}, "7"));
    const struct {
        const char *fault, *why;
    } cases[] = {
        {"huge", "announced 2147483648 bytes"},
        {"endless", "longer than the bound of 65536"},
        {"gzip-bomb", "content encoding \"gzip\""},
        {"stall", "too slow"},
        {"", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault);
        server_->Faults(*c.fault ? std::map<std::string, std::string>{{"/res/Res.xml", c.fault}}
                                 : std::map<std::string, std::string>{});
        support::LogCapture log;
        int successes = 0, failures = 0;
        manager->SendRequestAsync(
            server_->Url("/res/Res.xml"), [&successes](const std::string &) { ++successes; },
            [&failures] { ++failures; });
        ASSERT_TRUE(FramesUntil([&] { return successes + failures > 0; }, 20));
        if (!c.why) {
            EXPECT_EQ(successes, 1);
            continue;
        }
        EXPECT_EQ(failures, 1);
        EXPECT_TRUE(log.Contains(c.why)) << testing::PrintToString(log.lines());
    }
    EXPECT_LT(support::PeakResidentKiB(), kResidentBoundKiB);

    // With no lowest speed to fall under, the request's own time-out ends a silent server.
    auto device = std::make_unique<eng::DesktopDevice>();
    device->SetValue(DownloadLimits::kLowSpeedSecondsSetting, "60");
    eng::SetDevice(std::move(device));
    server_->Faults({{"/res/Res.xml", "stall"}});
    support::LogCapture log;
    bool failed = false;
    manager->SendRequestAsync(server_->Url("/res/Res.xml"), {}, [&failed] { failed = true; });
    ASSERT_TRUE(FramesUntil([&failed] { return failed; }, 20));
    EXPECT_TRUE(log.Contains("timed out")) << testing::PrintToString(log.lines());
}

TEST_F(DownloadBoundsTest, AnImagePastTheSettingsBoundIsNeitherSavedNorDelivered) {
    auto device = std::make_unique<eng::DesktopDevice>();
    device->SetValue(DownloadLimits::kImageMaxBytesSetting, "4096");
    eng::SetDevice(std::move(device));
    auto manager = HttpPostGetManager::Inst();
    ASSERT_TRUE(manager);
    server_->Put("img/big.png", std::string(5000, 'p'));
    support::LogCapture log;
    bool delivered = false;
    manager->DownloadImageOrLoadCache(
        server_->Url("/img/big.png"), (root_ / "images").string(), "big.png",
        [&delivered](std::shared_ptr<ImageTexture>) { delivered = true; }, -1);
    ASSERT_TRUE(FramesUntil([&log] { return log.Contains("HttpPostGetManager.DownloadImage"); }, 20));
    EXPECT_TRUE(log.Contains("announced 5000 bytes, more than the bound of 4096"))
        << testing::PrintToString(log.lines());
    EXPECT_FALSE(delivered);
    EXPECT_FALSE(fs::exists(root_ / "images/big.png"));
}

TEST_F(DownloadBoundsTest, UnreadableOrAbsentSettingsTakeTheDefaultBounds) {
    auto device = std::make_unique<eng::DesktopDevice>();
    device->SetValue(DownloadLimits::kTextMaxBytesSetting, "lots");
    device->SetValue(DownloadLimits::kLowSpeedBytesSetting, "-5");
    device->SetValue(DownloadLimits::kFileMaxBytesSetting, "1000");
    eng::SetDevice(std::move(device));
    const eng::HttpOptions text = DownloadLimits::Text(10);
    EXPECT_EQ(text.max_bytes, DownloadLimits::kTextMaxBytes);
    EXPECT_EQ(text.low_speed_bytes, DownloadLimits::kLowSpeedBytes);
    EXPECT_EQ(text.low_speed_seconds, DownloadLimits::kLowSpeedSeconds);
    EXPECT_EQ(text.timeout_seconds, 10);
    // A listed size bounds its file; without one the settings' file bound does.
    EXPECT_EQ(DownloadLimits::File(123).max_bytes, 123u);
    EXPECT_EQ(DownloadLimits::File(std::nullopt).max_bytes, 1000u);
    EXPECT_EQ(DownloadLimits::File(std::nullopt).timeout_seconds, DownloadLimits::kFileTimeoutSeconds);
    EXPECT_EQ(DownloadLimits::File(std::nullopt, 30).timeout_seconds, 30);
}

}  // namespace
}  // namespace restest
