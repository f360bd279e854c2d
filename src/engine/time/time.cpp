/*
 * Keeps the frame clock in one static state that the getters read and the frame loop advances.
 * BeginFrame moves the scaled and unscaled clocks; fixed steps then catch up with the scaled one,
 * as FixedStepDue tells. Between BeginFixedStep and EndFixedStep, deltaTime and time read the
 * fixed values. Real and calendar time come from the installed clock.
 */
#include "engine/time/time.h"

#include <algorithm>

#include "engine/time/clock.h"

namespace eng {
namespace {

constexpr float kDefaultFixedStep = 0.02f;
constexpr float kDefaultMaximumDelta = 1.0f / 3.0f;

struct TimeState {
    float delta = 0, unscaled_delta = 0;
    // The sums are doubles so that small deltas still count after a long run; the getters narrow
    // them to float.
    double time = 0, unscaled_time = 0;
    double fixed_time = 0;
    float scale = 1;
    float fixed = kDefaultFixedStep;
    float maximum_delta = kDefaultMaximumDelta;
    int frame = 0;
    int target_frame_rate = -1;
    bool in_fixed = false;
    bool started = false;
    double start_seconds = 0;
};

TimeState &State() {
    static TimeState state;
    return state;
}

/// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(std::int64_t z, int &year, int &month, int &day) {
    // Counts from 1 March of year 0, which puts a leap day last in its year. Day 0 gives era 4,
    // yoe 369, doy 306 and mp 10: 1 January 1970.
    z += 719468;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = unsigned(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t y = std::int64_t(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February end the March-based year, so they belong to the next calendar year.
    year = int(y + (month <= 2));
}

}  // namespace

float Time::deltaTime() {
    const TimeState &s = State();
    return s.in_fixed ? s.fixed : s.delta;
}
float Time::unscaledDeltaTime() { return State().unscaled_delta; }
float Time::time() {
    const TimeState &s = State();
    return float(s.in_fixed ? s.fixed_time : s.time);
}
float Time::unscaledTime() { return float(State().unscaled_time); }

float Time::realtimeSinceStartup() {
    TimeState &s = State();
    if (!s.started) {
        s.started = true;
        s.start_seconds = CurrentClock().MonotonicSeconds();
    }
    return float(CurrentClock().MonotonicSeconds() - s.start_seconds);
}

float Time::timeScale() { return State().scale; }
// A NaN fails the comparison too and becomes 0.
void Time::timeScale(float scale) { State().scale = scale > 0 ? scale : 0; }
float Time::fixedDeltaTime() { return State().fixed; }
void Time::fixedDeltaTime(float seconds) {
    if (seconds > 0) State().fixed = seconds;
}
float Time::maximumDeltaTime() { return State().maximum_delta; }
void Time::maximumDeltaTime(float seconds) {
    if (seconds > 0) State().maximum_delta = seconds;
}
int Time::frameCount() { return State().frame; }
int Time::targetFrameRate() { return State().target_frame_rate; }
void Time::targetFrameRate(int fps) { State().target_frame_rate = fps > 0 ? fps : -1; }

std::int64_t Time::UnixMilliseconds() { return CurrentClock().WallMilliseconds(); }

CalendarTime Time::Now() {
    Clock &clock = CurrentClock();
    CalendarTime out;
    out.unixMilliseconds = clock.WallMilliseconds();
    std::int64_t local =
        out.unixMilliseconds + std::int64_t(clock.UtcOffsetSeconds(out.unixMilliseconds)) * 1000;
    constexpr std::int64_t kDay = 86400000;
    // Rounds down, also before 1970: local -1 gives day -1 and in_day 86399999, the last
    // millisecond of 31 December 1969.
    std::int64_t days = local >= 0 ? local / kDay : (local - kDay + 1) / kDay;
    std::int64_t in_day = local - days * kDay;
    CivilFromDays(days, out.year, out.month, out.day);
    out.hour = int(in_day / 3600000);
    out.minute = int(in_day / 60000 % 60);
    out.second = int(in_day / 1000 % 60);
    out.millisecond = int(in_day % 1000);
    // Adding 11 keeps the sum positive, as days % 7 may be as low as -6; day -1 gives 10 % 7 = 3,
    // a Wednesday.
    out.dayOfWeek = int(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    return out;
}

void Time::BeginFrame(float unscaledDelta) {
    TimeState &s = State();
    // Called for its side effect: the first call fixes the start of real time.
    realtimeSinceStartup();
    // The first frame has no previous one to measure from; give it one fixed step so that
    // the clock is above 0 from the start.
    if (!(unscaledDelta > 0)) unscaledDelta = s.frame == 0 ? s.fixed : 0;
    ++s.frame;
    s.unscaled_delta = unscaledDelta;
    // The cap comes before the scale: by default a 1 s stall at scale 2 gives about 0.67 s, while
    // unscaled time takes the whole second.
    s.delta = std::min(unscaledDelta, s.maximum_delta) * s.scale;
    s.time += s.delta;
    s.unscaled_time += unscaledDelta;
}

void Time::BeginFixedStep() {
    TimeState &s = State();
    s.in_fixed = true;
    s.fixed_time += s.fixed;
}

void Time::EndFixedStep() { State().in_fixed = false; }

// Also restores the default scale, steps and frame rate; real time starts again at its next
// reading.
void Time::Reset() { State() = TimeState(); }

namespace detail {
/// True when another fixed step is due before the frame's time; used by the frame loop.
bool FixedStepDue() {
    const TimeState &s = State();
    // The small tolerance keeps rounding in the sums from delaying a due step by a frame.
    return s.fixed_time + s.fixed <= s.time + 1e-7;
}
}  // namespace detail

}  // namespace eng
