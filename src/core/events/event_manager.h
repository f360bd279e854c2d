#pragma once
/// The process-wide event bus, keyed by event name. One side raises an event with one
/// argument; every callback registered for the name runs at once, in the order added.
/// The scripts reach it too, naming events by their ids (see EventConst).

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/events/custom_event_listener.h"
#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"

namespace CustomEventSystem {

class REFLECTED EventManager {
public:
    using EventListenerDelegate = CustomEventListener::EventListenerDelegate;

    /// Appends the callback to the name's list; a callback added twice runs twice.
    static void AddListener(std::string_view name, const EventListenerDelegate &callback);
    /// Removes the last registration equal to the callback. The name's entry stays.
    static void RemoveListener(std::string_view name, const EventListenerDelegate &callback);
    /// Runs the name's callbacks now, on this thread, each with the argument.
    static void Dispatch(std::string_view name, const eng::Value &argument = eng::Value());
    /// True once an entry exists for the name, also after its callbacks were removed.
    static bool HasListener(std::string_view name);
    /// Removes every callback of that owner under every name: a script state that closes
    /// takes the listeners made of its functions with it.
    HIDDEN static void RemoveListenersOf(std::uintptr_t owner);

    /// Numbers the EventConst names by their order. The script host runs it once.
    static void Init();
    static const eng::OrderedMap<std::int16_t, std::string> &GetEventDefDict();
    static const eng::OrderedMap<std::string, std::string> &GetEventName2Value();

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    using ListenerDict = std::unordered_map<std::string, CustomEventListener, NameHash, std::equal_to<>>;
    static ListenerDict &eventListenerDict();
    static inline std::int16_t mEventIndex = 0;
    static eng::OrderedMap<std::int16_t, std::string> &eventDict();
    /// Only constants whose value differs from their name; empty in this client.
    static eng::OrderedMap<std::string, std::string> &eventName2Value();
};

}  // namespace CustomEventSystem
