#pragma once
/// Listeners that a fixture puts on the game's event bus, taken off again when the holder
/// goes, so that no case hears the events of the next one.

#include <string>
#include <utility>
#include <vector>

#include "core/events/event_manager.h"

namespace support {

class BusListeners {
public:
    using Delegate = CustomEventSystem::EventManager::EventListenerDelegate;

    BusListeners() = default;
    ~BusListeners() { RemoveAll(); }
    BusListeners(const BusListeners &) = delete;
    BusListeners &operator=(const BusListeners &) = delete;

    void Add(const std::string &event, Delegate listener) {
        CustomEventSystem::EventManager::AddListener(event, listener);
        added_.emplace_back(event, std::move(listener));
    }
    /// Takes every listener added here off the bus, the last added first.
    void RemoveAll() {
        while (!added_.empty()) {
            CustomEventSystem::EventManager::RemoveListener(added_.back().first, added_.back().second);
            added_.pop_back();
        }
    }

private:
    std::vector<std::pair<std::string, Delegate>> added_;
};

}  // namespace support
