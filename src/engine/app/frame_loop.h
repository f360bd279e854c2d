#pragma once
/// One frame of the engine, in this order: poll I/O and input; UI events; start hooks;
/// fixed steps; update; routines and delayed calls; animators, timelines and tweens; late
/// update; UI layout; render; end-of-frame routines; deferred destruction. Subsystems add
/// their work to the phases that are not the scene's own. Each step is guarded: an
/// exception is logged with its place and the frame goes on.

#include <functional>
#include <optional>
#include <string>

namespace eng {

enum class FramePhase {
    PollIO,     ///< Sockets, HTTP, asset loads, scene loads, posted messages.
    Input,      ///< Window events, touches, keys.
    UIEvents,   ///< Pointer and widget events.
    Animation,  ///< Animators, timelines and tweens, after routines.
    UILayout,   ///< After late update.
    Render,
};

class FrameLoop {
public:
    using Step = std::function<void()>;
    /// Adds work to a phase, run after the steps already there. place names it in logs.
    /// Returns an id for RemoveStep.
    static int AddStep(FramePhase phase, std::string place, Step step);
    static void RemoveStep(int id);

    /// Each frame takes exactly this many unscaled seconds instead of the measured time;
    /// nullopt measures again.
    static void fixedFrameDelta(std::optional<float> seconds);
    static std::optional<float> fixedFrameDelta();

    /// Runs one frame.
    static void RunFrame();
};

}  // namespace eng
