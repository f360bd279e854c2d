/*
 * Holds completions until Finish runs them under a guard, so one that throws a standard exception
 * does not stop the rest.
 */
#include "engine/time/async_operation.h"

#include <algorithm>

#include "engine/time/guard.h"

namespace eng {

void AsyncOperation::OnCompleted(Completion fn) {
    if (!fn) return;
    if (done_) {
        RunGuarded([] { return "completion of an operation"; }, [&] { fn(*this); });
        return;
    }
    completions_.push_back(std::move(fn));
}

void AsyncOperation::SetProgress(float value) {
    if (done_) return;
    // Never moves backwards: after 0.5, a value of 0.3 leaves 0.5.
    progress_ = std::clamp(value, progress_, 0.999f);
}

void AsyncOperation::Finish() {
    if (done_) return;
    // Set before the completions run, so a nested Finish returns and a nested OnCompleted runs at
    // once.
    done_ = true;
    progress_ = 1;
    // Keep the operation alive while its completions run, and let them attach more.
    auto keep = weak_from_this().lock();
    auto completions = std::move(completions_);
    completions_.clear();
    for (auto &fn : completions) RunGuarded([] { return "completion of an operation"; }, [&] { fn(*this); });
}

}  // namespace eng
