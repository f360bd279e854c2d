// The start-up, in-game and on-demand downloads over real HTTP.
#include "core/events/event_manager.h"
#include "engine/device/desktop_device.h"
#include "resources/ports.h"
#include "resources/update/download_common.h"
#include "resources/update/res_service_custom_handler.h"
#include "resources/update/res_service_handler.h"
#include "resources/update/res_service_in_game_handler.h"
#include "resources_fixture.h"

namespace restest {
namespace {

using ResService::AssetsUtil;
using ResService::ResServiceCustomHandler;
using ResService::ResServiceHandler;
using ResService::ResServiceInGameHandler;
using ResService::ResXmlParserUtil;

// Each test publishes files on a local HTTP server, hands the list text straight to the parser,
// and then runs a download handler by pumping frames until a flag or an error appears. The server
// logs the requested paths and TakeRequests drains that log, so an assertion sees just the
// requests made since the last drain. Results are checked in three places: the request log, the
// files on disk and the saved Local*.xml lists.
class DownloadsTest : public ResourcesTest {
protected:
    void SetUp() override {
        ResourcesTest::SetUp();
        server_ = std::make_unique<ContentServer>(root_ / "server");
        ASSERT_TRUE(server_->ready());
        // The backup addresses lead to the same server under another folder.
        AssetsUtil::InitRouteText("{\"rgx_log\":\"\",\"resAddr\":\"" + server_->Url("/main/") +
                                  "\",\"resAddr2\":\"" + server_->Url("/backup/") + "\",\"resPkgAddr\":\"" +
                                  server_->Url("/pkg/") + "\"}");
        // These versions match the folders the tests publish into, Assets_7 and ResPkg_3. If one
        // changes without the other, the requests go to a folder that holds nothing.
        CFG::updateVersion = "7";
        CFG::updatePkgVersion = "3";
    }

    /// Publishes files under a root's version folder and returns the list text.
    std::string Publish(const std::string &root, const std::vector<Row> &rows, const std::string &version) {
        // The root and the name are joined without a separator, so the root must end in a slash.
        // The list is built from the same rows, so a test that wants a digest mismatch has to
        // serve other bytes afterwards or set a fault.
        for (const Row &row : rows) server_->Put(root + row.name, row.bytes);
        return ListText(rows, version);
    }

    // A run that neither finished nor reported leaves finished false and errors empty, which is
    // how a timeout differs from a failure the handler announced.
    struct Outcome {
        bool finished = false;
        std::vector<std::string> errors;
        std::int64_t lastLoaded = 0, lastTotal = 0;
    };
    /// One start-up: diff, then the start-up download until it finishes or reports.
    Outcome StartUp(const std::string &resXml, const std::string &pkgXml = "") {
        // This is a non-fatal check because the method returns a value, and the ASSERT macros of
        // GoogleTest work only in functions returning void.
        EXPECT_TRUE(ResXmlParserUtil::ParseMultiXml("", resXml, pkgXml));
        Outcome outcome;
        // With nothing due no handler is created, so the run counts as finished, makes no request
        // and leaves both progress numbers at 0.
        if (ResXmlParserUtil::waitList->empty()) {
            outcome.finished = true;
            return outcome;
        }
        auto handler = eng::Object::Create("Handler")->AddComponent<ResServiceHandler>();
        handler->SetCurResVersion("7", "3");
        // The callbacks write into the local outcome by reference, so the handler must not outlive
        // this call.
        handler->InitHandler([&outcome] { outcome.finished = true; },
                             [&outcome](std::int64_t loaded, std::int64_t total) {
                                 outcome.lastLoaded = loaded;
                                 outcome.lastTotal = total;
                             },
                             [&outcome](const std::string &key) { outcome.errors.push_back(key); });
        // The first error ends the wait as well as success does, so a failing test need not run
        // into the limit of 60.
        EXPECT_TRUE(FramesUntil([&outcome] { return outcome.finished || !outcome.errors.empty(); }, 60));
        // Destroying the handler at once, before the return, keeps its callbacks from reaching an
        // outcome that no longer exists.
        eng::Object::DestroyImmediate(handler->object());
        return outcome;
    }

