#pragma once
/// Named timing samples for the scripts and the game: BeginSample and EndSample bracket a
/// piece of work (they nest); the last measured length of each name can be read back.
/// Disabled, the calls cost a flag test.

#include <string>

#include "engine/core/reflect_marks.h"

namespace eng {

class REFLECTED Profiler {
public:
    static bool enabled() { return enabled_; }
    static void enabled(bool value);

    static void BeginSample(const std::string &name);
    /// Ends the innermost open sample; an end without a begin is ignored.
    static void EndSample();
    /// Seconds the named sample took when it last ended; 0 when it never did.
    static double GetLastSampleSeconds(const std::string &name);
    /// Samples begun and not yet ended.
    static int openSampleCount();

private:
    static inline bool enabled_ = true;
};

}  // namespace eng
