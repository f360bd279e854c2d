// How a frame's cost grows with the number of moving objects, in two steps of ten: a frame of
// 10,000 over one of 1,000 ("scene_scale_10k"), and of 100,000 over 10,000
// ("scene_scale_100k"). Linear growth gives 10 for each; a fixed cost shows in the first
// step, a cache cliff in the second. The limit leaves room for cache effects.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_util.h"
#include "engine/app/frame_loop.h"
#include "engine/math/quat.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_world.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"

namespace {

constexpr double kLimit = 11;
constexpr int kGroupSize = 10;  ///< A moving root with moving children.
/// Object updates a timed run holds, so that every size runs about as long.
constexpr int kObjectFrames = 2'000'000;
constexpr int kRounds = 7;

/// Moves and turns its object a little every frame, and reads its world position back.
class Mover : public eng::Behaviour {
public:
    eng::Vec3 velocity{1, 0, 0.5f};
    float sum = 0;

protected:
    void Update() override {
        auto t = transform();
        float dt = eng::Time::deltaTime();
        t->localPosition(t->localPosition() + velocity * dt);
        t->Rotate(eng::Vec3(0, 30 * dt, 0));
        sum += t->position().x;
    }
};

void Populate(int count) {
    for (int i = 0; i < count; i += kGroupSize) {
        auto root = eng::Object::Create("group");
        root->AddComponent<Mover>();
        for (int j = 1; j < kGroupSize && i + j < count; ++j)
            eng::Object::Create("member", root)->AddComponent<Mover>()->velocity =
                eng::Vec3(0, 0.1f * float(j), 0);
    }
}

/// Seconds of one frame with count moving objects, over a run of frames on a scene made anew.
double FrameSeconds(int count) {
    eng::SceneWorld::DestroyEverything();
    Populate(count);
    eng::FrameLoop::RunFrame();  // starts
    const int frames = std::max(10, kObjectFrames / count);
    return bench::Seconds(
        [frames] {
            for (int f = 0; f < frames; ++f) eng::FrameLoop::RunFrame();
        },
        frames);
}

/// A frame of ten times count objects over a frame of count, in interleaved rounds.
bench::Ratio Step(const char *name, int count) {
    return bench::Interleaved(
        name, kRounds, [count] { return FrameSeconds(count * 10); }, [count] { return FrameSeconds(count); });
}

}  // namespace

int main(int argc, char **argv) {
    bool ratios_only = bench::RatiosOnly(argc, argv);
    eng::FrameLoop::fixedFrameDelta(1.0f / 60);
    const bench::Ratio first = Step("scene_scale_10k", 1000);
    const bench::Ratio second = Step("scene_scale_100k", 10000);
    eng::SceneWorld::DestroyEverything();
    if (!ratios_only)
        std::printf("frame of 1,000: %.1f us, of 10,000: %.1f us, of 100,000: %.1f us\n",
                    bench::Median(first.bottom) * 1e6, bench::Median(first.top) * 1e6,
                    bench::Median(second.top) * 1e6);
    const bool firstHolds = bench::Report("scene_scale_10k", first, kLimit);
    const bool secondHolds = bench::Report("scene_scale_100k", second, kLimit);
    return firstHolds && secondHolds ? 0 : 1;
}
