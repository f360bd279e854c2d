#pragma once
/// Navigation meshes: walkable ground given as triangles is baked into convex polygons
/// once, when the data is first added to the navigation system; paths are then searched
/// over those polygons and returned as their corner points. Queries are synchronous.

#include <memory>
#include <vector>

#include "engine/assets/data_asset.h"
#include "engine/math/bounds.h"
#include "engine/math/vector.h"
#include "engine/scene/behaviour.h"

namespace eng {

class NavMeshBake;

/// The ground of a map and the size of the walkers it is baked for. Distances are world
/// units, the slope is in degrees.
class REFLECTED NavMeshData : public DataAsset {
public:
    std::vector<Vec3> vertices;
    std::vector<int> triangles;  ///< Three vertex indices a triangle.
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float maxSlope = 45.0f;
    float cellSize = 0.1f;  ///< Horizontal resolution of the bake.

    /// The baked polygons, made on first use; null (with an error log) when the ground
    /// gives none.
    HIDDEN const NavMeshBake *Bake() const;

private:
    mutable std::shared_ptr<NavMeshBake> bake_;  ///< Shared so that the header needs no complete type.
    mutable bool baked_ = false;
};

/// The navigation system: the data that instances have added, searched together.
class REFLECTED NavMesh {
public:
    static constexpr float kSearchReach = 2.0f;  ///< How far off the mesh an end may lie.

    /// The corner points from `from` to `to`, both ends included, the ends moved onto the
    /// mesh; false when either end is off every mesh or no route links them. A route that
    /// stops short of `to` ends at the nearest reachable point and still counts.
    static bool CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3> &corners);
    /// The point of the mesh nearest to `position` within maxDistance.
    static bool SamplePosition(Vec3 position, Vec3 &hit, float maxDistance);

    HIDDEN static void Add(const std::shared_ptr<NavMeshData> &data);
    HIDDEN static void Remove(const std::shared_ptr<NavMeshData> &data);
};

/// Holds one navigation mesh in the navigation system while it is enabled.
class REFLECTED NavMeshSurface : public Behaviour {
public:
    std::shared_ptr<NavMeshData> navMeshData() const { return data_; }
    void navMeshData(std::shared_ptr<NavMeshData> data);
    void AddData();
    void RemoveData();

protected:
    void OnEnable() override { AddData(); }
    void OnDisable() override { RemoveData(); }

private:
    std::shared_ptr<NavMeshData> data_;
    bool added_ = false;
};

/// A walker on the navigation meshes. Only its path query is built; it does not move its
/// object. The off-mesh link flag is stored only.
class REFLECTED NavMeshAgent : public Behaviour {
public:
    bool autoTraverseOffMeshLink = true;

    /// The corners from the object's position to target; false when disabled or without
    /// a route.
    bool CalculatePath(Vec3 target, std::vector<Vec3> &corners) const;
};

}  // namespace eng
