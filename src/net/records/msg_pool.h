#pragma once
/// A stack pool of shared objects with three optional actions: make one when the pool is
/// empty, reset one that comes back, release those still pooled when the pool is cleared.

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace NetWork {

template <class T>
class MsgPool {
public:
    using CreateAction = std::function<std::shared_ptr<T>()>;
    using CallbackAction = std::function<void(T &)>;

    MsgPool() { objectStack.reserve(kInitialCapacity); }

    void SetCreateAction(CreateAction action) { createAction = std::move(action); }
    void SetRecycleAction(CallbackAction action) { OnRecycle = std::move(action); }
    void SetDisposeAction(CallbackAction action) { disposeAction = std::move(action); }

    /// The top object; else what the create action makes; else null.
    std::shared_ptr<T> Get() {
        if (objectStack.empty()) return createAction ? createAction() : nullptr;
        auto top = std::move(objectStack.back());
        objectStack.pop_back();
        return top;
    }

    /// Resets the object and pushes it; with checkExist an object already pooled is not
    /// pushed again (its reset still runs).
    void Recycle(const std::shared_ptr<T> &t, bool checkExist) {
        if (!t) return;
        if (OnRecycle) OnRecycle(*t);
        if (checkExist && Contains(t)) return;
        objectStack.push_back(t);
    }

    /// Runs the dispose action on every pooled object, top first, then empties the pool.
    void ClearPool() {
        if (disposeAction)
            for (auto it = objectStack.rbegin(); it != objectStack.rend(); ++it) disposeAction(**it);
        objectStack.clear();
    }

    std::size_t Count() const { return objectStack.size(); }
    bool Contains(const std::shared_ptr<T> &t) const {
        return std::find(objectStack.begin(), objectStack.end(), t) != objectStack.end();
    }

private:
    static constexpr std::size_t kInitialCapacity = 30;
    std::vector<std::shared_ptr<T>> objectStack;
    CreateAction createAction;
    CallbackAction OnRecycle;
    CallbackAction disposeAction;
};

}  // namespace NetWork
