// soak_memory: the whole client, drawn offscreen at 1280 x 720, against the sample's local
// server. Resident memory (the whole process: malloc's heap, mapped blocks, LuaJIT's heap,
// the GL driver's) is read before the launch, then held over 10,000 drawn frames of the
// launch's login screen while its account field changes, then read after each round of zone, battle and zone
// (the meadow's battle, then through the meadow's gate into the valley and back). A client that keeps what a
// frame or a round leaves behind grows with them. Prints "soak_memory RATIO LIMIT", round 50 over round 1,
// and "soak_launch_frames MB LIMIT", the growth over the frames.
#include <cstdint>
#include <cstdio>
#include <string>

#include "bench_util.h"
#include "client_session.h"
#include "engine/render/render_stats.h"

namespace {

constexpr double kLimit = 1.05;
constexpr double kLaunchLimitMegabytes = 1;
constexpr int kRounds = 50;
constexpr int kLaunchFrames = 10000;
/// Frames at the login screen before its memory is read, typed in as the counted frames
/// are: its first pictures are made. (At rest the screen draws nothing again, so only drawn
/// frames fill the GL driver's own stores, which then stay at their size.)
constexpr int kLaunchSettleFrames = 300;
constexpr double kMegabyte = 1024.0 * 1024.0;

/// The memory held once the scripts' garbage is collected: what is left is kept.
std::size_t HeldAfterCollecting() {
    bench::ClientSession::Script("collectgarbage('collect')");
    return bench::ResidentBytes();
}

}  // namespace

int main(int argc, char **argv) {
    const bool ratiosOnly = bench::RatiosOnly(argc, argv);
    eng::SetLogToStderr(false);
    const std::size_t beforeLaunch = bench::ResidentBytes();
    bench::ClientSession session("soak_memory");
    std::size_t atLogin = 0, afterLaunchFrames = 0, afterFirst = 0, afterAll = 0;
    std::uint64_t launchFramesDrawn = 0;
    {
        // The sample's scripts print as they start; the ratio lines are the output.
        const bench::StdoutToStderr scriptsPrint;
        if (!session.Start(1280, 720) || !session.AtTheLogin()) return 1;
        // The account field changes every frame, as the player types, so every frame draws.
        // The text goes in through one script function made once: a chunk compiled anew each
        // frame would be the benchmark's own garbage, and the script heap would climb to its
        // collector's peak on that.
        bench::ClientSession::Script("function benchType(text) LoginLogic.view.account.text = text end");
        const eng::LuaFunction type = LuaFramework::LuaManager::GetMainState()->GetFunction("benchType");
        std::string texts[100];
        for (int i = 0; i < 100; ++i) texts[i] = std::to_string(i);
        auto typed = [&](int frame) {
            type.Call(texts[frame % 100]);
            eng::FrameLoop::RunFrame();
        };
        for (int frame = 0; frame < kLaunchSettleFrames; ++frame) typed(frame);
        atLogin = HeldAfterCollecting();
        const eng::RenderCounts before = eng::RenderCounters();
        for (int frame = 0; frame < kLaunchFrames; ++frame) typed(frame);
        launchFramesDrawn = (eng::RenderCounters() - before).frames;
        afterLaunchFrames = HeldAfterCollecting();
        bool ran = session.EnterTheMeadow();
        for (int round = 1; ran && round <= kRounds; ++round) {
            ran = session.Battle() && session.ToTheValleyAndBack();
            if (round == 1) afterFirst = HeldAfterCollecting();
            if (round == kRounds) afterAll = HeldAfterCollecting();
        }
        if (!ran) return 1;
    }
    const double launchGrowth = (double(afterLaunchFrames) - double(atLogin)) / kMegabyte;
    if (!ratiosOnly) {
        std::fprintf(stderr,
                     "# memory held before the launch %.1f MB, at the login screen %.1f MB, after %d more "
                     "frames (%llu drawn) %.1f MB\n",
                     double(beforeLaunch) / kMegabyte, double(atLogin) / kMegabyte, kLaunchFrames,
                     static_cast<unsigned long long>(launchFramesDrawn),
                     double(afterLaunchFrames) / kMegabyte);
        std::fprintf(stderr, "# memory held after round 1 %.1f MB, after round %d %.1f MB\n",
                     double(afterFirst) / kMegabyte, kRounds, double(afterAll) / kMegabyte);
    }
    bool held = bench::Report("soak_memory", double(afterAll) / double(afterFirst), kLimit, 3);
    // The growth may be below zero; the line reports it as it is against its limit.
    std::printf("soak_launch_frames %.2f %g\n", launchGrowth, kLaunchLimitMegabytes);
    return held && launchGrowth < kLaunchLimitMegabytes ? 0 : 1;
}
