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

struct Ratio {
    double median = 0, low = 0, high = 0;
    double drawnMs = 0, floorMs = 0;  ///< per frame, medians of the rounds
    double drawCalls = 0;             ///< per drawn frame
};

/// Rounds of drawn frames and floor frames, alternating.
Ratio DrawnOverFloor() {
    bench::ClientSession::Frames(kWarmFrames);
    std::vector<double> ratios, drawn, floor;
    const eng::RenderCounts before = eng::RenderCounters();
    for (int round = 0; round < kRounds; ++round) {
        const double d = bench::CpuOfFrames(kFramesPerRound, [] { eng::FrameLoop::RunFrame(); });
        const double f = bench::CpuOfFrames(kFramesPerRound, [] { eng::Graphics::PresentCleared(); });
        drawn.push_back(d / kFramesPerRound);
        floor.push_back(f / kFramesPerRound);
        ratios.push_back(f > 0 ? d / f : 0);
    }
    const eng::RenderCounts counts = eng::RenderCounters() - before;
    Ratio r;
    r.median = bench::Median(ratios);
    r.low = *std::min_element(ratios.begin(), ratios.end());
    r.high = *std::max_element(ratios.begin(), ratios.end());
    r.drawnMs = bench::Median(drawn) * 1e3;
    r.floorMs = bench::Median(floor) * 1e3;
    r.drawCalls = double(counts.drawCalls) / (kRounds * kFramesPerRound);
    return r;
}

void Print(const char *name, const Ratio &r, double limit, bool ratiosOnly) {
    if (!ratiosOnly)
        std::printf("# %s: drawn frame %.2f ms of CPU, %.0f draw calls; floor %.2f ms; ratios %.2f to %.2f\n",
                    name, r.drawnMs, r.drawCalls, r.floorMs, r.low, r.high);
    std::printf("%s %.2f %g\n", name, r.median, limit);
}

}  // namespace

int main(int argc, char **argv) {
    const bool ratiosOnly = bench::RatiosOnly(argc, argv);
    eng::SetLogToStderr(false);
    bench::ClientSession session("drawn_frames");
    if (!session.Start(1280, 720) || !session.AtTheLogin()) return 1;
    const Ratio login = DrawnOverFloor();
    Print("login_frame", login, kLoginLimit, ratiosOnly);

    if (!session.EnterTheMeadow()) return 1;
    const Ratio zone = DrawnOverFloor();
    Print("zone_frame", zone, kZoneLimit, ratiosOnly);

    // The replay needs a battle to replay: the meadow's, fought to its result.
    if (!session.Battle(true)) return 1;
    eng::FrameLoop::fixedFrameDelta(kReplayFrameSeconds);
    double seconds = 0;
    const int frames = session.Replay(seconds);
    if (frames <= 0) return 1;
    const double gameSeconds = frames * double(kReplayFrameSeconds);
    const double replay = seconds / gameSeconds;
    if (!ratiosOnly)
        std::printf("# replay_drawn: %d frames (%.1f s of game time) in %.2f s\n", frames, gameSeconds,
                    seconds);
    std::printf("replay_drawn %.3f %g\n", replay, kReplayLimit);
    return login.median <= kLoginLimit && zone.median <= kZoneLimit && replay <= kReplayLimit ? 0 : 1;
}
