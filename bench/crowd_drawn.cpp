// crowd_drawn: the crowd of the sample's meadow (see crowd_rig.h) drawn offscreen at
// 1280 x 720 by a camera that looks down on all of it, as the zone's camera looks down on
// the player. Prints "crowd_drawn RATIO LIMIT": the CPU of a drawn frame of 500 walkers
// (every thread of the process, the GL rasteriser's included) over that of one of 50;
// linear growth gives 10. Also prints the milliseconds of CPU each drawn walker adds and
// the draw calls each character takes, beside the materials it draws with: at most one
// draw a material for each pass the picture needs.
#include <cstdint>
#include <cstdio>
#include <set>

#include "bench_util.h"
#include "crowd_rig.h"
#include "drawn_cpu.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/material.h"
#include "engine/render/render_stats.h"
#include "engine/render/renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "support/test_env.h"

namespace {

constexpr double kLimit = 10;
constexpr int kSmall = 50;
constexpr int kLarge = crowd::kMostWalkers;
constexpr int kFrames = 30;
constexpr int kRounds = 5;
/// From the crowd's centre to the camera: above and behind, as the zone's camera stands,
/// far enough back to see every corridor.
const eng::Vec3 kCameraOffset{0, 24, -16};
constexpr float kFieldOfView = 30;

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

/// The materials that a walker's shown renderers draw with, all its attachments included.
std::size_t MaterialsOfAWalker(const crowd::CrowdRig &rig) {
    const auto characters = rig.Characters();
    if (characters.empty()) return 0;
    std::set<const eng::Material *> materials;
    for (const auto &renderer : characters.front()->object()->GetComponentsInChildren<eng::Renderer>())
        if (renderer->enabled())
            for (const auto &material : renderer->sharedMaterials)
                if (material) materials.insert(material.get());
    return materials.size();
}

/// Draw calls of the drawn frames of each crowd.
struct Calls {
    std::uint64_t calls = 0, frames = 0;
    double perFrame() const { return frames ? double(calls) / double(frames) : 0; }
};

/// CPU seconds of one drawn frame of count walkers, over a run of frames; 0 when the crowd
/// could not be made.
double DrawnFrameSeconds(crowd::CrowdRig &rig, eng::Camera &camera, int count, Calls &calls) {
    if (!rig.Crowd(count)) return 0;
    AimCamera(camera, rig);
    const eng::RenderCounts before = eng::RenderCounters();
    const double seconds = bench::CpuOfFrames(kFrames, [&rig] { rig.Frame(); });
    calls.calls += (eng::RenderCounters() - before).drawCalls;
    calls.frames += kFrames;
    return seconds / kFrames;
}

}  // namespace

int main() {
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
    Calls small, large;
    const bench::Ratio ratio = bench::Interleaved(
        "crowd_drawn", kRounds, [&] { return DrawnFrameSeconds(rig, *camera, kLarge, large); },
        [&] { return DrawnFrameSeconds(rig, *camera, kSmall, small); });
    const bool walking = !rig.failed;
    const std::size_t materials = MaterialsOfAWalker(rig);
    rig.Down();
    eng::Display::Close();
    if (!walking || ratio.rounds.empty()) return bench::Report("crowd_drawn", 0, kLimit) ? 0 : 1;
    const double smallSeconds = bench::Median(ratio.bottom), largeSeconds = bench::Median(ratio.top);
    const double perWalkerMs = (largeSeconds - smallSeconds) / (kLarge - kSmall) * 1e3;
    const double callsPerCharacter = (large.perFrame() - small.perFrame()) / (kLarge - kSmall);
    {
        std::fprintf(
            stderr,
            "# drawn frame of %d walkers: %.2f ms of CPU, %.0f draw calls; of %d: %.2f ms, %.0f draw "
            "calls\n",
            kSmall, smallSeconds * 1e3, small.perFrame(), kLarge, largeSeconds * 1e3, large.perFrame());
        std::fprintf(stderr, "# each drawn walker: %.3f ms of CPU, %.2f draw calls, %zu materials\n",
                     perWalkerMs, callsPerCharacter, materials);
    }
    return bench::Report("crowd_drawn", ratio, kLimit) ? 0 : 1;
}
