// Battle videos: a recorded battle downloaded in gzip pieces, stored, read a slice per
// frame and replayed on the battle handlers through the local battle server; cut and
// mutated videos, stale requests and the summary the scripts read.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "battle/battle_ports.h"
#include "battle/video/battle_play_back_manager.h"
#include "battle/video/local_server.h"
#include "core/events/event_manager.h"
#include "core/settings/cfg.h"
#include "gameplay/video_fixture.h"
#include "net/net_fixture.h"
#include "protocol/dungeon_request.h"
#include "support/test_env.h"

using namespace battletest;
using Battle::BattlePlayBackManager;
using Battle::LocalServer;
using CustomEventSystem::EventManager;
using net_test::EventCounter;

namespace {

using videotest::VideoWriter;

Message::MsgCastSkillEnd SlimeHitsHeroTwo() { return videotest::OneHit(kSlime, kSlash, kHero2, 800, 0, 1); }

}  // namespace

class BattleVideoTest : public videotest::VideoTest {
protected:
    /// The sample battle as the server records it: entry, a round, the slime's action (with
    /// the call of one more slime right behind its cast, when asked) and the end.
    static VideoWriter RecordedBattle(bool callsASlime = false, bool skipped = false) {
        VideoWriter video;
        Message::MsgDungeonVideoInfo info;
        video.Add(12120, info);
        video.Add(12104, EnterMessage(SampleUnits()));
        Message::MsgRoundBegin round;
        round.Round(1);
        video.Add(12206, round);
        Message::MsgOperationBegin begin;
        begin.CurOperationInstanceId(kSlime);
        video.Add(12210, begin);
        video.Add(12200, SlimeHitsHeroTwo());
        if (callsASlime) video.Add(12134, CallSlime());
        if (skipped) {
            // The player skipped the rest: the slime falls at once and the end follows.
            Message::MsgSkipBattleUnitInfos hp;
            hp.UnitsHp().insert_or_assign(kSlime, 0);
            video.Add(12118, hp);
        }
        Message::MsgBattleStop stop;
        stop.Result(1);
        stop.DungeonId(2001);
        video.Add(12204, stop);
        return video;
    }
    /// Plays a downloaded video up to the first step after the start wait.
    void ReplayToItsFirstStep(const std::string &name, const VideoWriter &recorded) {
        Download(name, recorded);
        video->OnPlayBackVideo();
        Run(2);
        Equip();
        EventManager::Dispatch("PANEL_LOADING_FINISHED");
        Run(3);
        Ack();
    }
};

TEST_F(BattleVideoTest, AReplayShowsTheRecordedBattleWithoutAskingTheServer) {
    Download("arena#77.log", RecordedBattle());
    EXPECT_TRUE(video->CheckIsPlayBack("arena#77"));
    ASSERT_EQ(video->msgQueue.size(), 6u);

    EventCounter rounds("ON_CHANGE_ROUND");
    EventCounter ends("ON_ACTOR_ACTION_END");
    video->OnPlayBackVideo();
    EXPECT_TRUE(LocalServer::Inst().IsStart());
    EXPECT_TRUE(battle->IsVideo());
    Run(2);
    Equip();
    ASSERT_TRUE(Get(kHero2)) << "the recorded entry made the units";
    EventManager::Dispatch("PANEL_LOADING_FINISHED");
    Run(3);
    EXPECT_EQ(rounds.count(), 1) << "the start wait hands out the first message";
    Ack();
    // The monster's operation begin is answered natively in a replay: its cast follows.
    ASSERT_TRUE(battle->curUnitAction);
    EXPECT_EQ(battle->curUnitAction->actorId, kSlime);
    EXPECT_EQ(video->msgQueue.size(), 1u) << "only the battle's end is left";
    PlayCast(1);
    Run(15);
    EXPECT_EQ(Get(kHero2)->mInfo->hp, 0);
    EXPECT_EQ(Requested(kHero2), FsmStateType::DEAD);
    EXPECT_EQ(ends.count(), 1);
    Ack();
    EXPECT_TRUE(video->msgQueue.empty()) << "the battle's end was delivered";
    for (const auto &frame : Received(peer))
        EXPECT_NE(frame.id, 12109u) << "no action end reached the socket";

    // The exit leaves through the main scene and tells the server the replay stopped.
    EventCounter main("ENTER_MAIN_SCENE");
    Message::ReqExitDungeon exit;
    LocalServer::Inst().Send(Message::IdGenerator::Id<Message::ReqExitDungeon>::Value, exit);
    Run(2);
    EXPECT_EQ(main.count(), 1);
}

