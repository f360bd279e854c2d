// The start-up against a hostile content server on loopback: a version list of 2 GiB ends
// in the step's tries and its dialog, and a bundle sent at one byte a second ends in the
// update's failure dialog, not in a bar that never moves; the client stays small.
#include "core/events/event_const.h"
#include "engine/device/desktop_device.h"
#include "resources/http/download_limits.h"
#include "resources/resources_fixture.h"
#include "resources/update/content_signature.h"
#include "resources/update/game_entry_state.h"
#include "resources/update/res_service_handler.h"
#include "shell/launch/game_entry_logic.h"
#include "shell/launch/launch_panels.h"
#include "shell/launch/panel_launch_ui.h"
#include "shell_fixture.h"
#include "support/content_signing.h"

namespace shelltest {
namespace {

using CustomEventSystem::EventConst;
using GameEntry::GameEntryLogic;
using ResService::AssetsUtil;
using ResService::DownloadLimits;

// Set on the device under kSignKeySetting before SetUp has ChannelConfigSign compute the
// configuration's key, so that the key written and the start-up's check rest on one salt.
constexpr const char *kSalt = "abcdefghijklmnopqr";
/// The resident size that no hostile body may take the client past.
constexpr long kResidentBoundKiB = support::ResidentBoundKiB(300 * 1024);

// Only the version lists and the bundles come from the loopback server; the configuration, the
// routes and the package list are local files. A fault set on the server therefore hits exactly
// the step under test.
class StartUpBoundsTest : public LaunchTest {
protected:
    // The base SetUp comes first: it sets root_ and package_, which the lines below build paths
    // from, and it turns assetBundleMode off, which has to be on again afterwards for the update
    // steps to run.
    void SetUp() override {
        LaunchTest::SetUp();
        server_ = std::make_unique<restest::ContentServer>(root_ / "server");
        ASSERT_TRUE(server_->ready());
        auto device = std::make_unique<eng::DesktopDevice>();
        device->SetValue(AssetsUtil::kSignKeySetting, kSalt);
        device->SetValue(ResService::ContentSignature::kPublicKeySetting, support::TestSigner().publicKey());
        device->SetResult("engine.Application", "version", "1.0.0");
        // Small bounds, so that each try ends within a second or two.
        device->SetValue(DownloadLimits::kTextMaxBytesSetting, "65536");
        // Together the two settings describe a floor: a transfer below 100 bytes a second for 1
        // second is given up. The trickled bundle at one byte a second falls under it at once.
        device->SetValue(DownloadLimits::kLowSpeedBytesSetting, "100");
        device->SetValue(DownloadLimits::kLowSpeedSecondsSetting, "1");
        eng::SetDevice(std::move(device));
        CFG::assetBundleMode = true;
        // The channel configuration and the route come from the disk; the route sends the
        // lists and the files to the server, "/a/" first and "/b/" as the backup.
        fs::create_directories(root_ / "local");
        AssetsUtil::ChannelAddr1 = AssetsUtil::ChannelAddr2 =
            "file://" + (root_ / "local/config.txt").string();
        const std::string local = "file://" + (root_ / "local").string() + "/";
        WriteText(package_ / "resources/XML/Local/ClientAddress.xml",
                  "<idspace id=\"ClientAddress\">\n\t<class id=\"1\" name=\"routeAddress\" value=\"" + local +
                      "\"/>\n\t<class id=\"2\" name=\"routeAddress2\" value=\"" + local +
                      "\"/>\n</idspace>\n");
        // ClientAddress.xml was written after the scan in LaunchTest::SetUp, so the resources are
        // scanned again for the start-up to find it.
        eng::Resources::Rescan();
        const std::string unsigned_ = "{\"time\":\"1767225600\",\"key\":\"\"}";
        // The key is computed over the text with an empty key member and then put in that place.
        // The rest, the time included, has to be the same in both texts or the check fails.
        restest::WriteText(root_ / "local/config.txt", "{\"time\":\"1767225600\",\"key\":\"" +
                                                           AssetsUtil::ChannelConfigSign(unsigned_) + "\"}");
        Sign(root_ / "local/route.txt", "{\"resAddr\":\"" + server_->Url("/a/") + "\",\"resAddr2\":\"" +
                                            server_->Url("/b/") + "\",\"resPkgAddr\":\"" + local +
                                            "\",\"resPkgAddr2\":\"" + local + "\",\"serverListAddr\":\"" +
                                            local + "\",\"androidPathAddr\":\"" + local +
                                            "\",\"rgx_log\":\"0\"}");
        // The device reports version 1.0.0, which lies outside the range 0.0.0 to 0.0.0, so the
        // start goes on without fetching a patch list.
        Sign(
            root_ / "local/patch_route.txt",
            R"({"patch":"p","reset_patch_version":"","white_list":[],"ingore_apk_version":"","start_apk_version":"0.0.0","end_apk_version":"0.0.0"})");
        Sign(root_ / "local/Res_Pkg.xml", "");
        auto panelObject = CreateLaunchPanel(GameEntry::Panel_LaunchUI::kTemplate);
        panel_ = panelObject->GetComponent<GameEntry::Panel_LaunchUI>();
        auto main = eng::Object::Create("Main");
        logic_ = main->AddComponent<GameEntryLogic>();
        handler_ =
            eng::Object::Create("ResServiceHandler", main)->AddComponent<ResService::ResServiceHandler>();
    }
    // These addresses are static and the device is global, so both are put back here; otherwise
    // the next test would start with this one's routes, salt and download bounds.
    void TearDown() override {
        AssetsUtil::ChannelAddr1 = AssetsUtil::ChannelAddr2 = "";
        AssetsUtil::AndroidPatchUrl = AssetsUtil::AndroidPatchBackUpUrl = "";
        eng::SetDevice(std::make_unique<eng::DesktopDevice>());
        LaunchTest::TearDown();
    }
    static void Sign(const fs::path &file, const std::string &text) {
        support::TestSigner().WriteSigned(file, text);
    }
    /// Frames until the dialog shows, within a bound of wall-clock seconds: the server's
    /// replies come in real time.
    bool DialogWithin(double seconds) {
        // The fixture's own clock is manual and each frame has a fixed length, so a count of
        // frames says nothing about how long a reply takes. The steady clock measures real time
        // and does not jump when the system time is set.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!DialogShows() && std::chrono::steady_clock::now() < until) eng::FrameLoop::RunFrame();
        return DialogShows();
    }
    // Inst() is checked first because no dialog exists until a step has failed; a closed one
    // counts as not showing.
    bool DialogShows() const {
        auto tips = Panel_StartGameTips::Inst();
        return tips && tips->object()->activeSelf();
    }
    // Needs an existing dialog, as it follows Inst() unchecked: call it after DialogWithin has
    // returned true.
    std::string DialogText() const { return Panel_StartGameTips::Inst()->mLabels["Detail"]->text(); }

