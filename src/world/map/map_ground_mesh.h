#pragma once
/// The ground of a map scene as authored triangles. Scene files carry a map's ground
/// collider as plain vertex and index lists; on waking, this gives them to the mesh
/// collider of its object, adding the collider when the object has none, and to the
/// object's mesh renderer when it has one, so that the ground is seen.

#include <vector>

#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"
#include "engine/scene/behaviour.h"

class REFLECTED MapGroundMesh : public eng::Behaviour {
public:
    /// In the object's own space.
    std::vector<eng::Vec3> vertices;
    /// Three indices into vertices a triangle.
    std::vector<int> triangles;

protected:
    void Awake() override;
};
