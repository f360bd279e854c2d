/*
 * Keeps one CustomEventListener per event name and routes registrations, removals and dispatches
 * to it by that name. The dictionaries are function-local statics, built at first use, so a
 * listener can register even while other static objects are still being set up. Init separately
 * fills the tables of ids and names; dispatching does not depend on it.
 */
#include "core/events/event_manager.h"

#include "core/events/event_const.h"

namespace CustomEventSystem {

EventManager::ListenerDict &EventManager::eventListenerDict() {
    static ListenerDict dict;
    return dict;
}

eng::OrderedMap<std::int16_t, std::string> &EventManager::eventDict() {
    static eng::OrderedMap<std::int16_t, std::string> dict;
    return dict;
}

eng::OrderedMap<std::string, std::string> &EventManager::eventName2Value() {
    static eng::OrderedMap<std::string, std::string> dict;
    return dict;
}

void EventManager::AddListener(std::string_view name, const EventListenerDelegate &callback) {
    auto &dict = eventListenerDict();
    auto it = dict.find(name);
    // The key is a copy of the name, so the caller's string need not outlive the call.
    if (it == dict.end()) it = dict.emplace(std::string(name), CustomEventListener()).first;
    it->second.Add(callback);
}

void EventManager::RemoveListener(std::string_view name, const EventListenerDelegate &callback) {
    auto &dict = eventListenerDict();
    auto it = dict.find(name);
    if (it != dict.end()) it->second.Remove(callback);
}

void EventManager::Dispatch(std::string_view name, const eng::Value &argument) {
    auto &dict = eventListenerDict();
    auto it = dict.find(name);
    if (it == dict.end()) return;
    // Copy the entry's list first: a callback may add names, which can move the entry.
    CustomEventListener entry = it->second;
    entry.Excute(argument);
}

void EventManager::RemoveListenersOf(std::uintptr_t owner) {
    // Entries stay in the dictionary even when their lists become empty, so the walk is not
    // disturbed.
    for (auto &[name, entry] : eventListenerDict()) entry.RemoveOwnedBy(owner);
}

bool EventManager::HasListener(std::string_view name) {
    return eventListenerDict().find(name) != eventListenerDict().end();
}

// Meant to run once: mEventIndex carries on from where it stood, so a second run would list the
// same names again under further ids.
void EventManager::Init() {
    for (const EventConst::Entry &constant : EventConst::kAll) {
        eventDict().insert_or_assign(mEventIndex, std::string(constant.name));
        if (constant.value != constant.name && !eventName2Value().contains(std::string(constant.name)))
            eventName2Value().insert_or_assign(std::string(constant.name), std::string(constant.value));
        ++mEventIndex;
    }
}

const eng::OrderedMap<std::int16_t, std::string> &EventManager::GetEventDefDict() { return eventDict(); }

const eng::OrderedMap<std::string, std::string> &EventManager::GetEventName2Value() {
    return eventName2Value();
}

}  // namespace CustomEventSystem
