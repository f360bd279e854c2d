// drawn_frames: the whole client, drawn offscreen at 1280 x 720 with the sample's content,
// against the sample's local server. A drawn frame's CPU time (every thread of the process,
// the GL rasteriser's included) is measured against that of a frame that only clears the
// window and shows it, on the same GL at the same size: the floor of this machine. Rounds
// of each alternate, and the median of the rounds' ratios is printed with their spread.
//   login_frame: a frame of the login screen over the floor.
//   zone_frame: a frame of the meadow over the floor.
//   replay_drawn: the wall seconds of a drawn replay of the meadow's battle over the game
//   time it shows, played at a fixed frame time of 1/60 s.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench_util.h"
#include "client_session.h"
#include "drawn_cpu.h"
#include "engine/render/render_stats.h"

namespace {

constexpr double kLoginLimit = 1.5;
constexpr double kZoneLimit = 3;
constexpr double kReplayLimit = 0.25;
constexpr int kRounds = 9;
constexpr int kFramesPerRound = 30;
/// Frames before timing, so that what a screen makes at its start is made.
constexpr int kWarmFrames = 120;
constexpr float kReplayFrameSeconds = 1.0f / 60;

/// What a drawn frame sends to GL, on average: draw calls, and the passes over whole
/// targets that cost fill without drawing anything (clears and multisample resolves).
struct FrameWork {
    double drawCalls = 0, clears = 0, resolves = 0;
};

/// Rounds of drawn frames and floor frames, taking turns; the work of a drawn frame.
bench::Ratio DrawnOverFloor(const char *name, FrameWork &work) {
    bench::ClientSession::Frames(kWarmFrames);
    static eng::RenderCounts drawn;
    drawn = {};
    const bench::Ratio ratio = bench::Interleaved(
        name, kRounds,
        [] {
            const eng::RenderCounts before = eng::RenderCounters();
            const double cpu = bench::CpuOfFrames(kFramesPerRound, [] { eng::FrameLoop::RunFrame(); });
            const eng::RenderCounts round = eng::RenderCounters() - before;
            drawn.drawCalls += round.drawCalls;
            drawn.clears += round.clears;
            drawn.resolves += round.resolves;
            return cpu / kFramesPerRound;
        },
        [] {
            return bench::CpuOfFrames(kFramesPerRound, [] { eng::Graphics::PresentCleared(); }) /
                   kFramesPerRound;
        });
    // The warming round and the counted rounds drew.
    const double frames = (kRounds + 1) * kFramesPerRound;
    work = {double(drawn.drawCalls) / frames, double(drawn.clears) / frames, double(drawn.resolves) / frames};
    return ratio;
}

/// The drawn frame's CPU and work, the floor's CPU, and the wall time of a drawn frame
/// (unpaced: the rate the screen could keep).
void Print(const char *name, const bench::Ratio &ratio, const FrameWork &work) {
    if (ratio.rounds.empty()) return;
    const double wall = bench::Seconds([] {
                            for (int i = 0; i < kFramesPerRound; ++i) eng::FrameLoop::RunFrame();
                            eng::Graphics::Finish();
                        }) /
                        kFramesPerRound;
    std::fprintf(stderr,
                 "# %s: drawn frame %.2f ms of CPU, %.1f draw calls, %.1f clears, %.1f resolves, %.2f ms of "
                 "wall time (%.0f a second); floor %.2f ms of CPU\n",
                 name, bench::Median(ratio.top) * 1e3, work.drawCalls, work.clears, work.resolves, wall * 1e3,
                 1 / wall, bench::Median(ratio.bottom) * 1e3);
}

}  // namespace

int main() {
    eng::SetLogToStderr(false);
    bench::ClientSession session("drawn_frames");
    bench::Ratio login, zone;
    double seconds = 0, gameSeconds = 0;
    {
        // The sample's scripts print as they start; the ratio lines are the output.
        const bench::StdoutToStderr scriptsPrint;
        if (!session.Start(1280, 720) || !session.AtTheLogin()) return 1;
        FrameWork work;
        login = DrawnOverFloor("login_frame", work);
        Print("login_frame", login, work);
        if (!session.EnterTheMeadow()) return 1;
        zone = DrawnOverFloor("zone_frame", work);
        Print("zone_frame", zone, work);
        // The replay needs a battle to replay: the meadow's, fought to its result.
        if (!session.Battle(true)) return 1;
        eng::FrameLoop::fixedFrameDelta(kReplayFrameSeconds);
        const int frames = session.Replay(seconds);
        gameSeconds = frames * double(kReplayFrameSeconds);
        std::fprintf(stderr, "# replay_drawn: %d frames (%.1f s of game time) in %.2f s\n", frames,
                     gameSeconds, seconds);
    }
    bool held = bench::Report("login_frame", login, kLoginLimit);
    held = bench::Report("zone_frame", zone, kZoneLimit) && held;
    held =
        bench::Report("replay_drawn", gameSeconds > 0 ? seconds / gameSeconds : 0, kReplayLimit, 3) && held;
    return held ? 0 : 1;
}
