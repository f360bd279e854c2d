/*
 * Runs one frame as a fixed sequence that mixes the scene world's own passes with phases other
 * subsystems fill through AddStep. The phase lists and the frame clock share one state, reached
 * through L(). RunFrame sets the time first, so everything after it sees the same frame, and
 * leaves destruction until drawing and end-of-frame routines are over.
 */
#include "engine/app/frame_loop.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/app/screen_input_feed.h"
#include "engine/core/heap_pages.h"
#include "engine/input/input.h"
#include "engine/render/display.h"
#include "engine/render/graphics.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_world.h"
#include "engine/time/clock.h"
#include "engine/time/guard.h"
#include "engine/time/routine.h"
#include "engine/time/time.h"

namespace eng {
namespace {

struct StepEntry {
    int id = 0;
    std::string place;
    FrameLoop::Step step;
    bool removed = false;
};

// Relies on Render being the last phase; one declared after it would index past the array.
constexpr std::size_t kPhaseCount = std::size_t(FramePhase::Render) + 1;

struct LoopState {
    std::array<std::vector<StepEntry>, kPhaseCount> phases;
    int next_id = 1;
    std::optional<float> fixed_delta;
    bool measured_once = false;
    double last_seconds = 0;
};

// Allocated once and never deleted, so the steps outlive static destruction at exit.
LoopState &L() {
    static LoopState *state = [] {
        auto *s = new LoopState;
        // The UI reads the window's input first in the Input phase.
        s->phases[std::size_t(FramePhase::Input)].push_back(
            {s->next_id++, "screen input", &FeedScreenInput, false});
        return s;
    }();
    return *state;
}

void RunPhase(FramePhase phase) {
    auto &steps = L().phases[std::size_t(phase)];
    // Steps may add or remove steps while they run.
    const std::size_t count = steps.size();
    // The count is taken beforehand, so a step added to this phase while it runs waits for the
    // next frame.
    for (std::size_t i = 0; i < count && i < steps.size(); ++i) {
        if (steps[i].removed) continue;
        // Runs a copy, because an AddStep from inside the step can reallocate the vector that
        // holds the original.
        auto step = steps[i].step;
        RunGuarded([&] { return steps[i].place; }, step);
    }
    // Erased only after the loop, so indices hold still while steps run.
    std::erase_if(steps, [](const StepEntry &entry) { return entry.removed; });
}

float NextDelta() {
    LoopState &s = L();
    if (s.fixed_delta) return *s.fixed_delta;
    double now = CurrentClock().MonotonicSeconds();
    // The first measured frame has no predecessor and gets 0; readings of 10.000 and then 10.016
    // give 0.016.
    float delta = s.measured_once ? float(now - s.last_seconds) : 0;
    s.measured_once = true;
    s.last_seconds = now;
    return delta;
}

}  // namespace

int FrameLoop::AddStep(FramePhase phase, std::string place, Step step) {
    LoopState &s = L();
    int id = s.next_id++;
    s.phases[std::size_t(phase)].push_back({id, std::move(place), std::move(step), false});
    return id;
}

// Only marks the entry, which RunPhase then skips and erases; an unknown id changes nothing.
void FrameLoop::RemoveStep(int id) {
    for (auto &steps : L().phases)
        for (auto &entry : steps)
            if (entry.id == id) entry.removed = true;
}

void FrameLoop::fixedFrameDelta(std::optional<float> seconds) {
    // Written as a negation so that NaN is refused along with negative values, both falling back
    // to measured time; 0 is accepted.
    if (seconds && !(*seconds >= 0)) seconds.reset();
    L().fixed_delta = seconds;
}

std::optional<float> FrameLoop::fixedFrameDelta() { return L().fixed_delta; }

void FrameLoop::RunFrame() {
    Time::BeginFrame(NextDelta());
    RunPhase(FramePhase::PollIO);
    RunGuarded([] { return "scene loading"; }, [] { SceneManager::Poll(); });
    SceneWorld::DeliverMessages();
    RunGuarded([] { return "window events"; },
               [] {
                   Display::PollEvents();
                   Input::BeginFrame();
               });
    RunPhase(FramePhase::Input);
    RunPhase(FramePhase::UIEvents);
    SceneWorld::RunStarts();
    SceneWorld::RunFixedUpdates();
    SceneWorld::RunUpdates();
    routines::RunDue();
    SceneWorld::RunDelayedCalls();
    RunPhase(FramePhase::Animation);
    SceneWorld::RunLateUpdates();
    RunPhase(FramePhase::UILayout);
    RunPhase(FramePhase::Render);
    RunGuarded([] { return "drawing"; }, [] { Graphics::EndFrame(); });
    routines::RunEndOfFrame();
    SceneWorld::RunDestruction();
    // What the frame made on the heap is read again in the frames after it.
    detail::KeepHeapOnHugePages();
}

}  // namespace eng
