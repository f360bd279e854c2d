// The start-up: the steps' retry rule on their primary and backup addresses, the dialog
// after them, the texts that count as failed fetches, and the whole start from the first
// scene to the login scene against the sample's own server, also when it quits midway.
#include <gmock/gmock.h>

#include "core/events/event_const.h"
#include "engine/app/application.h"
#include "engine/device/desktop_device.h"
#include "resources/update/content_signature.h"
#include "resources/update/content_versions.h"
#include "resources/update/game_entry_state.h"
#include "resources/update/res_service_handler.h"
#include "sample_start_fixture.h"
#include "shell/frameworks/framework_manager.h"
#include "shell/launch/game_entry_logic.h"
#include "shell/launch/launch_panels.h"
#include "shell/launch/panel_launch_ui.h"
#include "shell/main_entry.h"
#include "shell/wiring.h"
#include "shell_fixture.h"
#include "support/content_signing.h"
#include "ui/ui.h"

namespace shelltest {
namespace {

using CustomEventSystem::EventConst;
using GameEntry::GameEntryLogic;
using ResService::AssetsUtil;

// Signs the channel configurations that Channel() builds. A test that installs its own device has
// to set it again, or the channel step would fail before the step it wants to reach.
constexpr const char *kSalt = "abcdefghijklmnopqr";

/// The start-up steps over local files: each step's text at a primary and a backup folder.
class EntryStepsTest : public LaunchTest {
protected:
    // Leaves folders "a" and "b" empty, so that every fetch fails until a test writes the files it
    // needs. The logic is created but not started, which lets a test arrange its files and log
    // capture first.
    void SetUp() override {
        LaunchTest::SetUp();
        auto device = std::make_unique<eng::DesktopDevice>();
        device->SetValue(AssetsUtil::kSignKeySetting, kSalt);
        device->SetValue(ResService::ContentSignature::kPublicKeySetting, support::TestSigner().publicKey());
        device->SetResult("engine.Application", "version", "1.0.0");
        eng::SetDevice(std::move(device));
        // Set after the base SetUp, which turns it off.
        CFG::assetBundleMode = true;
        for (const char *folder : {"a", "b"}) fs::create_directories(root_ / folder);
        AssetsUtil::ChannelAddr1 = File("a/config.txt");
        AssetsUtil::ChannelAddr2 = File("b/config.txt");
        WriteText(package_ / "resources/XML/Local/ClientAddress.xml",
                  "<idspace id=\"ClientAddress\">\n\t<class id=\"1\" name=\"routeAddress\" value=\"" +
                      Url("a") + "\"/>\n\t<class id=\"2\" name=\"routeAddress2\" value=\"" + Url("b") +
                      "\"/>\n</idspace>\n");
        // Makes the ClientAddress.xml just written visible; the scan in LaunchTest::SetUp ran
        // before it existed.
        eng::Resources::Rescan();
        // Listening starts before any test calls StartSystem, so that states_ holds the states
        // from the first step on. It is not cleared during a test, and so adds up over several
        // starts.
        states_ = Hear(EventConst::SET_GAME_ENTRY_STATE);
        auto panelObject = CreateLaunchPanel(GameEntry::Panel_LaunchUI::kTemplate);
        panel_ = panelObject->GetComponent<GameEntry::Panel_LaunchUI>();
        main_ = eng::Object::Create("Main");
        logic_ = main_->AddComponent<GameEntryLogic>();
        eng::Object::Create("ResServiceHandler", main_)->AddComponent<ResService::ResServiceHandler>();
    }
    void TearDown() override {
        AssetsUtil::ChannelAddr1 = AssetsUtil::ChannelAddr2 = "";
        // A route without a backup patch address keeps the one read before.
        AssetsUtil::AndroidPatchUrl = AssetsUtil::AndroidPatchBackUpUrl = "";
        // A plain device replaces the one with this fixture's salt, publisher's key and version,
        // as the device is global and would reach the next test.
        eng::SetDevice(std::make_unique<eng::DesktopDevice>());
        LaunchTest::TearDown();
    }
    /// The address of a file, and of a folder (ending in "/").
    std::string File(const std::string &relative) const { return "file://" + (root_ / relative).string(); }
    // The start-up appends file names straight to these addresses, as in Url("a") + "Res_Pkg.xml",
    // hence the closing slash.
    std::string Url(const std::string &folder) const { return File(folder) + "/"; }
    /// A signed channel configuration with its members.
    static std::string Channel(const std::string &members) {
        // The members follow the key directly, so a non-empty argument has to begin with a comma,
        // as in ,"1001":"0". The key is computed with its own value empty and then filled in,
        // leaving all other bytes as they were signed.
        const std::string unsigned_ = "{\"time\":\"1767225600\",\"key\":\"\"" + members + "}";
        const std::string key = AssetsUtil::ChannelConfigSign(unsigned_);
        return "{\"time\":\"1767225600\",\"key\":\"" + key + "\"" + members + "}";
    }
    /// A text as the content publisher serves it, with its signature beside it.
    static void WriteSigned(const fs::path &file, const std::string &text) {
        // Writes the text and a ".sig" file next to it. Calling it again replaces both, which the
        // tests use to override a file that ServeUpToThePackageList wrote.
        support::TestSigner().WriteSigned(file, text);
    }
    /// The route, the patch route and the package list in folder "a"; "b" is the backup.
    void ServeUpToThePackageList() {
        // The configuration is written without a ".sig" file, since its proof is the key inside
        // it; the texts below are signed by the publisher.
        WriteText(root_ / "a/config.txt", Channel(""));
        const std::string route = "{\"resAddr\":\"" + Url("a") + "\",\"resAddr2\":\"" + Url("b") +
                                  "\",\"resPkgAddr\":\"" + Url("a") + "\",\"resPkgAddr2\":\"" + Url("b") +
                                  "\",\"serverListAddr\":\"" + Url("a") + "\",\"androidPathAddr\":\"" +
                                  Url("a") + "\",\"rgx_log\":\"0\"}";
        // Res.xml is not among the files served here, so a start that gets past the package list
        // fails at the version list unless the test adds one.
        WriteSigned(root_ / "a/route.txt", route);
        WriteSigned(
            root_ / "a/patch_route.txt",
            R"({"patch":"p","reset_patch_version":"","white_list":[],"ingore_apk_version":"","start_apk_version":"0.0.0","end_apk_version":"0.0.0"})");
        WriteSigned(root_ / "a/Res_Pkg.xml", "");
    }
    // False both before the first dialog is created and after it was closed, which lets one test
    // wait for several dialogs in turn.
    bool DialogShows() const {
        auto tips = Panel_StartGameTips::Inst();
        return tips && tips->object()->activeSelf();
    }
    std::string DialogText() const { return Panel_StartGameTips::Inst()->mLabels["Detail"]->text(); }
    // Counts how often a state was raised since the fixture was set up, not whether it is the
    // current one.
    int States(GameEntry::GameEntryState state) const {
        return int(std::count_if(states_->begin(), states_->end(),
                                 [state](const eng::Value &v) { return v.AsInt() == int(state); }));
    }

