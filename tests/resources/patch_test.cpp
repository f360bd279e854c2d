// The native library patch: route decisions, download, unpacking, record and rollback.
#include "engine/device/desktop_device.h"
#include "resources/ports.h"
#include "resources/update/android_patch_handler.h"
#include "resources_fixture.h"

namespace restest {
namespace {

using ResService::AssetsUtil;
using Decision = AndroidPatchHandler::RouteDecision;

class DialogUi : public ResourcePorts::UiPort {
public:
    std::vector<std::function<void()>> buttons;
    void Wait(int, float) override {}
    void CloseWait() override {}
    void InitTMPDefaultAssets() override {}
    void SetTMPFallbackFont() override {}
    void OnOpenTipsWithSingleBtn(const std::string &, const std::string &,
                                 std::function<void()> action) override {
        buttons.push_back(std::move(action));
    }
};

class PatchTest : public ResourcesTest {
protected:
    void SetUp() override {
        ResourcesTest::SetUp();
        auto device = std::make_unique<eng::DesktopDevice>();
        device_ = device.get();
        device_->SetResult("engine.Application", "version", eng::Value("1.0.0"));
        device_->SetResult(AndroidPatchHandler::kLoaderClass, "GetAbi", eng::Value("arm64-v8a"));
        device_->SetResult("com.brenicgame.common.AndroidTools", "getPackageLastUpdateTime", eng::Value(123));
        eng::SetDevice(std::move(device));
        ui_ = std::make_shared<DialogUi>();
        ResourcePorts::Install(
            {.ui = ui_, .script = nullptr, .presentation = nullptr, .localization = nullptr});
        server_ = std::make_unique<ContentServer>(root_ / "server");
        ASSERT_TRUE(server_->ready());
    }
    void TearDown() override {
        ResourcePorts::Install({});
        eng::SetDevice(std::make_unique<eng::DesktopDevice>());
        ResourcesTest::TearDown();
    }
    static std::string Zip(const std::map<std::string, std::string> &entries) {
        eng::ZipWriter writer;
        for (auto &[name, bytes] : entries) writer.Add(name, bytes);
        auto bytes = writer.Finish();
        return std::string(bytes.begin(), bytes.end());
    }
    /// Publishes the two archives in folder "p" and returns the patch list.
    std::string Publish(const std::string &version, const std::string &data, const std::string &library) {
        const std::string libraryName =
            std::string("lib_arm64-v8a_") + AndroidPatchHandler::kMainLibrary + ".zip";
        server_->Put("p/asset_bin.zip", data);
        server_->Put("p/" + libraryName, library);
        nlohmann::ordered_json list = {{"asset_bin.zip", {{"md5", Md5Upper(data)}, {"size", data.size()}}},
                                       {libraryName, {{"md5", Md5Upper(library)}, {"size", library.size()}}}};
        if (!version.empty()) list["patch_version"] = version;
        return list.dump();
    }
    /// Runs the patch step until it completes or asks for the restart; true for a restart.
    bool Run(const std::string &list) {
        auto handler = eng::Object::Create("Patch")->AddComponent<AndroidPatchHandler>();
        handler->SetPatchDownloadUrl(server_->Url("/p/"), server_->Url("/p/"));
        bool completed = false;
        const std::size_t dialogs = ui_->buttons.size();
        handler->SetAndroidPatchConfig(
            list, [&completed] { completed = true; }, nullptr, nullptr);
        EXPECT_TRUE(FramesUntil([&] { return completed || ui_->buttons.size() > dialogs; }));
        eng::Object::DestroyImmediate(handler->object());
        return ui_->buttons.size() > dialogs;
    }
    fs::path Runtime(const std::string &version) const {
        return fs::path(AssetsUtil::androidPatchSavePath) / "runtime" / ("patch_" + version);
    }

