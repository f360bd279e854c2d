/*
 * Add and the two removals work on a copy of the list and then point OnEvent at it. Excute walks
 * the list it took at its start, so a callback removed during a dispatch may still run in it.
 */
#include "core/events/custom_event_listener.h"

namespace CustomEventSystem {

void CustomEventListener::Add(const EventListenerDelegate &callback) {
    auto next = std::make_shared<List>(*OnEvent);
    next->push_back(callback);
    OnEvent = std::move(next);
}

bool CustomEventListener::Remove(const EventListenerDelegate &callback) {
    const List &list = *OnEvent;
    // Walks from the back: of A, B, A the last A goes, leaving A, B. Testing before the decrement
    // keeps the unsigned index from wrapping on an empty list.
    for (std::size_t i = list.size(); i-- > 0;) {
        if (!(list[i] == callback)) continue;
        auto next = std::make_shared<List>(list);
        next->erase(next->begin() + std::ptrdiff_t(i));
        OnEvent = std::move(next);
        return true;
    }
    return false;
}

void CustomEventListener::RemoveOwnedBy(std::uintptr_t owner) {
    auto next = std::make_shared<List>(*OnEvent);
    const auto removed = std::erase_if(
        *next, [owner](const EventListenerDelegate &callback) { return callback.owner() == owner; });
    if (removed > 0) OnEvent = std::move(next);
}

void CustomEventListener::Excute(const eng::Value &evtParams) const {
    // Hold the list: callbacks may add or remove registrations while it is walked.
    std::shared_ptr<const List> snapshot = OnEvent;
    for (const EventListenerDelegate &callback : *snapshot) callback(evtParams);
}

}  // namespace CustomEventSystem