TEST_F(BattleVideoTest, AMonsterCalledInTheBattleIsCalledInItsReplay) {
    support::LogCapture log;
    EventCounter calls("ON_CALL_MONSTERS");
    ReplayToItsFirstStep("arena#76.log", RecordedBattle(true));
    // The call came with the cast it followed: the cast's end starts the call sequence.
    EXPECT_TRUE(battle->IsWaitCallMonster());
    EXPECT_EQ(video->msgQueue.size(), 1u) << "only the battle's end is left";
    PlayCast(1);
    Run(15);
    Ack();
    Run(60);
    EXPECT_TRUE(Get(kCalled)) << "the called slime stands in the replay";
    EXPECT_EQ(calls.count(), 1);
    EXPECT_EQ(video->msgQueue.size(), 1u) << "the next step waits for the call's end";
    Run(60);
    EXPECT_TRUE(video->msgQueue.empty()) << "the call's end answered the step";
    EXPECT_FALSE(log.Contains("未解析的协议ID"));
    EXPECT_FALSE(log.Contains("找不到"));
}

TEST_F(BattleVideoTest, ASkipSettlesTheLastHpAndEndsTheBattle) {
    Download("arena#78.log", RecordedBattle());
    video->OnPlayBackVideo();
    Run(2);
    Equip();
    EventCounter skipped("ON_SKIP_BATTLE_UNIT_INFOS");
    video->OnSkipDungeon();
    Run(2);
    EXPECT_EQ(Get(kHero2)->mInfo->hp, 0) << "the skip carried the cast's final hp";
    EXPECT_TRUE(video->msgQueue.empty());
    video->OnClientActionEnd();
    EXPECT_TRUE(video->msgClientQueue.empty()) << "nothing is left to deliver";
}

TEST_F(BattleVideoTest, ASkippedBattlesHpFellTheSlimeInItsReplayAndInItsSkip) {
    ReplayToItsFirstStep("arena#81.log", RecordedBattle(false, true));
    PlayCast(1);
    Run(15);
    ASSERT_EQ(video->msgQueue.size(), 2u) << "the skip's hp and the end are left";
    Ack();
    Run(2);
    EXPECT_TRUE(video->msgQueue.empty()) << "the hp went out with the end behind it";
    EXPECT_EQ(Get(kSlime)->mInfo->hp, 0);
    EXPECT_EQ(Requested(kSlime), FsmStateType::DEAD) << "the skipped slime falls in the replay";

    // Skipping the replay of a skipped battle settles the same hit points.
    Download("arena#80.log", RecordedBattle(false, true));
    video->OnPlayBackVideo();
    Run(2);
    Equip();
    video->OnSkipDungeon();
    Run(2);
    EXPECT_EQ(Get(kSlime)->mInfo->hp, 0) << "the recorded skip's hp is the last word";
    EXPECT_EQ(Get(kHero2)->mInfo->hp, 0) << "the cast's hp stays for the unit the skip left out";
}

TEST_F(BattleVideoTest, TheSummaryListsUnitsActionsAndTheResult) {
    Download("arena#79.log", RecordedBattle(true));
    video->ParsePlayBack();
    EXPECT_EQ(video->msgQueue.size(), 7u) << "the summary does not consume the video";
    EXPECT_EQ(video->dungeonId, 2001);
    EXPECT_TRUE(video->isWin);
    EXPECT_EQ(video->unitBattleInfoDic.size(), 7u);
    EXPECT_TRUE(video->unitBattleInfoDic.contains(kCalled)) << "a called monster is a unit of the battle";
    ASSERT_EQ(video->operationDataList.size(), 1u) << "the cast end merged into its operation";
    const auto &action = *video->operationDataList[0];
    EXPECT_EQ(action.instanceId, kSlime);
    EXPECT_EQ(action.skillId, kSlash);
    EXPECT_EQ(action.deadList, (std::vector<std::int32_t>{kHero2}));
    ASSERT_TRUE(video->operationDataDic.contains(1));
    EXPECT_EQ(video->operationDataDic.at(1).size(), 1u);
}

