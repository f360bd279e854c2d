// How a frame's cost grows with the number of moving objects: a frame of 10,000 over one of
// 1,000. Linear growth gives 10; the limit leaves room for cache effects.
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

constexpr double kLimit = 12;
constexpr int kGroupSize = 10;  ///< A moving root with moving children.
constexpr int kFrames = 30;
constexpr int kRepeats = 7;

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

/// Median seconds of one frame with count moving objects.
double FrameSeconds(int count) {
    eng::SceneWorld::DestroyEverything();
    Populate(count);
    eng::FrameLoop::RunFrame();  // starts
    return bench::MedianSeconds(kRepeats,
                                [] {
                                    for (int f = 0; f < kFrames; ++f) eng::FrameLoop::RunFrame();
                                }) /
           kFrames;
}

}  // namespace

int main(int argc, char **argv) {
    bool ratios_only = bench::RatiosOnly(argc, argv);
    eng::FrameLoop::fixedFrameDelta(1.0f / 60);
    double small = FrameSeconds(1000);
    double large = FrameSeconds(10000);
    eng::SceneWorld::DestroyEverything();
    double ratio = small > 0 ? large / small : 0;
    if (!ratios_only) std::printf("frame of 1,000: %.1f us, of 10,000: %.1f us\n", small * 1e6, large * 1e6);
    std::printf("scene_scale %.2f %g\n", ratio, kLimit);
    return ratio <= kLimit ? 0 : 1;
}