    std::shared_ptr<std::vector<eng::Value>> states_;
    eng::Handle<GameEntry::Panel_LaunchUI> panel_;
    eng::Handle<eng::Object> main_;
    eng::Handle<GameEntryLogic> logic_;
};

// Neither folder holds a config.txt at first, so both addresses fail. The test then walks through
// two confirmations, one that fails again and one that finds the file.
TEST_F(EntryStepsTest, TheChannelStepTriesFourTimesOnEachAddressThenAsksAndRetriesOnTheBackup) {
    support::LogCapture log;
    logic_->StartSystem(panel_);
    ASSERT_TRUE(FramesUntil([&] { return DialogShows(); }));
    EXPECT_EQ(log.Count(" url:" + AssetsUtil::ChannelAddr1 + " error:"), 4);
    EXPECT_EQ(log.Count(" url:" + AssetsUtil::ChannelAddr2 + " error:"), 4);
    EXPECT_EQ(DialogText(), panel_->GetLaunchStr("GetChannelError"));
    // Confirming asks the backup once more and leaves the primary alone: its count goes from 4 to
    // 5 while the primary's stays at 4.
    Panel_StartGameTips::Inst()->tipsConfirmBtn->onClick.Invoke();
    // The dialog has to be gone before the next wait; otherwise that wait would end at once on the
    // old dialog and the counts after it would prove nothing.
    EXPECT_FALSE(DialogShows());
    ASSERT_TRUE(FramesUntil([&] { return DialogShows(); }));
    EXPECT_EQ(log.Count(" url:" + AssetsUtil::ChannelAddr1 + " error:"), 4);
    EXPECT_EQ(log.Count(" url:" + AssetsUtil::ChannelAddr2 + " error:"), 5);
    // Once the backup answers, the retry goes on to the route.
    ServeUpToThePackageList();
    // The file that ServeUpToThePackageList wrote to folder "a" does not help here, as the retry
    // after the dialog goes to the backup.
    WriteText(root_ / "b/config.txt", Channel(""));
    Panel_StartGameTips::Inst()->tipsConfirmBtn->onClick.Invoke();
    ASSERT_TRUE(FramesUntil([&] { return States(GameEntry::GameEntryState::GAME_START_STEP_1) > 0; }));
    // The next step starts with its own tries on the primary address: the count and the switch to
    // the backup that the channel step left behind have been reset.
    EXPECT_EQ(logic_->retryCount, 0);
    EXPECT_FALSE(logic_->isUseAddr2);
}

TEST_F(EntryStepsTest, ALaterStepTriesFourTimesOnItsAddressAndOnceOnTheBackup) {
    support::LogCapture log;
    ServeUpToThePackageList();
    // Removed from the primary, and folder "b" has no copy, so both addresses fail at this one
    // step while those before it succeed at the first try.
    fs::remove(root_ / "a/Res_Pkg.xml");
    logic_->StartSystem(panel_);
    ASSERT_TRUE(FramesUntil([&] { return DialogShows(); }));
    EXPECT_EQ(log.Count(" url:" + Url("a") + "Res_Pkg.xml error:"), 4);
    EXPECT_EQ(log.Count(" url:" + Url("b") + "Res_Pkg.xml error:"), 1);
    EXPECT_EQ(DialogText(), panel_->GetLaunchStr("GetResXMLError"));
    // Every try raised the step's state, after the patch route's one.
    EXPECT_EQ(States(GameEntry::GameEntryState::CHECK_ANDROID_PATCH), 1);
    // Four tries on the primary and one on the backup make five; the patch step before it
    // succeeded at once and raised its state a single time.
    EXPECT_EQ(States(GameEntry::GameEntryState::GAME_START_STEP_1), 5);
}

TEST_F(EntryStepsTest, AChangedChannelMemberOpensTheValidityDialogAtOnce) {
    // The proof reads the scrambled text as UTF-8 and so cannot see every one-byte change;
    // a member whose value grows moves every byte after it.
    std::string text = Channel(",\"1001\":\"0\"");
    // The 10 characters of "1001":"0" become the 11 of "1001":"12", while the key remains the one
    // computed for the value 0.
    text.replace(text.find("\"1001\":\"0\""), 10, "\"1001\":\"12\"");
    WriteText(root_ / "a/config.txt", text);
    logic_->StartSystem(panel_);
    ASSERT_TRUE(FramesUntil([&] { return DialogShows(); }));
    EXPECT_EQ(DialogText(), panel_->GetLaunchStr("ChannelCfgValidError"));
    // A configuration that arrives but fails its check is not fetched again: the dialog opens with
    // no retry counted, unlike the four tries for a missing file.
    EXPECT_EQ(logic_->retryCount, 0);
    // An upper-case key fails the check as well.
    text = Channel("");
    // The 7 skips "key":" with its quotes and colon, so the loop begins at the key's first
    // character and ends at its closing quote. Digits stay as they are.
    for (std::size_t at = text.find("\"key\":\"") + 7; text[at] != '"'; ++at)
        text[at] = char(std::toupper(text[at]));
    EXPECT_FALSE(GameEntryLogic::CheckContentValid(text));
    // The counterpart: an untouched text with the same member passes, so the refusals above come
    // from the changes and not from the member.
    EXPECT_TRUE(GameEntryLogic::CheckContentValid(Channel(",\"1001\":\"0\"")));
}

TEST_F(EntryStepsTest, TextsThatAreNotWhatTheStepExpectsCountAsFailedFetches) {
    // A patch route under which this version fetches the patch list of folder "p".
    const std::string patchedRoute =
        R"({"patch":"p","reset_patch_version":"","white_list":[],"ingore_apk_version":"","start_apk_version":"1.0.0","end_apk_version":"1.0.0"})";
    // Error pages sent in place of a file, a wrong JSON type and texts cut off in the middle. The
    // dialog column is the key of the launch text expected, and patched chooses the route that
    // leads to the patch list.
    const struct {
        const char *file, *text, *dialog;
        bool patched;
    } cases[] = {
        {"route.txt", "[\"not\", \"an object\"]", "GetRouteError", false},
        {"Res.xml", "<html>503 Service Unavailable</html>", "GetResXMLError", false},
        {"Res.xml", "<idspace id=\"Res\" Version=\"7\">\n<class name=\"a.ab\" size=\"1\" md5=\"A",
         "GetResXMLError", false},
        {"patch_route.txt", "<html>502 Bad Gateway</html>", "DownloadAndroidPatchRouteError", false},
        {"p/AndroidPatch.txt", "<html>502 Bad Gateway</html>", "DownloadAndroidPatchCfgError", true},
        {"p/AndroidPatch.txt", "{\"patch_version\":\"2\",\"asset_bin.zip\":{\"md5\":\"A",
         "DownloadAndroidPatchCfgError", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Rewritten for each case, which puts back whatever the case before replaced and removed
        // in folder "a".
        ServeUpToThePackageList();
        if (c.patched) {
            WriteSigned(root_ / "a/patch_route.txt", patchedRoute);
            WriteSigned(root_ / "b/patch_route.txt", patchedRoute);
        }
        // Signed properly and placed at both addresses, so that the content is what fails the
        // step, and the backup cannot rescue it.
        WriteSigned(root_ / "a" / c.file, c.text);
        WriteSigned(root_ / "b" / c.file, c.text);
        auto logic = eng::Object::Create(std::string("Main ") + c.file)->AddComponent<GameEntryLogic>();
        logic->StartSystem(panel_);
        ASSERT_TRUE(FramesUntil([&] { return DialogShows(); })) << c.file;
        EXPECT_EQ(DialogText(), panel_->GetLaunchStr(c.dialog)) << c.file;
        // An open dialog would satisfy the next case's wait before its start had done anything.
        Panel_StartGameTips::Inst()->Close();
        eng::Object::DestroyImmediate(logic->object());
        // Some of these files, such as Res.xml, are not rewritten by ServeUpToThePackageList, so
        // they are removed here to keep one case's text out of the next.
        for (const char *folder : {"a", "b"}) fs::remove(root_ / folder / c.file);
    }
}

// Runs each of 6 files through 7 forgeries, 42 starts in all. In each start the other files are
// good, so the refusal has to come from the file under test and has to name it in the log.
TEST_F(EntryStepsTest, AStartUpTextWithoutItsPublishersSignatureIsRefusedNamingTheFile) {
    // The range includes the device's version 1.0.0, so that the start also asks for
    // p/AndroidPatch.txt, which is one of the files to forge.
    const std::string patchedRoute =
        R"({"patch":"p","reset_patch_version":"","white_list":[],"ingore_apk_version":"","start_apk_version":"1.0.0","end_apk_version":"1.0.0"})";
    const std::string emptyList = "<idspace id=\"Res\" Version=\"7\">\n</idspace>\n";
    const std::string serverList = "<idspace id=\"ServerList_Remote\">\n</idspace>\n";
    // A second signer whose key differs from the TestSigner key that the device was given.
    const support::ContentSigner stranger;
    enum class Forgery {
        Unsigned,
        OtherKey,
        ChangedAfterSigning,
        OtherFilesSignature,
        WithoutVersion,
        ClaimsAnotherVersion,
        OlderThanTaken
    };
    // The dialog column names the text that an ordinary failed fetch of that file would show. The
    // test expects it not to appear, since a refused signature has a message of its own.
    const struct {
        const char *file, *dialog;
        std::string text;
    } steps[] = {
        {"route.txt", "GetRouteError", ""},
        {"patch_route.txt", "DownloadAndroidPatchRouteError", patchedRoute},
        {"p/AndroidPatch.txt", "DownloadAndroidPatchCfgError", "{\"patch_version\":\"0\"}"},
        {"Res_Pkg.xml", "GetResXMLError", ""},
        {"Res.xml", "GetResXMLError", emptyList},
        {"ServerList.xml", "GetServerListError", serverList},
    };
    // The text expected in the log for each forgery. The entry for WithoutVersion is just the
    // beginning, because the full message contains the file's name and is put together further
    // down.
    const struct {
        Forgery forgery;
        const char *says;
    } forgeries[] = {
        {Forgery::Unsigned, "it came without its signature"},
        {Forgery::OtherKey, "its signature does not match the content publisher's key"},
        {Forgery::ChangedAfterSigning, "its signature does not match the content publisher's key"},
        {Forgery::OtherFilesSignature, "its signature does not match the content publisher's key"},
        {Forgery::WithoutVersion, "its signature (" /* name */},
        {Forgery::ClaimsAnotherVersion, "its signature does not match the content publisher's key"},
        {Forgery::OlderThanTaken,
         "it is signed for content version 1, older than version 2 that this client has already taken"},
    };
    for (const auto &step : steps) {
        // The record of versions taken is deleted for each round. Without that, version 2 noted
        // for route.txt in its last round would have the version 1 route refused in all later
        // ones, and they would stop before reaching their own file.
        for (const auto &[forgery, says] : forgeries) {
            SCOPED_TRACE(std::string(step.file) + ": " + says);
            support::LogCapture log;
            // What an earlier start took counts only where the case says so.
            fs::remove(ResService::ContentVersions::Path());
            // Good copies of all six files come first, so that the start gets as far as the one
            // that is forged next.
            ServeUpToThePackageList();
            WriteSigned(root_ / "a/patch_route.txt", patchedRoute);
            WriteSigned(root_ / "a/p/AndroidPatch.txt", "{\"patch_version\":\"0\"}");
            WriteSigned(root_ / "a/Res.xml", emptyList);
            WriteSigned(root_ / "a/ServerList.xml", serverList);
            // The backup gets the same forgery, so that the last try is refused for its signature
            // too and does not fail as a missing file.
            for (const char *folder : {"a", "b"}) {
                const fs::path file = root_ / folder / step.file;
                std::string text = step.text;
                // Begins with a valid pair of text and signature; each case below then spoils a
                // single thing about it.
                WriteSigned(file, text);
                switch (forgery) {
                    case Forgery::Unsigned:
                        fs::remove(file.string() + ".sig");
                        break;
                    case Forgery::OtherKey:
                        // Right file name and right bytes, so the key is the sole difference.
                        WriteText(file.string() + ".sig", stranger.Sign(file.filename().string(), text));
                        break;
                    case Forgery::ChangedAfterSigning:
                        // One added space is enough, as the signature beside it still belongs to
                        // the text without it.
                        WriteText(file, text + " ");
                        break;
                    case Forgery::OtherFilesSignature:
                        // The bytes and the key are right but the signature is made for another
                        // file name, which shows that a signature cannot be moved between files
                        // even when their texts are equal.
                        WriteText(file.string() + ".sig", support::TestSigner().Sign("ServerList.xml", text));
                        // For ServerList.xml itself the name above would be the correct one and
                        // the signature valid, so this file borrows the name of Res.xml.
                        if (step.file == std::string("ServerList.xml"))
                            WriteText(file.string() + ".sig", support::TestSigner().Sign("Res.xml", text));
                        break;
                    case Forgery::WithoutVersion:
                        // An older packer's signature: right key, right bytes, no version.
                        WriteText(file.string() + ".sig",
                                  support::TestSigner().SignWithoutVersion(file.filename().string(), text));
                        break;
                    case Forgery::ClaimsAnotherVersion: {
                        // Version 1's signature under a line that claims version 2.
                        std::string signature = support::TestSigner().Sign(file.filename().string(), text, 1);
                        // Four characters are swapped for four: dash, newline, digit and space. If
                        // the signature's layout changed and the pattern were not found, replace
                        // would throw and the test would fail instead of passing unnoticed.
                        signature.replace(signature.find("-\n1 "), 4, "-\n2 ");
                        WriteText(file.string() + ".sig", signature);
                        break;
                    }
                    // Nothing in the files is spoiled here. WriteSigned signed them for version 1,
                    // and the client's own record of version 2 is what makes them too old.
                    case Forgery::OlderThanTaken:
                        // A client that took version 2 of this file before: the publisher's own
                        // version 1, replayed, is refused.
                        ResService::ContentVersions::Accept(fs::path(step.file).filename().string(), 2);
                        break;
                }
            }
            // A new object for each round, so that no retry state carries over from the start
            // before.
            auto logic = eng::Object::Create("Main forged")->AddComponent<GameEntryLogic>();
            eng::Object::Create("ResServiceHandler", logic->object())
                ->AddComponent<ResService::ResServiceHandler>();
            logic->StartSystem(panel_);
            ASSERT_TRUE(FramesUntil([&] { return DialogShows(); }));
            // The player is told the content could not be verified, not to check the network.
            EXPECT_EQ(DialogText(), panel_->GetLaunchStr(GameEntryLogic::kContentUnverifiedKey));
            EXPECT_NE(DialogText(), panel_->GetLaunchStr(step.dialog));
            const std::string name = fs::path(step.file).filename().string();
            // For Res.xml this gives: its signature (Res.xml.sig) carries no content version.
            const std::string why = forgery == Forgery::WithoutVersion
                                        ? "its signature (" + name + ".sig) carries no content version"
                                        : std::string(says);
            // At least one line, because the number of tries differs between steps and is not what
            // this test is about.
            EXPECT_GE(log.Count("refused " + name + ": " + why), 1) << log.Count("refused ");
            // The states add up over all rounds, so a zero here also covers the earlier ones: no
            // start with a forged file went on to preloading.
            EXPECT_EQ(States(GameEntry::GameEntryState::PRELOAD_RES), 0);
            Panel_StartGameTips::Inst()->Close();
            eng::Object::DestroyImmediate(logic->object());
            // Removes the signatures and the patch folder as well, so that a round cannot find a
            // leftover from the one before; the empty folders are then made again.
            for (const char *folder : {"a", "b"}) fs::remove_all(root_ / folder);
            for (const char *folder : {"a", "b"}) fs::create_directories(root_ / folder);
        }
    }
}

// Replaces the fixture's device with one that has the salt but no publisher's key. The channel
// configuration still passes by its own key, and the route, the first file with a signature, is
// refused even though it is signed correctly.
TEST_F(EntryStepsTest, WithoutThePublishersKeyInTheSettingsNothingIsTrusted) {
    auto device = std::make_unique<eng::DesktopDevice>();
    device->SetValue(AssetsUtil::kSignKeySetting, kSalt);
    eng::SetDevice(std::move(device));
    support::LogCapture log;
    ServeUpToThePackageList();
    logic_->StartSystem(panel_);
    ASSERT_TRUE(FramesUntil([&] { return DialogShows(); }));
    EXPECT_EQ(DialogText(), panel_->GetLaunchStr(GameEntryLogic::kContentUnverifiedKey));
    EXPECT_GE(
        log.Count("refused route.txt: the settings name no content publisher's key (content.publicKey)"), 1);
    // The state of the step after the route is not raised, so the start really stopped there and
    // did not just log the refusal.
    EXPECT_EQ(States(GameEntry::GameEntryState::CHECK_ANDROID_PATCH), 0);
}

TEST_F(StartUpTest, AnEmptyDataFolderDownloadsAndReachesTheLoginScene) {
    // Created before the first frame runs, so that it covers the whole start; the last check then
    // expects it to be empty.
    ErrorLines errors;
    ASSERT_TRUE(FramesUntil(&StartUpTest::InLogin, 60));
    // The whole sequence is compared, so a step that is skipped, repeated or out of order fails
    // the test even if the login scene is reached.
    EXPECT_EQ(*states_, (std::vector<int>{1, 10, 101, 201, 201, 202, 203, 501}));
    // The lists' short versions are kept for the later screens too.
    EXPECT_THAT(UI::GetVersion(), testing::MatchesRegex("Ver:.* Res:[^ ]+ Pkg:[^ ]+")) << UI::GetVersion();
    EXPECT_TRUE(eng::SceneManager::GetSceneByName("Login"));
    EXPECT_FALSE(eng::Object::Find("Launcher"));
    // The SDK bridge and the resource manager outlive the first scene.
    EXPECT_TRUE(eng::Object::Find("BrenicSDKUtil"));
    EXPECT_TRUE(eng::Object::Find("ResManager"));
    // Compared with an empty list rather than by its size, so that a failure prints the error
    // lines themselves.
    EXPECT_EQ(errors.lines, std::vector<std::string>{});
}

class StartUpWithoutBundlesTest : public StartUpTest {
protected:
    // The one difference from StartUpTest; the scene, the server and the checks for the login
    // scene stay the same.
    bool WithoutBundles() const override { return true; }
};

TEST_F(StartUpWithoutBundlesTest, TheLaunchGoesStraightToTheTablesAndTheLoginScene) {
    ASSERT_TRUE(FramesUntil(&StartUpTest::InLogin, 60));
    // The panel is told to load at once, then waits: no start-up step, no download.
    EXPECT_EQ(*states_, (std::vector<int>{1, 501, 10}));
    // The server runs all the same, so an empty list proves that the launch sent it no request.
    EXPECT_EQ(server_->TakeRequests(), std::vector<std::string>{});
    EXPECT_TRUE(eng::SceneManager::GetSceneByName("Login"));
}

/// Quits after a number of frames: every point of the start-up ends cleanly.
class QuitDuringStartUp : public StartUpTest, public testing::WithParamInterface<int> {};

// Each value stops the start at another depth. After the shutdown the first scene's Launcher must
// be gone, whatever was under way at that moment.
TEST_P(QuitDuringStartUp, EndsCleanly) {
    // Stops early once the login scene is reached, so a large value quits from there if the start
    // needed fewer frames.
    for (int frame = 0; frame < GetParam() && !InLogin(); ++frame) eng::FrameLoop::RunFrame();
    eng::Application::Shutdown();
    EXPECT_FALSE(eng::Object::Find("Launcher"));
}

// The values lie closer together at the beginning and further apart later on. Each one runs as its
// own test with a fresh fixture, so one quit does not affect the next.
INSTANTIATE_TEST_SUITE_P(Frames, QuitDuringStartUp, testing::Values(1, 3, 8, 20, 60, 200));

}  // namespace
}  // namespace shelltest