    eng::DesktopDevice *device_ = nullptr;
    std::shared_ptr<DialogUi> ui_;
    std::unique_ptr<ContentServer> server_;
};

TEST_F(PatchTest, TheRouteDecidesByResetListWhiteListIgnoreListAndRange) {
    const struct {
        const char *route;
        const char *version;
        Decision decision;
    } cases[] = {
        {R"({"patch":"p","reset_patch_version":"","white_list":[],"ingore_apk_version":"","start_apk_version":"0.0.0","end_apk_version":"0.0.0"})",
         "1.0.0", Decision::NoPatch},
        {R"({"start_apk_version":"1.0","end_apk_version":"1.2.0"})", "1.0.5", Decision::FetchList},
        {R"({"start_apk_version":"1.0","end_apk_version":"1.2.0"})", "1.2.0.1", Decision::NoPatch},
        // A missing component counts lower than any present one.
        {R"({"start_apk_version":"1.2.0","end_apk_version":"1.3"})", "1.2", Decision::NoPatch},
        {R"({"start_apk_version":"1.0","end_apk_version":"1.2"})", "1.2.0", Decision::NoPatch},
        {R"({"start_apk_version":"1.2","end_apk_version":"1.2.0"})", "1.2", Decision::FetchList},
        {R"({"ingore_apk_version":"0.9|1.0.5","start_apk_version":"1.0","end_apk_version":"2.0"})", "1.0.5",
         Decision::NoPatch},
        {R"({"white_list":["dev-1"],"ingore_apk_version":"1.0.5","start_apk_version":"0.0","end_apk_version":"0.0"})",
         "1.0.5", Decision::FetchList},
        {R"({"reset_patch_version":"1.0.5","white_list":["dev-1"]})", "1.0.5", Decision::NoPatch},
    };
    for (auto [route, version, decision] : cases)
        EXPECT_EQ(AndroidPatchHandler::DecideRoute(route, version, "dev-1"), decision)
            << route << " " << version;
    eng::Preferences::Shared().SetString(AndroidPatchHandler::kPatchVersionKey, "3");
    EXPECT_EQ(AndroidPatchHandler::DecideRoute(R"({"reset_patch_version":"1.0.5"})", "1.0.5", "x"),
              Decision::Rollback);
}

TEST_F(PatchTest, APatchIsUnpackedRecordedAppliedOnceAndRolledBack) {
    const std::string data = Zip({{"data/level.bin", "L1"}}), library = Zip({{"lib/libclient.so", "code"}});
    ASSERT_TRUE(Run(Publish("5", data, library)));
    EXPECT_EQ(ReadText(Runtime("5") / "data/level.bin"), "L1");
    EXPECT_EQ(ReadText(Runtime("5") / "lib/libclient.so"), "code");
    auto &preferences = eng::Preferences::Shared();
    EXPECT_EQ(preferences.GetString(AndroidPatchHandler::kPatchVersionKey), "5");
    EXPECT_EQ(preferences.GetString(AndroidPatchHandler::kRuntimePathKey), Runtime("5").string());
    auto switches = device_->CallsOf(AndroidPatchHandler::kLoaderClass, "UsePatch");
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].args.at(0).AsText(), Runtime("5").string());
    EXPECT_FALSE(fs::exists(fs::path(AssetsUtil::androidPatchSavePath) / "download/asset_bin.zip"));
    auto record =
        nlohmann::ordered_json::parse(ReadText(AssetsUtil::androidPatchSavePath + "LocalAndroidPatch.txt"));
    EXPECT_EQ(record["asset_bin.zip"], Md5Upper(data));
    EXPECT_EQ(record["apk_version"], "1.0.0");
    EXPECT_EQ(record["apk_last_update"], "123");
    EXPECT_EQ(record["patch_version"], "5");
    ui_->buttons.back()();
    EXPECT_EQ(device_->CallsOf(AndroidPatchHandler::kLoaderClass, "Restart").size(), 1u);

    // The same list again: already applied, nothing fetched.
    server_->TakeRequests();
    EXPECT_FALSE(Run(Publish("5", data, library)));
    EXPECT_TRUE(server_->TakeRequests().empty());

    // A new version that changes one archive brings back the deleted other one too.
    const std::string data2 = Zip({{"data/level.bin", "L2"}});
    ASSERT_TRUE(Run(Publish("6", data2, library)));
    EXPECT_EQ(server_->TakeRequests().size(), 2u);
    EXPECT_EQ(ReadText(Runtime("6") / "data/level.bin"), "L2");
    EXPECT_EQ(ReadText(Runtime("6") / "lib/libclient.so"), "code");

