#pragma once
/// Four thin boxes round a monster's collider, with one reference point each, and the
/// geometry that turns a ray into a hit point on them.

#include <vector>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"
#include "engine/scene/behaviour.h"
#include "engine/space/collider.h"

namespace eng {
class Transform;
}  // namespace eng

class REFLECTED HitBounds : public eng::Behaviour {
public:
    /// The -x, +x, +z and -z sides (set in the template).
    std::vector<eng::Handle<eng::BoxCollider>> boundObjs;
    /// One reference point per box, in the same order.
    std::vector<eng::Handle<eng::Transform>> points;

    /// Places the four boxes round the collider.
    void InitBounds(eng::Handle<eng::BoxCollider> col);
    /// Where the line from point along direct meets the vertical plane of the hit box.
    eng::Vec3 GetBoundPoint(eng::Handle<eng::Transform> hit, eng::Vec3 point, eng::Vec3 direct);
    static eng::Vec3 LineCrossPlane(eng::Vec3 point, eng::Vec3 direct, eng::Vec3 planeNormal,
                                    eng::Vec3 planePoint);

private:
    static constexpr float kThickness = 0.1f;
};