TEST_F(BattleVideoTest, CutAndMutatedVideosAreLoggedAndLeaveAWorkingClient) {
    VideoWriter whole = RecordedBattle();
    // Cut inside the last record: what came before stays queued.
    VideoWriter cut;
    cut.bytes.assign(whole.bytes.begin(), whole.bytes.end() - 3);
    support::LogCapture log;
    Download("cut#1.log", cut);
    EXPECT_TRUE(log.Contains("ReadVideoInfo Error: "));
    EXPECT_EQ(video->msgQueue.size(), 5u);

    // A mutated round record and an unknown id: logged, dropped, the replay waits.
    VideoWriter mutated;
    mutated.Add(12104, EnterMessage(SampleUnits()));
    mutated.Raw(12206, std::string("\x0A\xFF\xFF\xFF\xFF", 5));
    mutated.Raw(4242, "");
    Message::MsgRoundBegin round;
    round.Round(2);
    mutated.Add(12206, round);
    mutated.Raw(0, "");  // the end marker
    mutated.Raw(12206, "never read");
    Download("mutated#2.log", mutated);
    EXPECT_EQ(video->msgQueue.size(), 4u) << "the end marker stops the reading";
    video->OnPlayBackVideo();
    Run(2);
    EventCounter rounds("ON_CHANGE_ROUND");
    video->OnClientActionEnd();
    Run(2);
    video->OnClientActionEnd();
    Run(2);
    EXPECT_TRUE(log.Contains("未解析的协议ID：4242"));
    EXPECT_EQ(rounds.count(), 0);
    video->OnClientActionEnd();
    Run(2);
    EXPECT_EQ(rounds.count(), 1) << "the next good record still plays";
}

TEST_F(BattleVideoTest, DownloadsKeepTheirNamesAndStartEmpty) {
    // An abandoned download's pieces never prefix the next.
    video->ReadVideoFileByFileName("a#1.log");
    video->OnResBattleVideo(false, "stale piece");
    video->isLoadVideo = false;
    // A late download is saved under the name it was asked for, not the current one.
    Download("b#2.log", RecordedBattle());
    video->SetVideoName("other#3.log");
    EXPECT_TRUE(video->CheckIsPlayBack("b#2"));
    EXPECT_FALSE(video->CheckIsPlayBack("other#3"));

    // A guild video pushed while a download is awaited keeps the name the scripts set,
    // and the awaited one still arrives under its own.
    video->ReadVideoFileByFileName("d#5.log");
    VideoWriter pushed;
    std::string noise;
    for (int i = 0; i < 300; ++i) noise.push_back(char((i * 7919) >> 3));
    pushed.Raw(12206, noise);
    auto pushedGz = pushed.Gzip();
    video->SetVideoName("g#6.log");
    video->OnResGuildCollectBattleVideo(true, std::string(pushedGz.begin(), pushedGz.end()));
    Run(3);
    auto awaitedGz = RecordedBattle().Gzip();
    video->OnResBattleVideo(true, std::string(awaitedGz.begin(), awaitedGz.end()));
    Run(3);
    EXPECT_TRUE(video->CheckIsPlayBack("g#6"));
    EXPECT_TRUE(video->CheckIsPlayBack("d#5"));
    EXPECT_EQ(video->GetVideoName(), "d#5.log");
    EXPECT_EQ(video->msgQueue.size(), 6u) << "the awaited video, not the pushed one";

    // A path in the name never leaves the video folder.
    std::ofstream(std::filesystem::path(video->videoSavePath).parent_path().parent_path() / "x#9.log")
        << std::string(200, 'x');
    EXPECT_FALSE(video->CheckIsPlayBack("../x#9")) << "looked up in the video folder only";
    EXPECT_TRUE(video->CheckIsPlayBack("../b#2"));
    EXPECT_FALSE(video->CheckIsPlayBack(".."));
    EXPECT_EQ(BattlePlayBackManager::StoredName("a/b#123.log"), "b#123.log");
    EXPECT_EQ(BattlePlayBackManager::RequestText("a/b#123.log"), "a/b#123");

    // A short download is refused and nothing is opened.
    support::LogCapture log;
    video->ReadVideoFileByFileName("c#4.log");
    video->OnResBattleVideo(true, std::string(50, 'x'));
    EXPECT_TRUE(log.Contains("文件长度小于100"));
    EXPECT_FALSE(video->CheckIsPlayBack("c#4"));
    EXPECT_FALSE(video->isLoadVideo);
}

