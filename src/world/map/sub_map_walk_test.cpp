#include "world/map/sub_map_walk_test.h"

#include <cmath>

#include "actors/pc_actor.h"
#include "actors/player.h"
#include "core/settings/constants.h"
#include "engine/scene/transform.h"
#include "engine/space/collider.h"

namespace {
/// The ground ray starts this far above the point and reaches this far.
constexpr float kGroundRayLift = 5;
constexpr float kGroundRayLength = 8;
/// Below this distance the player stands on the point and the wall ray has no direction.
constexpr float kMinDistance = 0.00001f;
}  // namespace

bool SubMapWalkTest::IsWalkable(const eng::Handle<eng::MeshCollider> &ground, eng::Ray &viewRay,
                                eng::Ray &airWallRay, eng::Vec3 pos) {
    viewRay.origin = pos + eng::Vec3(0, kGroundRayLift, 0);
    viewRay.direction = eng::Vec3(0, -1, 0);
    if (!ground) return false;
    eng::RaycastHit hit;
    if (!ground->Raycast(viewRay, hit, kGroundRayLength)) return false;
    eng::Handle<PCActor> player = PLAYER::CurrentActor();
    eng::Vec3 origin = player ? player->transform()->position() : eng::Vec3(0, 0, 0);
    eng::Vec3 d = pos - origin;
    float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    airWallRay.origin = origin;
    airWallRay.direction = length > kMinDistance ? d / length : eng::Vec3(0, 0, 0);
    const int wallLayer = CameraLayer::AIR_WALL_LAYER();
    const int wallMask = wallLayer < 0 ? 0 : 1 << wallLayer;
    return !eng::Physics::Raycast(airWallRay, hit, length, wallMask);
}
