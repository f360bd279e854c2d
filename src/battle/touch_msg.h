#pragma once
/// One touch or mouse button as the battle's target touch reads it.

#include <cstdint>

#include "engine/math/vector.h"

enum class TouchType : std::int32_t { None = 0, Down = 1, Move = 2, Up = 3 };

struct TouchMsg {
    TouchType Type = TouchType::None;
    /// Screen pixels; z is 0.
    eng::Vec3 Position{0, 0, 0};
    std::int32_t fingerId = 0;
};