TEST_F(BattleVideoTest, AnOpenedVideoDropsTheLastOnesRecordAndAStoppedServerItsRequests) {
    VideoWriter withRecord = RecordedBattle();
    Message::ResDungeonBattleRecord record;
    withRecord.Add(12212, record);
    Download("r#1.log", withRecord);
    EXPECT_TRUE(video->resDungeonBattleRecord);
    Download("r#2.log", RecordedBattle());
    EXPECT_FALSE(video->resDungeonBattleRecord) << "a video without a record answers with none";

    LocalServer::Inst().SetLocalServerStart(true);
    EventManager::Dispatch("REQ_CLIENT_ACTION_END");
    EXPECT_EQ(LocalServer::Inst().Waiting(), 1u);
    EXPECT_FALSE(LocalServer::Inst().NeedSendServer(12109));
    EXPECT_TRUE(LocalServer::Inst().NeedSendServer(12123)) << "the replay state still reaches the server";
    LocalServer::Inst().SetLocalServerStart(false);
    EXPECT_EQ(LocalServer::Inst().Waiting(), 0u) << "nothing is answered in a later replay";
}

TEST_F(BattleVideoTest, AWatchedDownloadGivesUpAfterThreeSeconds) {
    EventCounter tips("FLOATING_TIPS");
    video->ReadVideoFileByFileName("w#1.log");
    EXPECT_TRUE(video->isLoadVideo);
    video->ReadVideoFileByFileName("w#2.log");
    EXPECT_EQ(tips.count(), 1) << "a second request while one is watched only tips";
    EXPECT_EQ(video->GetVideoName(), "w#1.log");
    Run(150);
    EXPECT_TRUE(video->isLoadVideo) << "still within 3 s";
    Run(60);
    EXPECT_FALSE(video->isLoadVideo);
    EXPECT_EQ(tips.count(), 2);
    // The late last piece is still saved under its name and opened.
    EventCounter loaded("VIDEO_LOADING_FINISH");
    auto gz = RecordedBattle().Gzip();
    video->OnResBattleVideo(true, std::string(gz.begin(), gz.end()));
    Run(3);
    EXPECT_TRUE(video->CheckIsPlayBack("w#1"));
    EXPECT_EQ(loaded.count(), 1);
}

TEST_F(BattleVideoTest, AStoredVideoIsReadInSlicesOfJustOver4096BytesByOneReader) {
    // 100 records of 100 bytes: a slice ends after the record that passes 4096 bytes.
    VideoWriter slices;
    for (int i = 0; i < 100; ++i) slices.Raw(12206, std::string(94, char('a' + i % 26)));
    std::filesystem::create_directories(video->videoSavePath);
    auto store = [&](const char *name) {
        std::ofstream(video->videoSavePath + name, std::ios::binary)
            .write(reinterpret_cast<const char *>(slices.bytes.data()), std::streamsize(slices.bytes.size()));
    };
    store("slices#1.log");
    store("slices#2.log");

    EventCounter loaded("VIDEO_LOADING_FINISH");
    video->ReadVideoFileByFileName("slices#1.log");
    std::vector<std::size_t> queued;
    std::vector<int> finished;
    for (int frame = 0; frame < 4; ++frame) {
        queued.push_back(video->msgQueue.size());
        finished.push_back(loaded.count());
        Run(1);
    }
    EXPECT_EQ(queued, (std::vector<std::size_t>{41, 82, 100, 100}));
    EXPECT_EQ(finished, (std::vector<int>{0, 0, 0, 1})) << "raised by the step after the last record";
    EXPECT_EQ(video->msgQueue.back().body, std::string(94, char('a' + 99 % 26)));

    // A video opened while another is still being read has the one reader to itself:
    // its queue is its own and its end is raised once.
    video->ReadVideoFileByFileName("slices#1.log");
    Run(1);
    video->ReadVideoFileByFileName("slices#2.log");
    Run(10);
    EXPECT_EQ(video->msgQueue.size(), 100u);
    EXPECT_EQ(loaded.count(), 2);
}

