#pragma once
/// An operation that finishes over later frames: a scene load, a bundle open, an asset
/// load. It turns done and runs its completions in one step, in the order attached. A
/// routine can wait for one; completions attached after it finished run at once.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/reflect_marks.h"

namespace eng {

class REFLECTED AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
public:
    virtual ~AsyncOperation() = default;

    bool isDone() const { return done_; }
    /// 0 to 1; a scene load stops at 0.9 while it waits to be allowed to activate.
    float progress() const { return progress_; }
    int priority = 0;
    /// When false, a scene load stays at 0.9 until it is set.
    bool allowSceneActivation = true;

    using Completion = std::function<void(AsyncOperation &)>;
    /// Runs fn when the operation is done (at once when it already is).
    void OnCompleted(Completion fn);

    /// Sets the progress (kept below 1 until Finish).
    void SetProgress(float value);
    /// Marks done, progress 1, and runs the completions in the order attached. Once only.
    void Finish();

private:
    bool done_ = false;
    float progress_ = 0;
    std::vector<Completion> completions_;
};

}  // namespace eng
