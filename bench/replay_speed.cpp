// replay_speed: a stored video of a battle of five heroes against five is replayed without
// drawing at a fixed frame time of 1/60 s, as the battle-video framework runs it, with the
// sample's battle script answering its steps; the wall time of the replay over the game
// time it shows. Prints "replay_speed RATIO LIMIT"; lower is better.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "actors/character_manager.h"
#include "bench_util.h"
#include "engine/time/time.h"
#include "gameplay/video_fixture.h"
#include "support/test_env.h"

namespace {

constexpr double kLimit = 0.02;
constexpr float kFrameSeconds = 1.0f / 60;
constexpr int kRounds = 3;
constexpr int kSide = 5;
/// Damage of one strike: the attackers hit harder, so the defenders fall within the rounds.
constexpr std::int64_t kHeroHit = 400;
constexpr std::int64_t kEnemyHit = 150;
/// Far more frames than the battle's game time needs; a replay that stalls stops here.
constexpr int kFrameCap = 60 * 60 * 10;

using battletest::kKnight;
using battletest::kSlash;

/// The fixture's set-up and replay frames, run outside a test runner.
class ReplayRig : public videotest::VideoTest {
public:
    using VideoTest::Download;
    using VideoTest::video;
    void Up() { SetUp(); }
    void Down() { TearDown(); }
    void TestBody() override {}

    /// Five heroes a side; each round every living unit strikes the first living enemy
    /// once, until the defenders fall.
    static videotest::VideoWriter FiveAgainstFive() {
        std::vector<Message::Model::UnitBattleInfo> units;
        for (int i = 0; i < kSide; ++i) {
            units.push_back(Unit(11 + i, 2, kKnight, 1, i + 1, 1000, {kSlash}));
            units.push_back(Unit(21 + i, 2, kKnight, 2, i + 1, 1000, {kSlash}));
        }
        std::map<std::int32_t, std::int64_t> hp;
        for (const auto &unit : units) hp[unit.InstanceId()] = 1000;
        videotest::VideoWriter video;
        video.Add(12104, EnterMessage(units));
        Message::MsgBattleStart start;
        video.Add(12202, start);
        for (int round = 1; round <= kRounds; ++round) {
            Message::MsgRoundBegin begin;
            begin.Round(round);
            video.Add(12206, begin);
            for (const auto &unit : units) {
                const std::int32_t id = unit.InstanceId();
                if (hp[id] <= 0) continue;
                const std::int32_t firstEnemy = unit.TeamType() == 1 ? 21 : 11;
                std::int32_t target = 0;
                for (int i = 0; i < kSide && !target; ++i)
                    if (hp[firstEnemy + i] > 0) target = firstEnemy + i;
                if (!target) break;
                Message::MsgOperationBegin operation;
                operation.CurOperationInstanceId(id);
                video.Add(12210, operation);
                const std::int64_t value = unit.TeamType() == 1 ? kHeroHit : kEnemyHit;
                hp[target] = std::max<std::int64_t>(0, hp[target] - value);
                video.Add(12200, videotest::OneHit(id, kSlash, target, value, hp[target], round));
            }
            Message::MsgRoundEnd end;
            video.Add(12208, end);
        }
        Message::MsgBattleStop stop;
        stop.Result(1);
        stop.DungeonId(2001);
        video.Add(12204, stop);
        return video;
    }

    /// The sample's battle script, which answers the steps left to the scripts.
    void StartScript() {
        std::ifstream in(support::SourceDir() / "sample/content/scripts/Battle/BattleFlow.lua");
        std::string flow((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        eng::WriteFileAtomically(package / "resources/Lua/Battle/BattleFlow.lua", flow);
        Lua().DoString("Flow = require 'Battle/BattleFlow'; Flow.Start()", "=bench");
    }

    /// One frame of the battle-video framework: the local server's answers, the frame, the
    /// network step and the characters' tick.
    void Frame() {
        if (Battle::LocalServer::Inst().IsStart()) Battle::LocalServer::Inst().Process();
        Step();
        if (auto registry = CharacterManager::Inst()) registry->OnProcess(eng::Time::deltaTime());
    }
    /// Replays the stored video to its result; the frames it took, or -1 when it stalled.
    int Replay() {
        // As the battle's loading leaves the registry: its characters tick.
        CharacterManager::Inst()->SetWork(true);
        video->OnPlayBackVideo();
        Frame();
        Frame();
        Equip();
        CustomEventSystem::EventManager::Dispatch("PANEL_LOADING_FINISHED");
        for (int frames = 2; frames < kFrameCap; ++frames) {
            if (Eval("Flow.result") != "nil") return frames;
            Frame();
        }
        return -1;
    }
};

}  // namespace

int main(int argc, char **argv) {
    const bool ratios_only = bench::RatiosOnly(argc, argv);
    support::PrepareTestProcess();
    ReplayRig rig;
    rig.Up();
    eng::FrameLoop::fixedFrameDelta(kFrameSeconds);
    rig.StartScript();
    rig.Download("bench#1.log", ReplayRig::FiveAgainstFive());
    int frames = 0;
    const double seconds = bench::Seconds([&] { frames = rig.Replay(); });
    const double gameSeconds = frames > 0 ? frames * double(kFrameSeconds) : 0;
    const double ratio = gameSeconds > 0 ? seconds / gameSeconds : 1;
    if (!ratios_only)
        std::printf("replay of %d rounds, 5 against 5: %d frames (%.1f s of game time) in %.3f s\n", kRounds,
                    frames, gameSeconds, seconds);
    const bool holds = bench::Report("replay_speed", ratio, kLimit, 4);
    rig.Down();
    return frames > 0 && holds ? 0 : 1;
}