TEST_F(BattleVideoTest, TheLocalServerAnswersInSendingOrderFromTheVideo) {
    auto queued = [&] {
        std::vector<std::uint32_t> ids;
        for (const auto &[id, stream] : video->msgClientQueue) ids.push_back(id);
        return ids;
    };
    auto send = [](auto request) {
        LocalServer::Inst().Send(Message::IdGenerator::Id<decltype(request)>::Value, request);
    };
    VideoWriter withRecord;
    Message::MsgDungeonVideoInfo info;
    withRecord.Add(12120, info).Add(12120, info).Add(12104, EnterMessage(SampleUnits()));
    withRecord.Add(12200, SlimeHitsHeroTwo());
    Message::MsgBattleStop stop;
    stop.Result(1);
    withRecord.Add(12204, stop);
    Message::ResDungeonBattleRecord record;
    record.IsWin(true);
    withRecord.Add(12212, record);
    Download("order#1.log", withRecord);

    video->OnPlayBackVideo();
    EXPECT_EQ(queued(), (std::vector<std::uint32_t>{12104})) << "both info records are skipped";
    EXPECT_EQ(video->msgQueue.size(), 2u);
    send(Message::ReqSkipBattle());
    send(Message::ReqDungeonBattleRecord());
    LocalServer::Inst().Process();
    EXPECT_EQ(queued(), (std::vector<std::uint32_t>{12104, 12116, 12118, 12204, 12212}))
        << "the skip's answers, then the record's, in one run";
    send(Message::ReqClientActionEnd());
    LocalServer::Inst().Process();
    EXPECT_EQ(queued().size(), 5u) << "the skip took the rest of the video";

    // Without a battle end or a battle record left, a skip is answered by its reply alone
    // and a record request by nothing.
    VideoWriter bare;
    bare.Add(12104, EnterMessage(SampleUnits())).Add(12200, SlimeHitsHeroTwo());
    Download("order#2.log", bare);
    video->OnPlayBackVideo();
    send(Message::ReqDungeonBattleRecord());
    send(Message::ReqSkipBattle());
    LocalServer::Inst().Process();
    EXPECT_EQ(queued(), (std::vector<std::uint32_t>{12104, 12116}));
}

TEST_F(BattleVideoTest, ADownloadIsOpenedExactlyWhenItWasSaved) {
    // A download of exactly 100 bytes is saved, and so it is opened.
    VideoWriter hundred;
    std::vector<std::uint8_t> gz;
    for (int noise = 0; noise < 100 && gz.size() != 100; ++noise) {
        std::string body(300, 'a');
        for (int i = 0; i < noise; ++i) body[std::size_t(i)] = char((i * 7919 + 13) >> 2);
        hundred = VideoWriter();
        hundred.Raw(12206, body);
        gz = hundred.Gzip();
    }
    ASSERT_EQ(gz.size(), 100u);
    EventCounter loaded("VIDEO_LOADING_FINISH");
    EventCounter requests("REQ_BATTLE_VIDEO");
    video->ReadVideoFileByFileName("h#1.log");
    video->OnResBattleVideo(true, std::string(gz.begin(), gz.end()));
    Run(3);
    EXPECT_TRUE(video->CheckIsPlayBack("h#1"));
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(video->msgQueue.size(), 1u);

    // A save that fails opens nothing, so it asks for nothing again.
    std::filesystem::remove_all(video->videoSavePath);
    std::ofstream(std::filesystem::path(video->videoSavePath).parent_path()) << "not a folder";
    support::LogCapture log;
    video->ReadVideoFileByFileName("f#2.log");
    auto whole = RecordedBattle().Gzip();
    video->OnResBattleVideo(true, std::string(whole.begin(), whole.end()));
    Run(3);
    EXPECT_TRUE(log.Contains("SaveBattleVideo error!\n"));
    EXPECT_EQ(requests.count(), 2) << "one request per video";
    EXPECT_FALSE(video->isLoadVideo);
    EXPECT_EQ(loaded.count(), 1);
    std::filesystem::remove(std::filesystem::path(video->videoSavePath).parent_path());
}

