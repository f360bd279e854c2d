#pragma once
/// The sound output: the machine's default device, opened on first use, or a loopback
/// device whose mix the program reads back (tests do). Without a device the engine runs
/// silent: sources keep their state and clocks, nothing is heard, and one line says so.

#include <vector>

#include "engine/core/reflect_marks.h"

namespace eng {

class REFLECTED AudioDevice {
public:
    /// True while a device (speakers or loopback) mixes the sources.
    static bool available();
    /// Opens the default device when none has been tried yet; false when running silent.
    HIDDEN static bool Ensure();
    /// Replaces the device by a loopback one that mixes stereo float at this rate only when
    /// Render asks for samples. False when the library cannot make one.
    HIDDEN static bool OpenLoopback(int frequency = 48000);
    /// The next frames of the loopback mix, interleaved left and right.
    HIDDEN static std::vector<float> Render(int frames);
    /// Closes the device; the next Ensure tries the default device again.
    HIDDEN static void Close();
    /// Counts device openings, so that buffers and sources made on an earlier device are
    /// known to be gone.
    HIDDEN static int generation();
};

}  // namespace eng
