#pragma once
/// An operation that finishes in a later frame: an asset load, a bundle open, a
/// download. It turns done and runs its completions in one step, in the order they were
/// attached; a completion attached after that runs at once. Routines can wait on one.

#include <functional>
#include <memory>
#include <vector>

namespace eng {

class AsyncOperation {
public:
    using Completion = std::function<void()>;

    AsyncOperation() = default;
    virtual ~AsyncOperation() = default;
    AsyncOperation(const AsyncOperation &) = delete;
    AsyncOperation &operator=(const AsyncOperation &) = delete;

    bool done() const { return done_; }
    /// 0 to 1; 1 once done.
    float progress() const { return done_ ? 1.0f : progress_; }

    /// Runs the completion when the operation is done, at once when it is already.
    void OnDone(Completion completion);

protected:
    void SetProgress(float progress) { progress_ = progress; }
    /// Marks the operation done and runs the completions. A completion that throws is
    /// logged and the next runs.
    void Finish();

private:
    bool done_ = false;
    float progress_ = 0.0f;
    std::vector<Completion> completions_;
};

}  // namespace eng
