#pragma once
/// An operation that finishes in a later frame: an asset load, a bundle open, a
/// download. It turns done and runs its completions in one step, in the order they were
/// attached; a completion attached after that runs at once.

#include <functional>
#include <memory>
#include <vector>

namespace eng {

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
public:
    virtual ~AsyncOperation() = default;

    bool isDone() const { return done_; }
    /// 0 to 1; 1 once done.
    float progress() const { return progress_; }

    using Completion = std::function<void(AsyncOperation &)>;
    /// Runs the completion when the operation is done, at once when it already is.
    void OnCompleted(Completion completion);

    /// Sets the progress (kept below 1 until Finish).
    void SetProgress(float value);
    /// Marks the operation done and runs the completions, once. A completion that
    /// throws is logged and the next runs.
    void Finish();

private:
    bool done_ = false;
    float progress_ = 0.0f;
    std::vector<Completion> completions_;
};

}  // namespace eng
