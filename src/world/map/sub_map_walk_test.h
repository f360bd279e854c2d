#pragma once
/// The walk test of the maps shown instead of the zone (the camp and the backdrop
/// scenes): a point is walkable when the map's own ground collider lies under it and no
/// invisible wall on the layer "AirWall" stands between the local player and it.

#include "engine/core/handle.h"
#include "engine/math/vector.h"
#include "engine/space/ray.h"

namespace eng {
class MeshCollider;
}

namespace SubMapWalkTest {

/// The scratch rays are the caller's, so their last values stay readable.
bool IsWalkable(const eng::Handle<eng::MeshCollider> &ground, eng::Ray &viewRay, eng::Ray &airWallRay,
                eng::Vec3 pos);

}  // namespace SubMapWalkTest
