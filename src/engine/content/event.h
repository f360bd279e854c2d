#pragma once
/// A stored event: the calls wired in a scene or template (a target, a public method
/// name and an optional fixed argument), followed by listeners added at run time. A
/// button's click, a slider's change and a scroll view's value change are such events.

#include <algorithm>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"

namespace eng {

/// One wired call. With a null argument the event's own arguments are passed on.
struct REFLECTED PersistentCall {
    Handle<Entity> target;
    std::string method;
    Value argument;
};

namespace detail {
/// Calls the method by name through the type registry; a missing target is skipped and
/// a failing call is logged, so that one bad wire does not stop the others.
void InvokePersistent(const PersistentCall &call, std::span<const Value> event_args);

template <class T>
Value EventValue(const T &v) {
    if constexpr (std::is_constructible_v<Value, const T &>)
        return Value(v);
    else
        return Value::Box(v);
}
}  // namespace detail

template <class... A>
class Event {
public:
    using Listener = Callback<void(A...)>;

    Event() = default;
    /// A copy takes the wired calls only: listeners belong to whoever added them.
    Event(const Event &other) : calls(other.calls) {}
    Event &operator=(const Event &other) {
        calls = other.calls;
        return *this;
    }

    /// Stored in templates and scenes; remapped when an object is copied.
    std::vector<PersistentCall> calls;

    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    /// Removes the first listener equal to this one.
    void RemoveListener(const Listener &listener) {
        auto it = std::find(listeners_.begin(), listeners_.end(), listener);
        if (it != listeners_.end()) listeners_.erase(it);
    }
    /// Removes the listeners added at run time; the wired calls stay.
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return int(listeners_.size()); }

    /// The wired calls in order, then the listeners as they were when the call began.
    void Invoke(A... args) const {
        if (!calls.empty()) {
            Value values[] = {detail::EventValue(args)..., Value()};
            std::span<const Value> passed(values, sizeof...(A));
            auto wired = calls;
            for (const PersistentCall &call : wired) detail::InvokePersistent(call, passed);
        }
        auto snapshot = listeners_;
        for (const Listener &listener : snapshot) listener(args...);
    }

private:
    std::vector<Listener> listeners_;
};

}  // namespace eng
