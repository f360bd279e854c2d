#pragma once
/// A bounded last-in-first-out stack of plain objects. A full stack drops what is given
/// back; an object it already holds is not taken twice.

#include <algorithm>
#include <vector>

#include "core/log/log_util.h"

namespace Common::GameObjectPool {

template <class T>
class ObjectPool {
public:
    explicit ObjectPool(int maxCount) : MaxCount(maxCount) {}
    virtual ~ObjectPool() = default;

    /// The capacity; lowering it drops nothing already held.
    int MaxCount;

    /// The most recently given-back object, or the empty value.
    virtual T Get() {
        if (objectStack.empty()) return T{};
        T item = objectStack.back();
        objectStack.pop_back();
        return item;
    }

    virtual void Recycle(const T &obj) {
        if (!obj) {
            BrenicLog::LogUtil::Error(
                "ObjectPool", "Recycle",
                eng::Value("Recycle object to pool error: Null object is not allowed to recycle."));
            return;
        }
        if (std::find(objectStack.begin(), objectStack.end(), obj) != objectStack.end()) return;
        if (int(objectStack.size()) < MaxCount) objectStack.push_back(obj);
    }

    virtual void Clear() { objectStack.clear(); }
    int CurrentCount() const { return int(objectStack.size()); }

private:
    std::vector<T> objectStack;
};

}  // namespace Common::GameObjectPool
