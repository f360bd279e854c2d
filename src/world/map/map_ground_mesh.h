#pragma once
/// The ground of a map scene as authored triangles. Scene files carry a map's ground
/// collider as plain vertex and index lists; on waking, this gives them to the mesh
/// collider of its object, adding the collider when the object has none, and to the
/// object's mesh renderer when it has one, so that the ground is seen, in `color` when the
/// scene gave the renderer no material.

#include <vector>

#include "engine/core/reflect_marks.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/scene/behaviour.h"

class REFLECTED MapGroundMesh : public eng::Behaviour {
public:
    /// In the object's own space.
    std::vector<eng::Vec3> vertices;
    /// Three indices into vertices a triangle.
    std::vector<int> triangles;
    /// Plain grass green unless the scene says otherwise.
    eng::Color color{0.36f, 0.55f, 0.28f, 1};

protected:
    void Awake() override;
};
