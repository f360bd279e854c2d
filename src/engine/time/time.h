#pragma once
/// Frame time of the engine: scaled and unscaled delta and clock, the time scale (0 too),
/// the frame count, the 0.02 s fixed step and the target frame rate. The frame loop
/// advances it once a frame; inside a fixed step the delta reads as the fixed step.

#include <cstdint>
#include <string>

#include "engine/core/reflect_marks.h"

namespace eng {

/// A local calendar time, from the installed clock.
struct REFLECTED CalendarTime {
    int year = 1970, month = 1, day = 1;  ///< month 1-12, day 1-31
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    int dayOfWeek = 4;  ///< 0 is Sunday.
    std::int64_t unixMilliseconds = 0;
};

class REFLECTED Time {
public:
    /// Scaled seconds of the current frame (the fixed step inside a fixed update).
    static float deltaTime();
    static float unscaledDeltaTime();
    /// Scaled seconds since start; above 0 from the first frame on.
    static float time();
    static float unscaledTime();
    /// Real seconds since the engine started, read now.
    static float realtimeSinceStartup();
    static float timeScale();
    /// Negative scales are taken as 0.
    static void timeScale(float scale);
    static float fixedDeltaTime();
    static void fixedDeltaTime(float seconds);
    /// The longest delta one frame may take, so that a stall does not run many fixed steps.
    static float maximumDeltaTime();
    static void maximumDeltaTime(float seconds);
    /// Frames begun since start; 1 during the first frame.
    static int frameCount();
    /// Frames per second to aim for; -1 runs as fast as possible.
    static int targetFrameRate();
    static void targetFrameRate(int fps);
    /// Local calendar time of the installed clock.
    static CalendarTime Now();
    /// Milliseconds since 1970 of the installed clock.
    static std::int64_t UnixMilliseconds();

    // Driven by the frame loop.
    HIDDEN static void BeginFrame(float unscaledDelta);
    HIDDEN static void BeginFixedStep();
    HIDDEN static void EndFixedStep();
    /// Back to the state before the first frame.
    HIDDEN static void Reset();
};

}  // namespace eng