    std::unique_ptr<restest::ContentServer> server_;
    eng::Handle<GameEntry::Panel_LaunchUI> panel_;
    eng::Handle<GameEntryLogic> logic_;
    eng::Handle<ResService::ResServiceHandler> handler_;
};

// Each round breaks the list in another way at both addresses, and expects the same outcome as for
// a list that cannot be fetched: a limited number of tries, then the dialog.
TEST_F(StartUpBoundsTest, AHugeOrEndlessOrBombedVersionListEndsInTheStepsTriesAndItsDialog) {
    for (const char *fault : {"huge", "endless", "gzip-bomb"}) {
        SCOPED_TRACE(fault);
        // The lists are well formed and signed, so that the fault alone can make the step fail.
        for (const char *folder : {"a", "b"})
            Sign(server_->folder() / folder / "Res.xml", restest::ListText({}));
        // Both addresses get the fault; a backup that answered would let the step succeed and no
        // dialog would come.
        server_->Faults({{"/a/Res.xml", fault}, {"/b/Res.xml", fault}});
        support::LogCapture log;
        // A new logic object for each round starts with its own retry state, so the counts of one
        // round do not depend on the one before.
        auto logic = eng::Object::Create(std::string("Main ") + fault)->AddComponent<GameEntryLogic>();
        eng::Object::Create("ResServiceHandler", logic->object())
            ->AddComponent<ResService::ResServiceHandler>();
        logic->StartSystem(panel_);
        ASSERT_TRUE(DialogWithin(60));
        EXPECT_EQ(DialogText(), panel_->GetLaunchStr("GetResXMLError"));
        // Four tries on the primary, one on the backup, as for any failed fetch.
        const auto asked = server_->TakeRequests();
        EXPECT_EQ(std::count(asked.begin(), asked.end(), "/a/Res.xml"), 4);
        EXPECT_EQ(std::count(asked.begin(), asked.end(), "/b/Res.xml"), 1);
        // One error line for each request: 4 on the primary and 1 on the backup make 5.
        EXPECT_EQ(log.Count(" error:the "), 5) << testing::PrintToString(log.lines());
        // Closed before the next round, whose DialogWithin would otherwise see this dialog and
        // return at once.
        Panel_StartGameTips::Inst()->Close();
        eng::Object::DestroyImmediate(logic->object());
    }
    // Checked once after the three rounds, because a peak keeps the highest value that any of them
    // reached.
    EXPECT_LT(support::PeakResidentKiB(), kResidentBoundKiB);
}

// The lists arrive intact here and name slow.ab, so the start gets as far as the download, and it
// is the bundle's transfer that fails on both addresses.
TEST_F(StartUpBoundsTest, ABundleTrickledAtOneByteASecondEndsInTheUpdatesFailureDialog) {
    const std::string bundle = restest::BundleBytes({{"a.txt", std::string(3000, 'a')}});
    const std::string list = restest::ListText({{"slow.ab", bundle}});
    for (const char *folder : {"a", "b"}) {
        Sign(server_->folder() / folder / "Res.xml", list);
        server_->Put(std::string(folder) + "/Assets_7/slow.ab", bundle);
    }
    server_->Faults({{"/a/Assets_7/slow.ab", "trickle"}, {"/b/Assets_7/slow.ab", "trickle"}});
    // Lowers the handler's retries so that the failure dialog comes well within the 60 seconds
    // allowed below.
    handler_->maxRetry = 1;
    support::LogCapture log;
    logic_->StartSystem(panel_);
    ASSERT_TRUE(DialogWithin(60));
    EXPECT_EQ(DialogText(), panel_->GetLaunchStr("GetFileError"));
    EXPECT_EQ(log.Count("too slow"), 3) << testing::PrintToString(log.lines());
    // The part that did arrive must not be registered as a local bundle, or a later start could
    // take the broken file for a finished one.
    EXPECT_FALSE(ResService::ResXmlParserUtil::IsLocalBundle("slow.ab"));
}

}  // namespace
}  // namespace shelltest
