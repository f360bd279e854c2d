#pragma once
/// Triangle geometry: positions, normals, uvs, colours and indices, with optional bone
/// weights and bind poses for skinning. The GPU copy (with the bone weights, so that every
/// skinned renderer of the mesh draws from the one copy) is made on first draw and again
/// after a change (call MarkChanged after editing the arrays).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/reflect_marks.h"
#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/matrix.h"
#include "engine/math/vector.h"

namespace eng {

/// Four bone influences of one vertex; the weights sum to 1.
struct BoneWeight {
    std::array<int, 4> index{};
    std::array<float, 4> weight{1, 0, 0, 0};
};

class REFLECTED Mesh {
public:
    ~Mesh();
    std::string name;
    HIDDEN std::vector<Vec3> vertices;
    HIDDEN std::vector<Vec3> normals;
    HIDDEN std::vector<Vec2> uv;
    HIDDEN std::vector<Color> colors;
    HIDDEN std::vector<std::uint32_t> triangles;  ///< Three indices a triangle, counter-clockwise front.
    HIDDEN std::vector<BoneWeight> boneWeights;
    HIDDEN std::vector<Mat4> bindposes;  ///< Per bone: mesh space to the bone's space at bind time.

    /// Empties every array (the GPU copy follows at the next MarkChanged).
    void Clear();
    int vertexCount() const { return int(vertices.size()); }
    Bounds bounds() const { return bounds_; }
    /// Recomputes the bounds and asks for a new GPU copy.
    void MarkChanged();
    void RecalculateBounds();
    /// Per bone that moves any vertex, the box of those vertices in mesh space at bind time;
    /// a pose's bounds are these boxes moved by their bones' skin matrices.
    HIDDEN const std::vector<std::pair<int, Bounds>> &boneBounds() const { return bone_bounds_; }
    /// Checks that every index and bone index is in range; false, with the reason, if not.
    HIDDEN bool Validate(std::string &why) const;

    /// A quad of size 1 on the x-y plane facing -z (towards a camera looking along +z).
    HIDDEN static std::shared_ptr<Mesh> Quad();

    /// Draws the triangles with the bound program; nothing without a context.
    HIDDEN void Draw();

private:
    void Upload();
    Bounds bounds_;
    std::vector<std::pair<int, Bounds>> bone_bounds_;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0, skin_vbo_ = 0;
    bool dirty_ = true;
};

}  // namespace eng
