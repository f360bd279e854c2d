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
    static VideoWriter RecordedBattle() {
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
        video.Add(12200, videotest::OneHit(kSlime, kSlash, kHero2, 800, 0, 1));
        Message::MsgBattleStop stop;
        stop.Result(1);
        stop.DungeonId(2001);
        video.Add(12204, stop);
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
    support::Report("stored videos", tally);
    std::printf("stored videos: %zu records queued\n", queued);
    std::printf("stored videos: %d rounds replayed\n", rounds.count());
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
