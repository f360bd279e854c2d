// soak_memory: the whole client, drawn offscreen at 1280 x 720, against the sample's local
// server. Resident memory (the whole process: malloc's heap, mapped blocks, LuaJIT's heap,
// the GL driver's) is read before the launch, then held over 10,000 drawn frames of the
// launch's login screen, then read after each round of zone, battle and zone (the meadow's
// battle, then through the meadow's gate into the valley and back). A client that keeps
// what a frame or a round leaves behind grows with them. Prints "soak_memory RATIO LIMIT",
// round 50 over round 1, and "soak_launch_frames MB LIMIT", the growth over the frames.
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "bench_util.h"
#include "client_session.h"

namespace {

constexpr double kLimit = 1.05;
constexpr double kLaunchLimitMegabytes = 1;
constexpr int kRounds = 50;
constexpr int kLaunchFrames = 10000;
/// Frames at the login screen before its memory is read: its first pictures are made.
constexpr int kLaunchSettleFrames = 300;
constexpr double kMegabyte = 1024.0 * 1024.0;

/// Resident bytes of the whole process, after malloc has given back what it can.
std::size_t Resident() {
    malloc_trim(0);
    std::size_t pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * std::size_t(sysconf(_SC_PAGESIZE));
}

}  // namespace

int main(int argc, char **argv) {
    const bool ratiosOnly = bench::RatiosOnly(argc, argv);
    eng::SetLogToStderr(false);
    const std::size_t beforeLaunch = Resident();
    bench::ClientSession session("soak_memory");
    if (!session.Start(1280, 720) || !session.AtTheLogin()) return 1;
    bench::ClientSession::Frames(kLaunchSettleFrames);
    const std::size_t atLogin = Resident();
    bench::ClientSession::Frames(kLaunchFrames);
    const std::size_t afterLaunchFrames = Resident();
    const double launchGrowth = (double(afterLaunchFrames) - double(atLogin)) / kMegabyte;

    std::size_t afterFirst = 0, afterAll = 0;
    bool ran = session.EnterTheMeadow();
    for (int round = 1; ran && round <= kRounds; ++round) {
        ran = session.Battle() && session.ToTheValleyAndBack();
        if (round == 1) afterFirst = Resident();
        if (round == kRounds) afterAll = Resident();
    }
    if (!ran) return 1;
    const double ratio = double(afterAll) / double(afterFirst);
    if (!ratiosOnly) {
        std::printf(
            "# resident before the launch %.1f MB, at the login screen %.1f MB, after %d more frames "
            "%.1f MB\n",
            double(beforeLaunch) / kMegabyte, double(atLogin) / kMegabyte, kLaunchFrames,
            double(afterLaunchFrames) / kMegabyte);
        std::printf("# resident after round 1 %.1f MB, after round %d %.1f MB\n",
                    double(afterFirst) / kMegabyte, kRounds, double(afterAll) / kMegabyte);
    }
    std::printf("soak_memory %.3f %.2f\n", ratio, kLimit);
    std::printf("soak_launch_frames %.2f %g\n", launchGrowth, kLaunchLimitMegabytes);
    return ratio <= kLimit && launchGrowth < kLaunchLimitMegabytes ? 0 : 1;
}
