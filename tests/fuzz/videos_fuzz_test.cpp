// Battle videos: a recorded battle as the server stores it (records of length, id and
// body), cut and mutated, read from the video folder a slice per frame, summed up for the
// scripts and replayed on the battle handlers; and gzip downloads of it, damaged. A video
// reads to its end or stops at the damage, and the client goes on.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "battle/video/battle_play_back_manager.h"
#include "fuzz/allocation_guard.h"
#include "gameplay/video_fixture.h"
#include "support/mutator.h"
#include "support/test_env.h"

using namespace battletest;
using Battle::LocalServer;
using CustomEventSystem::EventManager;
using videotest::VideoWriter;

namespace {

constexpr std::uint32_t kSeed = 1507;
constexpr std::size_t kStoredMutants = 700;
constexpr std::size_t kDownloadMutants = 300;
/// Replays step the battle through every handler and so take longer: every n-th input.
constexpr std::size_t kReplayEvery = 2;
constexpr int kReplaySteps = 8;

}  // namespace

class VideosFuzz : public videotest::VideoTest {
protected:
    /// Two rounds as the server records them: the slime hits the second hero, then the
    /// first, and the battle ends; the end marker closes the video.
    static VideoWriter RecordedBattle() {
        using Message::IdGenerator;
        VideoWriter video;
        video.Add(IdGenerator::Id<Message::MsgDungeonVideoInfo>::Value, Message::MsgDungeonVideoInfo());
        video.Add(IdGenerator::Id<Message::ResEnterDungeon>::Value, EnterMessage(SampleUnits()));
        for (std::int32_t n : {1, 2}) {
            Message::MsgRoundBegin round;
            round.Round(n);
            video.Add(IdGenerator::Id<Message::MsgRoundBegin>::Value, round);
            Message::MsgOperationBegin turn;
            turn.CurOperationInstanceId(kSlime);
            video.Add(IdGenerator::Id<Message::MsgOperationBegin>::Value, turn);
            video.Add(IdGenerator::Id<Message::MsgCastSkillEnd>::Value,
                      videotest::OneHit(kSlime, kSlash, n == 1 ? kHero2 : kHero, 300, 500, n));
            Message::MsgRoundEnd end;
            end.Round(n);
            video.Add(IdGenerator::Id<Message::MsgRoundEnd>::Value, end);
        }
        Message::MsgBattleStop stop;
        stop.Result(0);
        stop.DungeonId(2001);
        video.Add(IdGenerator::Id<Message::MsgBattleStop>::Value, stop);
        video.Raw(0, "");
        return video;
    }
    /// Stores the bytes as the video of the name and reads them as the scripts ask for it.
    void ReadStored(const std::string &name, const std::string &bytes) {
        std::filesystem::create_directories(video->videoSavePath);
        const std::string path = video->videoSavePath + name;
        std::filesystem::remove(path);
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        video->ReadVideoFileByFileName(name);
        Run(3);
    }
    /// Plays the queued records as far as they go.
    void Replay() {
        video->OnPlayBackVideo();
        Run(2);
        EventManager::Dispatch("PANEL_LOADING_FINISHED");
        Run(2);
        for (int i = 0; i < kReplaySteps; ++i) Ack(2);
        video->StopVideo();
        LocalServer::Inst().SetLocalServerStart(false);
        Run(1);
    }
};

