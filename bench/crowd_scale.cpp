// crowd_scale: how a zone frame's cost grows with the number of walking players. Other
// players enter the sample's meadow as a region broadcast enters them (the registry binds
// their records and builds their characters over frames, with the sample's models), and
// walk back and forth along the meadow's corridors as the server's moves send them, with
// their walk animation. A frame is the engine's frame without drawing followed by the
// registry's step, as the zone framework runs it. Prints "crowd_scale RATIO LIMIT": the
// frame of 500 walkers over the frame of 50; linear growth gives 10. The two crowds take
// turns round by round: 450 players leave as a region broadcast removes them, and enter
// again for the next round of 500.
#include <cstdio>

#include "bench_util.h"
#include "crowd_rig.h"
#include "support/test_env.h"

namespace {

constexpr double kLimit = 10.5;
constexpr int kSmall = 50;
constexpr int kLarge = crowd::kMostWalkers;
/// Walker frames a timed run holds: the small crowd runs ten times the frames.
constexpr int kWalkerFrames = 30000;
constexpr int kRounds = 7;

/// Seconds of one frame of count walkers, over a run of frames; 0 when the crowd could
/// not be made.
double FrameSeconds(crowd::CrowdRig &rig, int count) {
    if (!rig.Crowd(count)) return 0;
    const int frames = kWalkerFrames / count;
    return bench::Seconds(
        [&] {
            for (int f = 0; f < frames; ++f) rig.Frame();
        },
        frames);
}

}  // namespace

int main(int argc, char **argv) {
    const bool ratios_only = bench::RatiosOnly(argc, argv);
    support::PrepareTestProcess();
    crowd::CrowdRig rig;
    if (!rig.Up()) {
        std::fprintf(stderr, "crowd_scale: the sample's zone and characters could not be set up\n");
        return 1;
    }
    const bench::Ratio ratio = bench::Interleaved(
        "crowd_scale", kRounds, [&] { return FrameSeconds(rig, kLarge); },
        [&] { return FrameSeconds(rig, kSmall); });
    const bool walking = !rig.failed;
    rig.Down();
    if (!ratios_only)
        std::printf("frame of %d walkers: %.3f ms, of %d: %.3f ms\n", kSmall,
                    bench::Median(ratio.bottom) * 1e3, kLarge, bench::Median(ratio.top) * 1e3);
    return bench::Report("crowd_scale", walking ? ratio : bench::Ratio(), kLimit) && walking ? 0 : 1;
}