    // The next start keeps only the applied folder; a rollback returns to the package.
    auto next = eng::Object::Create("Next")->AddComponent<AndroidPatchHandler>();
    EXPECT_FALSE(fs::exists(Runtime("5")));
    EXPECT_TRUE(fs::exists(Runtime("6")));
    const std::size_t dialogs = ui_->buttons.size();
    EXPECT_TRUE(next->RollbackToBaseVersion());
    EXPECT_EQ(device_->CallsOf(AndroidPatchHandler::kLoaderClass, "UsePatch").back().args.at(0).AsText(), "");
    EXPECT_EQ(preferences.GetString(AndroidPatchHandler::kPatchVersionKey), "");
    ASSERT_TRUE(FramesUntil([&] { return ui_->buttons.size() > dialogs; }));
}

TEST_F(PatchTest, AnArchiveThatNeverEndsFailsEachTryAtItsListedSizeAndEndsInTheDownloadError) {
    const std::string data = Zip({{"data/level.bin", "L1"}}), library = Zip({{"lib/libclient.so", "code"}});
    const std::string list = Publish("5", data, library);
    server_->Faults({{"/p/asset_bin.zip", "endless"}});
    auto handler = eng::Object::Create("Patch")->AddComponent<AndroidPatchHandler>();
    handler->SetPatchDownloadUrl(server_->Url("/p/"), server_->Url("/p/"));
    handler->maxRetryCount = 1;
    support::LogCapture log;
    std::vector<std::string> errors;
    handler->SetAndroidPatchConfig(list, nullptr, nullptr,
                                   [&errors](const std::string &key) { errors.push_back(key); });
    ASSERT_TRUE(FramesUntil([&errors] { return !errors.empty(); }));
    EXPECT_EQ(errors, std::vector<std::string>{"DownloadAndrordPatchFileError"});
    // The first pass and two retry passes, each stopped at the listed size.
    EXPECT_EQ(log.Count("longer than the bound of " + std::to_string(data.size()) + " bytes"), 3);
    EXPECT_LT(support::PeakResidentKiB(), 300 * 1024);
    EXPECT_TRUE(device_->CallsOf(AndroidPatchHandler::kLoaderClass, "UsePatch").empty());
    EXPECT_FALSE(fs::exists(Runtime("5")));
}

TEST_F(PatchTest, AFailedSwitchOrRollbackLetsTheStartGoOn) {
    device_->SetResult(AndroidPatchHandler::kLoaderClass, "UsePatch", eng::Value("no space"));
    const std::string data = Zip({{"a", "1"}}), library = Zip({{"b", "2"}});
    support::LogCapture log;
    EXPECT_FALSE(Run(Publish("5", data, library)));
    EXPECT_TRUE(log.Contains("[AndroidPatchDownloader.CheckLocalPatch]: use patch failed. path:" +
                             Runtime("5").string() + ", error:no space"));
    EXPECT_EQ(eng::Preferences::Shared().GetString(AndroidPatchHandler::kPatchVersionKey), "");
    auto handler = eng::Object::Create("Patch")->AddComponent<AndroidPatchHandler>();
    bool completed = false;
    handler->onTaskCompleted = [&completed] { completed = true; };
    EXPECT_FALSE(handler->RollbackToBaseVersion());
    EXPECT_TRUE(log.Contains(
        "[AndroidPatchDownloader.RollbackToBaseVersion]: rollback to base version failed., error:no space"));
    EXPECT_TRUE(completed);
}

TEST_F(PatchTest, HostileArchivesAndVersionsWriteNothingOutsideThePatchFolder) {
    const std::string library = Zip({{"lib/libclient.so", "code"}});
    EXPECT_FALSE(Run(Publish("7", Zip({{"ok.txt", "ok"}, {"../../../escaped.txt", "bad"}}), library)));
    EXPECT_FALSE(fs::exists(Runtime("7")));
    for (auto &entry : fs::recursive_directory_iterator(root_))
        EXPECT_EQ(entry.path().filename().string().find("escaped"), std::string::npos) << entry.path();
    EXPECT_EQ(eng::Preferences::Shared().GetString(AndroidPatchHandler::kPatchVersionKey), "");

    fs::create_directories(root_ / "victim");
    WriteText(root_ / "victim/keep.txt", "keep");
    EXPECT_FALSE(Run(Publish("../../../victim", Zip({{"a", "1"}}), library)));
    EXPECT_EQ(ReadText(root_ / "victim/keep.txt"), "keep");
    EXPECT_TRUE(device_->CallsOf(AndroidPatchHandler::kLoaderClass, "UsePatch").empty());
}

}  // namespace
}  // namespace restest