TEST_F(VideosFuzz, MutatedStoredVideosReadToTheDamageAndReplayWhatTheyHold) {
    const VideoWriter whole = RecordedBattle();
    const std::string sample(whole.bytes.begin(), whole.bytes.end());
    support::Mutator mutator(kSeed);
    support::LogCapture quiet;
    fuzz::ResetLargestAllocation();
    std::size_t n = 0, queued = 0;
    net_test::EventCounter rounds("ON_CHANGE_ROUND");
    auto tally = support::FeedAll(
        mutator.Inputs(sample, kStoredMutants, 128),
        [&](const std::string &input) {
            ReadStored("fuzz#" + std::to_string(n % 4) + ".log", input);
            queued += video->msgQueue.size();
            video->ParsePlayBack();
            if (n++ % kReplayEvery == 0) Replay();
            video->StopVideo();
            quiet.Clear();
        },
        "stored videos");
    support::Report(
        "stored videos", tally,
        std::to_string(queued) + " records queued, " + std::to_string(rounds.count()) + " rounds replayed");
    EXPECT_GT(queued, 0u);
    EXPECT_GT(rounds.count(), 0) << "replays of what survived reach the battle handlers";
    EXPECT_LT(fuzz::LargestAllocation(), fuzz::kLargestAllocation);
}

TEST_F(VideosFuzz, DamagedDownloadsAreRefusedOrStoredAndRead) {
    const auto packed = RecordedBattle().Gzip();
    const std::string sample(packed.begin(), packed.end());
    support::Mutator mutator(kSeed + 1);
    support::LogCapture quiet;
    fuzz::ResetLargestAllocation();
    int n = 0;
    auto tally = support::FeedAll(
        mutator.Inputs(sample, kDownloadMutants, 64),
        [&](const std::string &input) {
            const std::string name = "download#" + std::to_string(n++ % 4) + ".log";
            std::filesystem::remove(video->videoSavePath + name);
            video->ReadVideoFileByFileName(name);
            video->OnResBattleVideo(false, input.substr(0, input.size() / 2));
            video->OnResBattleVideo(true, input.substr(input.size() / 2));
            Run(3);
            video->StopVideo();
            quiet.Clear();
        },
        "video downloads");
    support::Report("video downloads", tally);
    EXPECT_GT(tally.refused, 0u) << "damaged gzip is refused";
    EXPECT_LT(fuzz::LargestAllocation(), fuzz::kLargestAllocation);
}

TEST_F(VideosFuzz, DownloadsThatExpandPastTheirStatedLengthOrAnyRealVideoAreRefused) {
    using Brenic::Core::Common::Helper::ZipHelper;
    const auto whole = RecordedBattle();
    auto understated = whole.Gzip();
    // The trailer's last four bytes: the length, little-endian, here one byte short.
    const std::uint32_t stated = std::uint32_t(whole.bytes.size() - 1);
    for (int i = 0; i < 4; ++i)
        understated[understated.size() - 4 + std::size_t(i)] = std::uint8_t(stated >> (8 * i));
    // Each member states its own length of a mebibyte; together they expand eighty-fold.
    const auto member = ZipHelper::GZipCompress(std::vector<std::uint8_t>(std::size_t(1) << 20, 0));
    std::vector<std::uint8_t> members;
    for (int i = 0; i < 80; ++i) members.insert(members.end(), member.begin(), member.end());
    const auto oversized = ZipHelper::GZipCompress(std::vector<std::uint8_t>(std::size_t(40) << 20, 0));
    const struct {
        const char *what;
        const std::vector<std::uint8_t> &download;
    } cases[] = {
        {"a trailer that understates the battle", understated},
        {"members that expand past the last one's stated length", members},
        {"a stated length past any real video", oversized},
    };
    support::LogCapture quiet;
    fuzz::ResetLargestAllocation();
    for (const auto &c : cases) {
        const std::string name = "bomb.log";
        std::filesystem::remove(video->videoSavePath + name);
        video->ReadVideoFileByFileName(name);
        const std::string bytes(c.download.begin(), c.download.end());
        EXPECT_THROW(video->OnResBattleVideo(true, bytes), eng::Error) << c.what;
        EXPECT_FALSE(std::filesystem::exists(video->videoSavePath + name)) << c.what;
        Run(1);
        video->StopVideo();
    }
    EXPECT_LE(fuzz::LargestAllocation(), fuzz::kLargestAllocation / 2);
}
