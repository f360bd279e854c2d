#pragma once
/// One touch as the input manager reads it: its phase, its screen position in pixels and
/// the finger. A mouse counts as finger 0.

#include <optional>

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

/// The touches of the frame on a phone; elsewhere 1 while the left mouse button is pressed,
/// held or released this frame, else 0.
int ReadTouchCount();

/// The frame's touch at index on a phone (none past the touch count); elsewhere the mouse
/// button of that index at the mouse position, as finger 0: Down when pressed this frame,
/// Up when released this frame, Move while held, None otherwise.
std::optional<TouchMsg> ReadTouchMsg(int index);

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