TEST_F(BattleVideoTest, ALocalVideoPlaysOnlyInADevelopmentRunInTheZone) {
    struct Zone : BattlePorts::ShellPort {
        bool zone = true;
        void StartBattleSimulation(std::int32_t) override {}
        bool IsZoneFramework() override { return zone; }
    };
    auto zone = std::make_shared<Zone>();
    BattlePorts::Installed().shell = zone;
    const std::string file =
        (std::filesystem::path(video->videoSavePath).parent_path().parent_path() / "local#1.log").string();
    VideoWriter recorded = RecordedBattle();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char *>(recorded.bytes.data()), std::streamsize(recorded.bytes.size()));

    const struct {
        bool bundles, quitting, inZone;
        std::string path;
        const char *refusal;
    } refused[] = {
        {true, false, true, file, "本地播放录像功能需只能在编辑器下使用"},
        {false, true, true, file, "本地播放录像功能需要在运行状态下使用"},
        {false, false, false, file, "本地播放录像功能需要登录游戏，在世界场景中使用"},
        {false, false, true, "", "录像路径错误："},
        {false, false, true, file + ".gone", "录像路径错误："},
    };
    for (const auto &c : refused) {
        support::LogCapture log;
        CFG::assetBundleMode = c.bundles;
        CFG::IsApplicationQuit = c.quitting;
        zone->zone = c.inZone;
        video->LoadLocalVideo(c.path);
        Run(3);
        EXPECT_TRUE(log.Contains(c.refusal)) << c.refusal;
        EXPECT_TRUE(video->msgQueue.empty()) << c.refusal;
        EXPECT_FALSE(LocalServer::Inst().IsStart()) << c.refusal;
    }
    CFG::assetBundleMode = false;
    CFG::IsApplicationQuit = false;
    zone->zone = true;

    // Read to its end, it starts by itself.
    video->LoadLocalVideo(file);
    Run(3);
    EXPECT_TRUE(LocalServer::Inst().IsStart());
    EXPECT_TRUE(battle->IsVideo());
    BattlePorts::Installed().shell.reset();
}

TEST_F(BattleVideoTest, ACrossServerVideoIsAskedForAndOpenedWithoutAWatch) {
    std::vector<std::string> asked;
    EventManager::EventListenerDelegate listener{
        [&asked](const eng::Value &v) { asked.push_back(v.AsText()); }};
    EventManager::AddListener("REQ_ARENA_CROSS_BATTLE_VIDEO", listener);
    EventCounter loaded("VIDEO_LOADING_FINISH");
    video->ReadCrossVideoFileByFileName("cross/arena#88.log");
    EXPECT_EQ(asked, (std::vector<std::string>{"cross/arena#88"}));
    EXPECT_FALSE(video->isLoadVideo) << "no watch over a cross-server download";
    auto gz = RecordedBattle().Gzip();
    std::string bytes(gz.begin(), gz.end());
    video->OnResCrossBattleVideo(false, bytes.substr(0, 40));
    video->OnResCrossBattleVideo(true, bytes.substr(40));
    Run(3);
    EXPECT_TRUE(video->CheckIsPlayBack("arena#88"));
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(video->msgQueue.size(), 6u);
    // Stored now, it opens without a request.
    video->ReadCrossVideoFileByFileName("cross/arena#88.log");
    Run(3);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(loaded.count(), 2);
    EventManager::RemoveListener("REQ_ARENA_CROSS_BATTLE_VIDEO", listener);
}
