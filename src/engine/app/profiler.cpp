/*
 * Times named samples with a stack: BeginSample pushes a name and start time, EndSample closes the
 * newest and stores its seconds under that name, replacing the earlier figure.
 */
#include "engine/app/profiler.h"

#include <chrono>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {

namespace {
using Clock = std::chrono::steady_clock;

struct Samples {
    std::vector<std::pair<std::string, Clock::time_point>> open;
    std::unordered_map<std::string, double> last;
};

Samples &State() {
    static Samples samples;
    return samples;
}
}  // namespace

void Profiler::enabled(bool value) {
    enabled_ = value;
    // Open samples are dropped because EndSample does nothing while disabled; finished figures
    // stay readable.
    if (!value) State().open.clear();
}

void Profiler::BeginSample(const std::string &name) {
    if (!enabled_) return;
    State().open.emplace_back(name, Clock::now());
}

void Profiler::EndSample() {
    Samples &samples = State();
    if (!enabled_ || samples.open.empty()) return;
    auto [name, start] = std::move(samples.open.back());
    samples.open.pop_back();
    samples.last[name] = std::chrono::duration<double>(Clock::now() - start).count();
}

double Profiler::GetLastSampleSeconds(const std::string &name) {
    auto it = State().last.find(name);
    // A name never finished reads as 0, without adding an entry.
    return it == State().last.end() ? 0.0 : it->second;
}

int Profiler::openSampleCount() { return int(State().open.size()); }

}  // namespace eng
