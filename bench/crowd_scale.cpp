// crowd_scale: how a zone frame's cost grows with the number of walking players. Other
// players enter the sample's meadow as a region broadcast enters them (the registry binds
// their records and builds their characters over frames, with the sample's models), and
// walk back and forth along the meadow's corridors as the server's moves send them, with
// their walk animation. A frame is the engine's frame without drawing followed by the
// registry's step, as the zone framework runs it. Prints "crowd_scale RATIO LIMIT": the
// frame of 500 walkers over the frame of 50; linear growth gives 10.
#include <cstdio>

#include "bench_util.h"
#include "crowd_rig.h"
#include "support/test_env.h"

namespace {

constexpr double kLimit = 11;
constexpr int kSmall = 50;
constexpr int kLarge = crowd::kMostWalkers;
constexpr int kFrames = 60;
constexpr int kRepeats = 9;

/// Median seconds of one frame of the walkers there are.
double FrameSeconds(crowd::CrowdRig &rig) {
    return bench::MedianSeconds(kRepeats,
                                [&rig] {
                                    for (int f = 0; f < kFrames; ++f) rig.Frame();
                                }) /
           kFrames;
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
    bool walking = rig.Populate(kSmall);
    const double small = walking ? FrameSeconds(rig) : 0;
    walking = walking && rig.Populate(kLarge);
    const double large = walking ? FrameSeconds(rig) : 0;
    rig.Down();
    const double ratio = small > 0 ? large / small : 0;
    if (!ratios_only)
        std::printf("frame of %d walkers: %.3f ms, of %d: %.3f ms\n", kSmall, small * 1e3, kLarge,
                    large * 1e3);
    std::printf("crowd_scale %.2f %g\n", ratio, kLimit);
    return walking && ratio <= kLimit ? 0 : 1;
}
