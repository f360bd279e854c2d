#pragma once
/// Measures the overdraw of its camera's view: each measured frame the scene is drawn
/// once more into a small texture, every fragment counted, and the count divided by the
/// pixels. It keeps the largest frame value and the average over the frames sampled
/// since the last reset. Needs a GL context; without one nothing is sampled.

#include <memory>

#include "engine/scene/behaviour.h"

namespace eng {

class RenderTexture;

class REFLECTED OverdrawMonitor : public Behaviour {
public:
    /// Side of the square texture measured into; smaller is cheaper, the ratio is the same.
    int sampleSize = 128;

    bool isMeasuring() const { return measuring_; }
    void StartMeasurement() { measuring_ = true; }
    void StopMeasurement() { measuring_ = false; }
    void ResetSampling();
    void ResetExtremes() { max_ = 0; }

    float maxOverdraw() const { return max_; }
    float accumulatedAverageOverdraw() const { return samples_ ? float(sum_ / samples_) : 0; }
    float lastOverdraw() const { return last_; }
    int sampleCount() const { return samples_; }

    /// Samples one frame now; the monitor does this itself after each update while it
    /// measures.
    void Sample();

protected:
    void LateUpdate() override;

private:
    std::shared_ptr<RenderTexture> target_;
    bool measuring_ = false;
    double sum_ = 0;
    int samples_ = 0;
    float max_ = 0;
    float last_ = 0;
};

}  // namespace eng
