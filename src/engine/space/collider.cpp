#include "engine/space/collider.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace eng {

namespace {

constexpr float kParallel = 1e-12f;
constexpr int kLayerCount = 32;
/// A list is swept of stale and destroyed entries each time it doubles.
constexpr std::size_t kFirstSweep = 16;

/// One entry of a layer's list: stale once its collider has been filed again.
struct Filing {
    Handle<Collider> collider;
    std::uint32_t filing = 0;
};

/// Every live collider is current in one place: waiting (made, but its object and so its
/// layer may not be known yet), or filed under its object's layer. The next query files the
/// waiting ones; a change of an object's layer files its colliders again at once. A layer
/// outside 0 to 31 lists nothing, as such a collider is never hit.
struct ColliderIndex {
    std::vector<Handle<Collider>> waiting;
    std::array<std::vector<Filing>, kLayerCount> layers;
    std::array<std::size_t, kLayerCount + 1> sweep_at;  ///< By layer; the last is for waiting.
    std::uint64_t made = 0;

    ColliderIndex() { sweep_at.fill(kFirstSweep); }
};

ColliderIndex &Index() {
    static ColliderIndex index;
    return index;
}

/// Drops what fails keep once list has doubled since the last sweep, so that lists no ray
/// walks do not grow without end.
template <class T, class Keep>
void SweepWhenGrown(std::vector<T> &list, std::size_t &sweep_at, Keep keep) {
    if (list.size() < sweep_at) return;
    std::erase_if(list, [&keep](const T &item) { return !keep(item); });
    sweep_at = std::max(kFirstSweep, list.size() * 2);
}

/// Nearer first; at one distance, the collider made first.
bool Before(const RaycastHit &a, std::uint64_t a_order, const RaycastHit &b, std::uint64_t b_order) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a_order < b_order;
}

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
    const Mat4 &to_local = ToLocal(*transform());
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

const Mat4 &Collider::ToLocal(const Transform &pose) const {
    const Mat4 &world = pose.localToWorldMatrix();  // brings the pose version up to date
    if (inverted_ != &pose || inverted_version_ != pose.poseVersion()) {
        to_local_ = world.inverse();
        inverted_ = &pose;
        inverted_version_ = pose.poseVersion();
    }
    return to_local_;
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

void Collider::OnObjectLayerChanged() {
    // One still waiting is filed by the next query, under the layer its object has then.
    if (filed_layer_ != kUnfiled) Physics::File(*this, owner()->layer());
}

void Physics::Register(Collider *collider) {
    ColliderIndex &index = Index();
    collider->order_ = index.made++;
    index.waiting.emplace_back(collider);
    SweepWhenGrown(index.waiting, index.sweep_at[kLayerCount],
                   [](const Handle<Collider> &waiting) { return bool(waiting); });
}

void Physics::File(Collider &collider, int layer) {
    collider.filed_layer_ = layer;
    ++collider.filing_;
    if (layer < 0 || layer >= kLayerCount) return;
    ColliderIndex &index = Index();
    std::vector<Filing> &list = index.layers[std::size_t(layer)];
    list.push_back({Handle<Collider>(&collider), collider.filing_});
    SweepWhenGrown(list, index.sweep_at[std::size_t(layer)], [](const Filing &entry) {
        const Collider *filed = entry.collider.Get();
        return filed && filed->filing_ == entry.filing;
    });
}

template <class Visit>
void Physics::ForEachOnLayers(int layerMask, Visit &&visit) {
    ColliderIndex &index = Index();
    std::erase_if(index.waiting, [](const Handle<Collider> &waiting) {
        Collider *collider = waiting.Get();
        if (!collider) return true;
        if (!collider->owner()) return false;
        File(*collider, collider->owner()->layer());
        return true;
    });
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if (!(std::uint32_t(layerMask) & (1u << layer))) continue;
        // Compacted on the way: destroyed colliders and stale entries go.
        std::vector<Filing> &list = index.layers[std::size_t(layer)];
        std::size_t kept = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            Collider *collider = list[i].collider.Get();
            if (!collider || collider->filing_ != list[i].filing) continue;
            list[kept++] = list[i];
            visit(*collider);
        }
        list.resize(kept);
    }
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray &ray, float maxDistance, int layerMask) {
    std::vector<std::pair<RaycastHit, std::uint64_t>> found;
    ForEachOnLayers(layerMask, [&](const Collider &collider) {
        RaycastHit hit;
        if (collider.Raycast(ray, hit, maxDistance)) found.emplace_back(hit, collider.order_);
    });
    std::sort(found.begin(), found.end(),
              [](const auto &a, const auto &b) { return Before(a.first, a.second, b.first, b.second); });
    std::vector<RaycastHit> hits;
    hits.reserve(found.size());
    for (auto &[hit, order] : found) hits.push_back(std::move(hit));
    return hits;
}

bool Physics::Raycast(const Ray &ray, RaycastHit &hit, float maxDistance, int layerMask) {
    bool any = false;
    std::uint64_t best_order = 0;
    ForEachOnLayers(layerMask, [&](const Collider &collider) {
        RaycastHit candidate;
        if (!collider.Raycast(ray, candidate, maxDistance)) return;
        if (any && !Before(candidate, collider.order_, hit, best_order)) return;
        hit = candidate;
        best_order = collider.order_;
        any = true;
    });
    return any;
}

}  // namespace eng
