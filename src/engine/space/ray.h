#pragma once
/// A half-line in world space and what a ray cast reports about the surface it meets.

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"

namespace eng {

class Collider;
class Transform;

struct REFLECTED Ray {
    Vec3 origin;
    Vec3 direction{0, 0, 1};  ///< Of length 1.

    Ray() = default;
    /// The direction is normalised.
    Ray(Vec3 origin_, Vec3 direction_) : origin(origin_), direction(direction_.normalized()) {}
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct REFLECTED RaycastHit {
    Vec3 point;
    Vec3 normal;  ///< Of length 1, facing the ray's origin.
    float distance = 0;
    Handle<Collider> collider;

    Handle<Transform> transform() const;
};

}  // namespace eng
