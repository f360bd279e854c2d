#pragma once
/// The entry of one event name on the bus: the ordered list of its callbacks. Adding or
/// removing replaces the list as a whole, so a dispatch in progress keeps the list it
/// started with.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"

namespace CustomEventSystem {

class REFLECTED CustomEventListener {
public:
    /// A callback taking the event's one argument, which may be null.
    using EventListenerDelegate = eng::Callback<void(const eng::Value &)>;
    using List = std::vector<EventListenerDelegate>;

    /// The callbacks in the order they were added; never null.
    HIDDEN std::shared_ptr<const List> OnEvent = std::make_shared<const List>();
    int listenerCount() const { return int(OnEvent->size()); }

    void Add(const EventListenerDelegate &callback);
    /// Removes the last registration equal to the callback; false when there was none.
    bool Remove(const EventListenerDelegate &callback);
    /// Removes every callback of that owner (see eng::Callback::owner).
    HIDDEN void RemoveOwnedBy(std::uintptr_t owner);
    /// Calls every callback of the list as it stands now, in order. An error raised by a
    /// callback stops the rest of this call and goes on to the caller.
    void Excute(const eng::Value &evtParams) const;
};

}  // namespace CustomEventSystem
