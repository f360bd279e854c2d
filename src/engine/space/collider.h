#pragma once
/// Shapes that rays can hit. A collider is hit in the pose its object has at the moment of
/// the query; a disabled collider or one on an inactive object is never hit. There are no
/// dynamics: colliders only answer queries.

#include <climits>
#include <cstdint>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/matrix.h"
#include "engine/scene/component.h"
#include "engine/space/ray.h"

namespace eng {

class REFLECTED Collider : public Component {
public:
    bool enabled = true;

    /// The world-space box around the shape in its current pose.
    Bounds bounds() const;
    /// This collider alone; a ray starting inside a box does not hit it.
    bool Raycast(const Ray &ray, RaycastHit &hit, float maxDistance) const;
    /// Enabled and on an object active in the hierarchy.
    bool IsQueryable() const;

protected:
    Collider();
    virtual Bounds LocalBounds() const = 0;
    /// Distance t along the ray o + t * d in the shape's own space, with the normal there.
    virtual bool LocalRaycast(Vec3 origin, Vec3 direction, float &t, Vec3 &normal) const = 0;

private:
    friend class Physics;
    void OnObjectLayerChanged() override;
    /// The inverse of the object's world matrix, inverted again only once the pose changed.
    const Mat4 &ToLocal(const Transform &pose) const;

    static constexpr int kUnfiled = INT_MIN;
    int filed_layer_ = kUnfiled;  ///< The layer whose list holds this collider.
    std::uint32_t filing_ = 0;    ///< Counts filings: an entry of an older one is stale.
    std::uint64_t order_ = 0;     ///< Creation order, which settles hits at equal distances.
    mutable Mat4 to_local_;
    mutable const Transform *inverted_ = nullptr;  ///< The transform to_local_ inverts.
    mutable std::uint32_t inverted_version_ = 0;   ///< Its pose version then.
};

/// An axis-aligned box in its object's space.
class REFLECTED BoxCollider : public Collider {
public:
    Vec3 center;
    Vec3 size{1, 1, 1};

protected:
    Bounds LocalBounds() const override { return Bounds(center, size); }
    bool LocalRaycast(Vec3 origin, Vec3 direction, float &t, Vec3 &normal) const override;
};

/// Triangles in their object's space, hit from either side.
class REFLECTED MeshCollider : public Collider {
public:
    /// Three indices a triangle; a triangle with an index out of range is dropped with an
    /// error log.
    void SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles);
    int triangleCount() const { return int(triangles_.size() / 3); }

protected:
    Bounds LocalBounds() const override { return local_bounds_; }
    bool LocalRaycast(Vec3 origin, Vec3 direction, float &t, Vec3 &normal) const override;

private:
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
    Bounds local_bounds_;
};

/// World queries over every collider. Colliders are listed by their object's layer, so a
/// ray with a layer mask only looks at the colliders of those layers.
class REFLECTED Physics {
public:
    static constexpr int kAllLayers = -1;

    /// The nearest hit within maxDistance on the layers of layerMask.
    static bool Raycast(const Ray &ray, RaycastHit &hit, float maxDistance = 3.4028235e38f,
                        int layerMask = kAllLayers);
    /// Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray &ray, float maxDistance = 3.4028235e38f,
                                              int layerMask = kAllLayers);

private:
    friend class Collider;
    static void Register(Collider *collider);
    /// Lists the collider under layer, making its earlier entries stale.
    static void File(Collider &collider, int layer);
    /// Calls visit on each live collider listed under the mask's layers; Collider::Raycast
    /// then tells whether it can be hit.
    template <class Visit>
    static void ForEachOnLayers(int layerMask, Visit &&visit);
};

}  // namespace eng
