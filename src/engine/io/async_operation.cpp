#include "engine/io/async_operation.h"

#include <exception>
#include <string>

#include "engine/core/log.h"

namespace eng {
namespace {

void RunGuarded(const AsyncOperation::Completion &completion) {
    try {
        completion();
    } catch (const std::exception &error) {
        LogError(std::string("completion: ") + error.what());
    }
}

}  // namespace

void AsyncOperation::OnDone(Completion completion) {
    if (!completion) return;
    if (done_) {
        RunGuarded(completion);
        return;
    }
    completions_.push_back(std::move(completion));
}

void AsyncOperation::Finish() {
    if (done_) return;
    done_ = true;
    // Completions are one-shot: take them out before running them.
    auto completions = std::move(completions_);
    completions_.clear();
    for (auto &completion : completions) RunGuarded(completion);
}

}  // namespace eng
