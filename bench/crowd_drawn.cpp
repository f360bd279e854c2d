// crowd_drawn: the crowd of the sample's meadow (see crowd_rig.h) drawn offscreen at
// 1280 x 720 by a camera that looks down on all of it, as the zone's camera looks down on
// the player. Prints "crowd_drawn RATIO LIMIT": the CPU of a drawn frame of 500 walkers
// (every thread of the process, the GL rasteriser's included) over that of one of 50;
// linear growth gives 10. Also prints the milliseconds of CPU each drawn walker adds and
// the draw calls each character takes.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench_util.h"
#include "crowd_rig.h"
#include "drawn_cpu.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/render_stats.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "support/test_env.h"

namespace {

constexpr double kLimit = 10;
constexpr int kSmall = 50;
constexpr int kLarge = crowd::kMostWalkers;
constexpr int kFrames = 30;
constexpr int kRepeats = 7;
/// From the crowd's centre to the camera: above and behind, as the zone's camera stands,
/// far enough back to see every corridor.
const eng::Vec3 kCameraOffset{0, 24, -16};
constexpr float kFieldOfView = 30;

struct Drawn {
    double seconds = 0;    ///< CPU a frame, the median of the repeats
    double drawCalls = 0;  ///< a frame
};

/// A camera over the middle of the walkers, looking at them.
void AimCamera(eng::Camera &camera, const crowd::CrowdRig &rig) {
    eng::Vec3 centre{};
    const auto characters = rig.Characters();
    for (const auto &actor : characters) centre = centre + actor->transform()->position();
    if (!characters.empty()) centre = centre * (1.0f / float(characters.size()));
    const eng::Vec3 eye = centre + kCameraOffset;
    camera.transform()->position(eye);
    camera.transform()->rotation(eng::Quat::LookRotation(centre - eye, {0, 1, 0}));
}

Drawn DrawnFrame(crowd::CrowdRig &rig) {
    std::vector<double> samples;
    const eng::RenderCounts before = eng::RenderCounters();
    for (int r = 0; r < kRepeats; ++r)
        samples.push_back(bench::CpuOfFrames(kFrames, [&rig] { rig.Frame(); }) / kFrames);
    const eng::RenderCounts counts = eng::RenderCounters() - before;
    return {bench::Median(samples), double(counts.drawCalls) / (kRepeats * kFrames)};
}

}  // namespace

int main(int argc, char **argv) {
    const bool ratiosOnly = bench::RatiosOnly(argc, argv);
    support::PrepareTestProcess();
    if (!eng::Display::Open({1280, 720, false, true, 0, false, "crowd_drawn"})) {
        std::fprintf(stderr, "crowd_drawn: no GL context to draw with\n");
        return 1;
    }
    crowd::CrowdRig rig;
    if (!rig.Up()) {
        std::fprintf(stderr, "crowd_drawn: the sample's zone and characters could not be set up\n");
        return 1;
    }
    auto eye = eng::Object::Create("Camera");
    auto camera = eye->AddComponent<eng::Camera>();
    camera->fieldOfView = kFieldOfView;
    camera->backgroundColor = {0.05f, 0.06f, 0.1f, 1};
    bool walking = rig.Populate(kSmall);
    AimCamera(*camera, rig);
    const Drawn small = walking ? DrawnFrame(rig) : Drawn{};
    walking = walking && rig.Populate(kLarge);
    AimCamera(*camera, rig);
    const Drawn large = walking ? DrawnFrame(rig) : Drawn{};
    rig.Down();
    eng::Display::Close();
    const double ratio = small.seconds > 0 ? large.seconds / small.seconds : 0;
    const double perWalkerMs = (large.seconds - small.seconds) / (kLarge - kSmall) * 1e3;
    const double callsPerCharacter = (large.drawCalls - small.drawCalls) / (kLarge - kSmall);
    if (!ratiosOnly) {
        std::printf(
            "# drawn frame of %d walkers: %.2f ms of CPU, %.0f draw calls; of %d: %.2f ms, %.0f draw calls\n",
            kSmall, small.seconds * 1e3, small.drawCalls, kLarge, large.seconds * 1e3, large.drawCalls);
        std::printf("# each drawn walker: %.3f ms of CPU, %.2f draw calls\n", perWalkerMs, callsPerCharacter);
    }
    std::printf("crowd_drawn %.2f %g\n", ratio, kLimit);
    return walking && ratio <= kLimit ? 0 : 1;
}