    std::unique_ptr<ContentServer> server_;
};

TEST_F(DownloadsTest, StartUpFetchesDueFilesOnceAndAChangedDigestFetchesOneFile) {
    // The third value of a row is its delay. Left out, the file is due at start-up; 2 leaves it to
    // the in-game download and 1 to the on-demand one. So later.ab must not appear among the
    // requests below.
    std::vector<Row> rows = {
        {"a.ab", std::string(3000, 'a')}, {"sub/b.ogg", "bbbb"}, {"later.ab", "later", 2}};
    std::string list = Publish("main/Assets_7/", rows, "7");
    std::string pkg = Publish("pkg/ResPkg_3/", {{"p.ab", "pppp"}}, "3");
    Outcome first = StartUp(list, pkg);
    ASSERT_TRUE(first.finished);
    // The order counts as well: main list files come in row order, followed by those of the
    // package list.
    EXPECT_EQ(
        server_->TakeRequests(),
        (std::vector<std::string>{"/main/Assets_7/a.ab", "/main/Assets_7/sub/b.ogg", "/pkg/ResPkg_3/p.ab"}));
    EXPECT_EQ(ReadText(Downloaded("sub/b.ogg")), "bbbb");
    // The total covers the due files of both lists: 3000 for a.ab, 4 for sub/b.ogg and 4 for p.ab
    // make 3008. The 5 bytes of later.ab are not part of it.
    EXPECT_EQ(first.lastLoaded, 3008);
    EXPECT_EQ(first.lastTotal, 3008);
    const std::string local = ReadText(AssetsUtil::persistPath + "LocalRes.xml");
    for (const char *name : {"a.ab", "sub/b.ogg", "p.ab"})
        EXPECT_NE(local.find(name), std::string::npos) << name;

    // This imitates a new process: memory is cleared while the data folder stays. The route lives
    // in that memory, so it has to be given again before the next start.
    ResetStatics();
    AssetsUtil::InitRouteText("{\"rgx_log\":\"\",\"resAddr\":\"" + server_->Url("/main/") +
                              "\",\"resPkgAddr\":\"" + server_->Url("/pkg/") + "\"}");
    EXPECT_TRUE(StartUp(list, pkg).finished);
    // The saved list already names the three files with matching digests, so the diff leaves
    // nothing to wait for.
    EXPECT_TRUE(server_->TakeRequests().empty());

    ResetStatics();
    AssetsUtil::InitRouteText("{\"rgx_log\":\"\",\"resAddr\":\"" + server_->Url("/main/") +
                              "\",\"resPkgAddr\":\"" + server_->Url("/pkg/") + "\"}");
    // The list version stays 7 and the other rows keep their bytes, so the new digest of sub/b.ogg
    // is the sole reason for a download.
    rows[1].bytes = "changed";
    list = Publish("main/Assets_7/", rows, "7");
    EXPECT_TRUE(StartUp(list, pkg).finished);
    EXPECT_EQ(server_->TakeRequests(), std::vector<std::string>{"/main/Assets_7/sub/b.ogg"});
    EXPECT_EQ(ReadText(Downloaded("sub/b.ogg")), "changed");
}

TEST_F(DownloadsTest, AWrongDigestIsRetriedOnTheBackupAndEndsInGetFileErrorUnrecorded) {
    const std::string list = Publish("main/Assets_7/", {{"good.ab", "good"}, {"bad.ab", "bad"}}, "7");
    // The backup holds different bytes from those the list was made for, so its copy fails the
    // digest check too and no address can satisfy the row.
    server_->Put("backup/Assets_7/bad.ab", "still wrong");
    server_->Faults({{"/main/Assets_7/bad.ab", "corrupt"}});
    Outcome outcome = StartUp(list);
    EXPECT_FALSE(outcome.finished);
    EXPECT_EQ(outcome.errors, std::vector<std::string>{"GetFileError"});
    auto requests = server_->TakeRequests();
    int primary = 0, backup = 0;
    // Each comparison adds 0 or 1, and requests for good.ab fall into neither count.
    for (auto &path : requests) {
        primary += path == "/main/Assets_7/bad.ab";
        backup += path == "/backup/Assets_7/bad.ab";
    }
    // Seven tries in all: three on the primary address, then four on the backup. A change in the
    // number of passes or in the switch between addresses shows up here.
    EXPECT_EQ(primary, 3);
    EXPECT_EQ(backup, 4);
    // Bytes that fail the check must not stay under the final name, where they could pass for a
    // finished file.
    EXPECT_FALSE(fs::exists(Downloaded("bad.ab")));
    // The list is saved even though the run ended in an error, so the good file need not be
    // fetched again at the next start.
    const std::string local = ReadText(AssetsUtil::persistPath + "LocalRes.xml");
    EXPECT_NE(local.find("good.ab"), std::string::npos);
    EXPECT_EQ(local.find("bad.ab"), std::string::npos);
}

TEST_F(DownloadsTest, ACutOrMissingTransferIsRetriedAndRetryStartsOverFromThePrimary) {
    const std::string list = Publish("main/Assets_7/", {{"cut.ab", std::string(200000, 'c')}}, "7");
    // The primary cuts the transfer and the backup folder has no cut.ab at all, so both addresses
    // fail and the handler ends in an error.
    server_->Faults({{"/main/Assets_7/cut.ab", "cut"}});
    ASSERT_TRUE(ResXmlParserUtil::ParseMultiXml("", list, ""));
    // The test drives the handler itself instead of using StartUp, which destroys it after the
    // first error and would leave nothing to retry.
    auto handler = eng::Object::Create("Handler")->AddComponent<ResServiceHandler>();
    handler->SetCurResVersion("7", "3");
    bool finished = false;
    std::vector<std::string> errors;
    handler->InitHandler([&finished] { finished = true; }, nullptr,
                         [&errors](const std::string &key) { errors.push_back(key); });
    ASSERT_TRUE(FramesUntil([&errors] { return !errors.empty(); }, 60));
    EXPECT_FALSE(fs::exists(Downloaded("cut.ab")));
    // This drops the failed attempts from the log, so that the check after the retry sees the new
    // requests alone.
    server_->TakeRequests();
    server_->Faults({});
    handler->RetryTask();
    ASSERT_TRUE(FramesUntil([&finished] { return finished; }));
    // One request to the primary shows that RetryTask starts over from the first address. Had it
    // gone on from the backup, the path would begin with /backup/.
    EXPECT_EQ(server_->TakeRequests(), std::vector<std::string>{"/main/Assets_7/cut.ab"});
    EXPECT_EQ(ReadText(Downloaded("cut.ab")).size(), 200000u);
}

TEST_F(DownloadsTest, AStalledTransferTimesOutAndIsRetried) {
    // The limit is shared by all handlers in the process, so it is saved here and put back at the
    // end. The checks in between are non-fatal, so a failed one still reaches that last line.
    const float saved = ResService::stallSeconds;
    ResService::stallSeconds = 0.3f;
    const std::string list = Publish("main/Assets_7/", {{"slow.ab", "slow bytes"}}, "7");
    server_->Put("backup/Assets_7/slow.ab", "slow bytes");
    server_->Faults({{"/main/Assets_7/slow.ab", "stall"}});
    support::LogCapture log;
    Outcome outcome = StartUp(list);
    EXPECT_TRUE(outcome.finished);
    // Each stalled try on the primary is aborted after 0.3 seconds and logs one line. After three
    // of them the backup delivers the file.
    EXPECT_EQ(log.Count("Error:aborted"), 3);
    EXPECT_EQ(ReadText(Downloaded("slow.ab")), "slow bytes");
    ResService::stallSeconds = saved;
}

TEST_F(DownloadsTest, TooLittleSpaceReportsAndARetryChecksAgainAndStarts) {
    auto device = std::make_unique<eng::DesktopDevice>();
    device->SetResult("com.brenicgame.common.DeviceInfo", "GetFreeDiskSpace", eng::Value(0));
    // Ownership moves to the engine in the next line. The raw pointer allows the reported space to
    // be changed later and is valid only while this device stays installed.
    auto *raw = device.get();
    eng::SetDevice(std::move(device));
    const std::string list = Publish("main/Assets_7/", {{"big.ab", std::string(2 * 1048576, 'b')}}, "7");
    ASSERT_TRUE(ResXmlParserUtil::ParseMultiXml("", list, ""));
    auto handler = eng::Object::Create("Handler")->AddComponent<ResServiceHandler>();
    handler->SetCurResVersion("7", "3");
    bool finished = false;
    std::vector<std::string> errors;
    handler->InitHandler([&finished] { finished = true; }, nullptr,
                         [&errors](const std::string &key) { errors.push_back(key); });
    // No frame has run yet, so the capacity check happens inside InitHandler and reports before
    // any transfer starts.
    EXPECT_EQ(errors, std::vector<std::string>{"CapacityNotEnough"});
    EXPECT_FALSE(handler->IsActive());
    handler->RetryTask();
    // The space is still 0, so the retry repeats the check and reports a second time instead of
    // starting.
    EXPECT_EQ(errors.size(), 2u);
    // The free space is counted in units of 1048576 bytes, so 100 is ample for a file of two such
    // units.
    raw->SetResult("com.brenicgame.common.DeviceInfo", "GetFreeDiskSpace", eng::Value(100));
    handler->RetryTask();
    EXPECT_TRUE(FramesUntil([&finished] { return finished; }));
    eng::SetDevice(std::make_unique<eng::DesktopDevice>());
}

TEST_F(DownloadsTest, AProcessKilledMidDownloadLeavesOnlyWholeFilesListedAndTheNextStartFinishes) {
    std::vector<Row> rows;
    // Sizes run from 1000 to 1021 and letters from a to v, so no two files share a digest and a
    // mix-up of contents would be noticed.
    for (int i = 0; i < 22; ++i)
        rows.push_back({"f" + std::to_string(i) + ".ab", std::string(1000 + i, char('a' + i))});
    const std::string list = Publish("main/Assets_7/", rows, "7");
    // The last file never arrives, which holds the handler at a known point: 21 files received and
    // one outstanding.
    server_->Faults({{"/main/Assets_7/f21.ab", "stall"}});
    ASSERT_TRUE(ResXmlParserUtil::ParseMultiXml("", list, ""));
    auto handler = eng::Object::Create("Handler")->AddComponent<ResServiceHandler>();
    handler->SetCurResVersion("7", "3");
    handler->InitHandler(nullptr, nullptr, nullptr);
    ASSERT_TRUE(FramesUntil([] { return fs::exists(Downloaded("f20.ab")); }));
    // The stalled request has reached the server, so no late line of it falls among the
    // next start's requests.
    ASSERT_TRUE(FramesUntil([this] { return server_->Asked("/main/Assets_7/f21.ab"); }));
    // Further frames give the handler the chance to write the list again. The count checked below
    // shows that it does not while the last file hangs.
    Frames(50);
    // What a kill leaves now: the list saved when 20 files were left names the first two,
    // and every listed file is whole and matches its digest.
    auto listed = ResXmlParserUtil::ParseXml(ReadText(AssetsUtil::persistPath + "LocalRes.xml"));
    EXPECT_EQ(listed.size(), 2u);
    listed.forEach([](const ResService::ResABData &entry) {
        EXPECT_EQ(Md5Upper(ReadText(Downloaded(entry.key))), entry.hash) << entry.key;
    });
    EXPECT_FALSE(fs::exists(Downloaded("f21.ab")));
    // The process dies without its quit-time save.
    AssetsUtil::IsCleanCacheFilesOnQuit = true;
    eng::Object::DestroyImmediate(handler->object());
    Frames(1);
    ResetStatics();
    AssetsUtil::InitRouteText("{\"rgx_log\":\"\",\"resAddr\":\"" + server_->Url("/main/") + "\"}");
    server_->Faults({});
    server_->TakeRequests();
    EXPECT_TRUE(StartUp(list).finished);
    // The next start fetches what the saved list does not name, once each, in order.
    std::vector<std::string> rest;
    // Although f2 to f20 are already on disk, the saved list does not name them, so they are
    // fetched again along with f21, 20 files in all.
    for (int i = 2; i < 22; ++i) rest.push_back("/main/Assets_7/f" + std::to_string(i) + ".ab");
    auto requests = server_->TakeRequests();
    // Without this guard, stepping back 20 places from the end of a shorter vector would be
    // undefined. Only the tail is compared, so earlier entries in the log do no harm.
    ASSERT_GE(requests.size(), rest.size());
    EXPECT_EQ(std::vector<std::string>(requests.end() - std::ptrdiff_t(rest.size()), requests.end()), rest);
    EXPECT_EQ(ResXmlParserUtil::ParseXml(ReadText(AssetsUtil::persistPath + "LocalRes.xml")).size(), 22u);
}

TEST_F(DownloadsTest, InGameDownloadRecordsFilesAnnouncesItsStatesAndMarksTheEnd) {
    const std::string list = Publish("main/Assets_7/", {{"i1.ab", "one", 2}, {"i2.ab", "two", 2}}, "7");
    ASSERT_TRUE(ResXmlParserUtil::ParseMultiXml("", list, ""));
    std::vector<std::int64_t> states;
    // The delegate is a named variable because the same one must be passed to RemoveListener. It
    // refers to the local states vector, so it has to be removed before the test ends.
    CustomEventSystem::EventManager::EventListenerDelegate listener(
        [&states](const eng::Value &value) { states.push_back(value.AsInt()); });
    CustomEventSystem::EventManager::AddListener(ResServiceInGameHandler::kStateEvent, listener);
    auto handler = ResServiceInGameHandler::Inst();
    ASSERT_TRUE(handler);
    // Both files have delay 2 and three bytes each, which gives 6.
    EXPECT_EQ(handler->GetTotalSize(), 6);
    bool sawCurrent = false;
    handler->SetUpdateCallback([&sawCurrent, &handler](std::int64_t, std::int64_t, std::int32_t) {
        // The flag latches, since the callback may run many times. It needs one moment when i1.ab
        // is the current file and has already left the waiting table, so that neither query
        // reports it as still waiting.
        sawCurrent = sawCurrent || (handler->IsCurGetRes("i1.ab") &&
                                    !ResXmlParserUtil::inGameWaitResDict->contains("i1.ab") &&
                                    !ResManager::IsInGameResWaitList("i1.ab"));
    });
    EXPECT_TRUE(ResXmlParserUtil::inGameWaitResDict->contains("i1.ab"));
    handler->StartTask();
    // State 4 is the announcement of the end, and state 2 is expected as the first one.
    ASSERT_TRUE(FramesUntil([&states] { return !states.empty() && states.back() == 4; }));
    EXPECT_TRUE(sawCurrent);
    EXPECT_EQ(states.front(), 2);
    // The end is marked twice, in memory for this run and in the preferences for later ones.
    EXPECT_TRUE(AssetsUtil::IsInGameResFinish());
    EXPECT_EQ(eng::Preferences::Shared().GetInt("InGameResFinish"), 1);
    const std::string local = ReadText(AssetsUtil::persistPath + "LocalInGameRes.xml");
    EXPECT_NE(local.find("i2.ab"), std::string::npos);
    EXPECT_TRUE(ResXmlParserUtil::IsLocalBundle("i1.ab"));
    CustomEventSystem::EventManager::RemoveListener(ResServiceInGameHandler::kStateEvent, listener);
}

TEST_F(DownloadsTest, InGameListSavedByTheScriptsMidDownloadStillRecordsTheRest) {
    const std::string list = Publish("main/Assets_7/", {{"s1.ab", "one", 2}, {"s2.ab", "two", 2}}, "7");
    ASSERT_TRUE(ResXmlParserUtil::ParseMultiXml("", list, ""));
    auto handler = ResServiceInGameHandler::Inst();
    handler->StartTask();
    ASSERT_TRUE(FramesUntil([] { return ResXmlParserUtil::IsLocalBundle("s1.ab"); }));
    // The test depends on stopping between the two files. If both were in already, the save below
    // would prove nothing about the rest.
    ASSERT_FALSE(ResXmlParserUtil::IsLocalBundle("s2.ab"));
    // The scripts save the list and drop the handler's table while s2.ab is still due.
    handler->OnDestroy();
    EXPECT_NE(ReadText(AssetsUtil::persistPath + "LocalInGameRes.xml").find("s1.ab"), std::string::npos);
    ASSERT_TRUE(FramesUntil([&handler] { return !handler->IsActive(); }));
    EXPECT_TRUE(ResXmlParserUtil::IsLocalBundle("s2.ab"));
    EXPECT_NE(ReadText(AssetsUtil::persistPath + "LocalInGameRes.xml").find("s2.ab"), std::string::npos);
}

TEST_F(DownloadsTest, InGameStartedTwiceRunsOneLoopAndFinishesOnlyWhenEveryFileIsIn) {
    const float saved = ResService::stallSeconds;
    ResService::stallSeconds = 0.3f;
    const std::string list = Publish("main/Assets_7/", {{"slow.ab", "slow", 2}, {"fast.ab", "fast", 2}}, "7");
    server_->Put("backup/Assets_7/slow.ab", "slow");
    server_->Faults({{"/main/Assets_7/slow.ab", "stall"}});
    ASSERT_TRUE(ResXmlParserUtil::ParseMultiXml("", list, ""));
    // One entry is added for each announcement of the end, telling whether slow.ab was recorded at
    // that moment.
    std::vector<bool> slowInAtFinish;
    CustomEventSystem::EventManager::EventListenerDelegate listener([&](const eng::Value &value) {
        if (value.AsInt() == 4) slowInAtFinish.push_back(ResXmlParserUtil::IsLocalBundle("slow.ab"));
    });
    CustomEventSystem::EventManager::AddListener(ResServiceInGameHandler::kStateEvent, listener);
    auto handler = ResServiceInGameHandler::Inst();
    handler->StartTask();
    handler->StartTask();
    ASSERT_TRUE(FramesUntil([&] { return !slowInAtFinish.empty(); }, 60));
    // Both StartTask calls lead to an announcement, and both come after slow.ab is in. A second
    // loop that ended early, while slow.ab was stalled, would add a false.
    EXPECT_EQ(slowInAtFinish, (std::vector<bool>{true, true}));
    EXPECT_EQ(ReadText(Downloaded("slow.ab")), "slow");
    CustomEventSystem::EventManager::RemoveListener(ResServiceInGameHandler::kStateEvent, listener);
    ResService::stallSeconds = saved;
}

// Keeps the text of each tip window and never calls the two callbacks it is given, so a paused
// handler stays paused as if nobody had pressed a button.
class RecordingScript : public ResourcePorts::ScriptPort {
public:
    std::vector<std::string> tips;
    void ShowTipsWindow(const std::string &tip, const std::string &, const std::string &,
                        std::function<void()>, std::function<void()>) override {
        tips.push_back(tip);
    }
};

TEST_F(DownloadsTest, AWrongInGameFileIsRetriedThenPausesWithoutMarkingTheEnd) {
    auto script = std::make_shared<RecordingScript>();
    ResourcePorts::Install(
        {.ui = nullptr, .script = script, .presentation = nullptr, .localization = nullptr});
    const std::string list = Publish("main/Assets_7/", {{"ok.ab", "ok", 2}, {"wrong.ab", "wrong", 2}}, "7");
    // The primary sends damaged bytes and the backup answers 404, so wrong.ab fails on both
    // addresses while ok.ab goes through.
    server_->Faults({{"/main/Assets_7/wrong.ab", "corrupt"}, {"/backup/Assets_7/wrong.ab", "404"}});
    ASSERT_TRUE(ResXmlParserUtil::ParseMultiXml("", list, ""));
    auto handler = ResServiceInGameHandler::Inst();
    handler->StartTask();
    ASSERT_TRUE(FramesUntil([&script] { return !script->tips.empty(); }, 60));
    EXPECT_EQ(script->tips, std::vector<std::string>{"GetFileError"});
    EXPECT_TRUE(handler->ChickIsPause());
    // A pause is not an end: neither the flag in memory nor the stored preference may be set while
    // a file is missing.
    EXPECT_FALSE(AssetsUtil::isFinishInGameResState);
    EXPECT_EQ(eng::Preferences::Shared().GetInt("InGameResFinish"), 0);
    EXPECT_TRUE(ResXmlParserUtil::IsLocalBundle("ok.ab"));
    EXPECT_FALSE(ResXmlParserUtil::IsLocalBundle("wrong.ab"));
    ResourcePorts::Install({});
}

TEST_F(DownloadsTest, SpaceIsCheckedWithTotalsAbove2GiB) {
    auto device = std::make_unique<eng::DesktopDevice>();
    device->SetResult("com.brenicgame.common.DeviceInfo", "GetFreeDiskSpace", eng::Value(2000));
    eng::SetDevice(std::move(device));
    // The need equals the free space exactly, and that still counts as enough.
    EXPECT_TRUE(ResService::CheckCapacityEnough(2000LL * 1048576));
    // About 2861 units are needed and 2000 are free. Cut down to 32 bits, the number would turn
    // negative and seem to fit.
    EXPECT_FALSE(ResService::CheckCapacityEnough(3000000000LL));
    EXPECT_TRUE(ResService::CheckCapacityEnough(1048575));
    eng::SetDevice(std::make_unique<eng::DesktopDevice>());
}

TEST_F(DownloadsTest, OnDemandFetchesEachBundleOnceAndCallsBackEveryRequest) {
    // The list holds the file name derived from the bundle path, while AddTask takes the path
    // itself, so the test needs both forms.
    const std::string lazyName = AssetsUtil::GetBundleFileName("lazy/a.ab");
    const std::string list = Publish("main/Assets_7/", {{lazyName, "lazy", 1}}, "7");
    ASSERT_TRUE(ResXmlParserUtil::ParseMultiXml("", list, ""));
    auto handler = ResServiceCustomHandler::Inst();
    ASSERT_TRUE(handler);
    int first = 0, second = 0, unknown = 0;
    handler->AddTask("lazy/a.ab", [&first] { ++first; });
    handler->AddTask("lazy/a.ab", [&second] { ++second; });
    handler->AddTask("not/listed.ab", [&unknown] { ++unknown; });
    // A bundle the list does not name is called back inside AddTask, before any frame runs, so its
    // caller is not left waiting.
    EXPECT_EQ(unknown, 1);
    ASSERT_TRUE(FramesUntil([&] { return first == 1 && second == 1 && !handler->IsRunning(); }));
    EXPECT_EQ(server_->TakeRequests(), std::vector<std::string>{"/main/Assets_7/" + lazyName});
    EXPECT_TRUE(ResXmlParserUtil::IsLocalBundle(lazyName));
    EXPECT_NE(ReadText(AssetsUtil::persistPath + "LocalLazyRes.xml").find(lazyName), std::string::npos);
    // A few more frames would reveal a callback that is called a second time.
    Frames(5);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(DownloadsTest, OnDemandCallsBackAfterADigestMismatchWithoutRecording) {
    const std::string lazyName = AssetsUtil::GetBundleFileName("lazy/b.ab");
    const std::string list = Publish("main/Assets_7/", {{lazyName, "lazy", 1}}, "7");
    server_->Faults({{"/main/Assets_7/" + lazyName, "corrupt"}});
    ASSERT_TRUE(ResXmlParserUtil::ParseMultiXml("", list, ""));
    int called = 0;
    ResServiceCustomHandler::Inst()->AddTask("lazy/b.ab", [&called] { ++called; });
    // The callback comes even though the digest was wrong, so a caller cannot take it as proof
    // that the file is there. The checks below show that the file is neither recorded nor kept.
    ASSERT_TRUE(FramesUntil([&called] { return called == 1; }));
    EXPECT_FALSE(ResXmlParserUtil::IsLocalBundle(lazyName));
    EXPECT_FALSE(fs::exists(Downloaded(lazyName)));
}

TEST_F(DownloadsTest, OnDemandPausedAfterGetFileErrorResumesWhenTheFailedBundleIsAskedAgain) {
    const std::string lazyName = AssetsUtil::GetBundleFileName("lazy/c.ab");
    const std::string list = Publish("main/Assets_7/", {{lazyName, "lazy", 1}}, "7");
    server_->Faults({{"/main/Assets_7/" + lazyName, "404"}});
    ASSERT_TRUE(ResXmlParserUtil::ParseMultiXml("", list, ""));
    auto handler = ResServiceCustomHandler::Inst();
    int first = 0, second = 0;
    handler->AddTask("lazy/c.ab", [&first] { ++first; });
    ASSERT_TRUE(FramesUntil([&handler] { return handler->isPauseHandler; }, 60));
    // Unlike a digest mismatch, a file that cannot be fetched pauses the handler and holds the
    // callback back.
    EXPECT_EQ(first, 0);
    server_->Faults({});
    server_->TakeRequests();
    handler->AddTask("lazy/c.ab", [&second] { ++second; });
    // Asking again wakes the handler, and the callback of the first request has been kept, so one
    // download answers both.
    ASSERT_TRUE(FramesUntil([&] { return first == 1 && second == 1; }));
    EXPECT_EQ(server_->TakeRequests(), std::vector<std::string>{"/main/Assets_7/" + lazyName});
    EXPECT_TRUE(ResXmlParserUtil::IsLocalBundle(lazyName));
}

}  // namespace
}  // namespace restest
