/*
 * Holds completions until Finish marks the operation done, then runs them in order; later ones run
 * at once through the same guard.
 */
#include "engine/io/async_operation.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/log.h"

namespace eng {
namespace {

void RunGuarded(const AsyncOperation::Completion &completion, AsyncOperation &operation) {
    try {
        completion(operation);
    } catch (const std::exception &error) {
        LogError(std::string("completion of an operation: ") + error.what());
    }
}

}  // namespace

void AsyncOperation::OnCompleted(Completion completion) {
    if (!completion) return;
    if (done_) {
        RunGuarded(completion, *this);
        return;
    }
    completions_.push_back(std::move(completion));
}

void AsyncOperation::SetProgress(float value) {
    if (done_) return;
    // Never moves backwards: at 0.5, a value of 0.3 leaves 0.5, and 1 gives 0.999.
    progress_ = std::clamp(value, progress_, 0.999f);
}

void AsyncOperation::Finish() {
    if (done_) return;
    // Set before the completions run, so one that attaches another or calls Finish again finds the
    // operation already done.
    done_ = true;
    progress_ = 1.0f;
    // Completions are one-shot: take them out before running them.
    auto keep = weak_from_this().lock();
    auto completions = std::move(completions_);
    completions_.clear();
    for (auto &completion : completions) RunGuarded(completion, *this);
}

}  // namespace eng
