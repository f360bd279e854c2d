#pragma once
/// A half-line from an origin along a unit direction.

#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"

namespace eng {

struct REFLECTED Ray {
    Vec3 origin;
    Vec3 direction{0, 0, 1};  ///< Unit length.

    Ray() = default;
    Ray(Vec3 origin_, Vec3 direction_) : origin(origin_), direction(direction_.normalized()) {}
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace eng
