#pragma once
/// Runs one hook, routine step, delayed call or callback so that an exception from it is
/// logged with its place and the caller goes on with the next one.

#include <exception>
#include <string>
#include <utility>

#include "engine/core/log.h"

namespace eng {

/// place() makes the text that says where, only when something was thrown. Returns false
/// when fn threw.
template <class Place, class Fn>
bool RunGuarded(Place &&place, Fn &&fn) {
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (const std::exception &error) {
        LogError(std::string(place()) + ": " + error.what());
        return false;
    }
}

}  // namespace eng
