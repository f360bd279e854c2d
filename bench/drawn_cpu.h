#pragma once
// CPU time of drawn frames: every thread of the process, the GL rasteriser's included,
// counted until GL has drawn what the frames sent.
#include <time.h>

#include <functional>

#include "engine/render/graphics.h"

namespace bench {

inline double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

/// CPU seconds of count runs of frame, until GL has drawn them all.
inline double CpuOfFrames(int count, const std::function<void()> &frame) {
    eng::Graphics::Finish();
    const double start = ProcessCpuSeconds();
    for (int i = 0; i < count; ++i) frame();
    eng::Graphics::Finish();
    return ProcessCpuSeconds() - start;
}

}  // namespace bench
