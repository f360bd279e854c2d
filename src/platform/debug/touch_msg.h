#pragma once
/// One touch as the input manager reads it: its phase, its screen position in pixels and
/// the finger. A mouse counts as finger 0.

#include "engine/core/reflect_marks.h"
#include "engine/input/input.h"
#include "engine/math/vector.h"

enum class REFLECTED TouchType { None = 0, Down = 1, Move = 2, Up = 3 };

struct REFLECTED TouchMsg {
    ::TouchType Type = TouchType::None;
    eng::Vec3 Position;
    int fingerId = 0;
    bool isTouchUI = false;
};

/// The phase of a touch as a record's type: a cancelled touch has none.
inline TouchType TouchTypeOf(eng::TouchPhase phase) {
    switch (phase) {
        case eng::TouchPhase::Began:
            return TouchType::Down;
        case eng::TouchPhase::Moved:
        case eng::TouchPhase::Stationary:
            return TouchType::Move;
        case eng::TouchPhase::Ended:
            return TouchType::Up;
        case eng::TouchPhase::Canceled:
            break;
    }
    return TouchType::None;
}
