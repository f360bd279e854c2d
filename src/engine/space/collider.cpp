#include "engine/space/collider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace eng {

namespace {

std::vector<Handle<Collider>> &Colliders() {
    static std::vector<Handle<Collider>> colliders;
    return colliders;
}

constexpr float kParallel = 1e-12f;

}  // namespace

Handle<Transform> RaycastHit::transform() const {
    return collider ? collider->transform() : Handle<Transform>();
}

Collider::Collider() { Physics::Register(this); }

bool Collider::IsQueryable() const {
    auto owner = object();
    return enabled && owner && owner->activeInHierarchy();
}

Bounds Collider::bounds() const {
    Bounds local = LocalBounds();
    const Mat4 &world = transform()->localToWorldMatrix();
    Vec3 lo = local.min(), hi = local.max();
    Bounds result(world.MultiplyPoint3x4(lo), Vec3());
    for (int corner = 1; corner < 8; ++corner) {
        Vec3 p(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
        result.Encapsulate(world.MultiplyPoint3x4(p));
    }
    return result;
}

bool Collider::Raycast(const Ray &ray, RaycastHit &hit, float maxDistance) const {
    if (!IsQueryable()) return false;
    auto pose = transform();
    const Mat4 &world = pose->localToWorldMatrix();
    Mat4 to_local = world.inverse();
    Vec3 direction = ray.direction.normalized();
    if (direction.sqrMagnitude() == 0) return false;
    // The same t walks both rays, so a local hit at t lies t world units away.
    Vec3 origin = to_local.MultiplyPoint3x4(ray.origin);
    Vec3 local_direction = to_local.MultiplyVector(direction);
    if (local_direction.sqrMagnitude() == 0) return false;  // a collapsed scale
    float t = 0;
    Vec3 normal;
    if (!LocalRaycast(origin, local_direction, t, normal)) return false;
    if (!(t >= 0) || t > maxDistance) return false;
    // Normals go through the inverse transpose; pointing them back at the ray.
    Vec3 world_normal(
        to_local.at(0, 0) * normal.x + to_local.at(1, 0) * normal.y + to_local.at(2, 0) * normal.z,
        to_local.at(0, 1) * normal.x + to_local.at(1, 1) * normal.y + to_local.at(2, 1) * normal.z,
        to_local.at(0, 2) * normal.x + to_local.at(1, 2) * normal.y + to_local.at(2, 2) * normal.z);
    world_normal = world_normal.normalized();
    if (Vec3::Dot(world_normal, direction) > 0) world_normal = -world_normal;
    hit.distance = t;
    hit.point = ray.origin + direction * t;
    hit.normal = world_normal;
    hit.collider = Handle<Collider>(const_cast<Collider *>(this));
    return true;
}

bool BoxCollider::LocalRaycast(Vec3 origin, Vec3 direction, float &t, Vec3 &normal) const {
    Vec3 lo = center - Vec3(std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)) * 0.5f;
    Vec3 hi = center + Vec3(std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)) * 0.5f;
    const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {direction.x, direction.y, direction.z};
    const float a[3] = {lo.x, lo.y, lo.z}, b[3] = {hi.x, hi.y, hi.z};
    float enter = -INFINITY, leave = INFINITY;
    int enter_axis = -1;
    float enter_sign = 0;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(d[axis]) < kParallel) {
            if (o[axis] < a[axis] || o[axis] > b[axis]) return false;
            continue;
        }
        float t0 = (a[axis] - o[axis]) / d[axis], t1 = (b[axis] - o[axis]) / d[axis];
        float sign = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1;
        }
        if (t0 > enter) {
            enter = t0;
            enter_axis = axis;
            enter_sign = sign;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    // Starting inside (or on the far side) gives no hit.
    if (enter_axis < 0 || enter < 0) return false;
    t = enter;
    normal = Vec3();
    (&normal.x)[enter_axis] = enter_sign;
    return true;
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_.clear();
    int dropped = 0;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        bool valid = true;
        for (std::size_t k = 0; k < 3; ++k)
            valid &= triangles[i + k] >= 0 && std::size_t(triangles[i + k]) < vertices_.size();
        if (!valid) {
            ++dropped;
            continue;
        }
        triangles_.insert(triangles_.end(), triangles.begin() + std::ptrdiff_t(i),
                          triangles.begin() + std::ptrdiff_t(i + 3));
    }
    if (dropped)
        LogError("MeshCollider " + name() + ": " + std::to_string(dropped) +
                 " triangles name absent vertices");
    local_bounds_ = Bounds();
    if (!vertices_.empty()) {
        local_bounds_ = Bounds(vertices_[0], Vec3());
        for (Vec3 v : vertices_) local_bounds_.Encapsulate(v);
    }
}

bool MeshCollider::LocalRaycast(Vec3 origin, Vec3 direction, float &t, Vec3 &normal) const {
    if (triangles_.empty()) return false;
    float box_t = 0;
    if (!local_bounds_.Contains(origin) && !local_bounds_.IntersectRay(origin, direction, box_t))
        return false;
    bool found = false;
    float best = INFINITY;
    for (std::size_t i = 0; i < triangles_.size(); i += 3) {
        Vec3 a = vertices_[std::size_t(triangles_[i])], b = vertices_[std::size_t(triangles_[i + 1])],
             c = vertices_[std::size_t(triangles_[i + 2])];
        Vec3 ab = b - a, ac = c - a;
        Vec3 p = Vec3::Cross(direction, ac);
        float det = Vec3::Dot(ab, p);
        if (std::fabs(det) < kParallel) continue;
        float inv = 1.0f / det;
        Vec3 s = origin - a;
        float u = Vec3::Dot(s, p) * inv;
        if (u < 0 || u > 1) continue;
        Vec3 q = Vec3::Cross(s, ab);
        float v = Vec3::Dot(direction, q) * inv;
        if (v < 0 || u + v > 1) continue;
        float hit_t = Vec3::Dot(ac, q) * inv;
        if (hit_t < 0 || hit_t >= best) continue;
        best = hit_t;
        normal = Vec3::Cross(ab, ac);
        found = true;
    }
    if (found) t = best;
    return found;
}

void Physics::Register(Collider *collider) { Colliders().push_back(Handle<Collider>(collider)); }

std::vector<RaycastHit> Physics::RaycastAll(const Ray &ray, float maxDistance, int layerMask) {
    auto &colliders = Colliders();
    std::erase_if(colliders, [](const Handle<Collider> &c) { return !c; });
    std::vector<RaycastHit> hits;
    for (const Handle<Collider> &collider : colliders) {
        int layer = collider->object()->layer;
        if (layer < 0 || layer > 31 || !(std::uint32_t(layerMask) & (1u << layer))) continue;
        RaycastHit hit;
        if (collider->Raycast(ray, hit, maxDistance)) hits.push_back(hit);
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit &a, const RaycastHit &b) { return a.distance < b.distance; });
    return hits;
}

bool Physics::Raycast(const Ray &ray, RaycastHit &hit, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits = RaycastAll(ray, maxDistance, layerMask);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

}  // namespace eng
