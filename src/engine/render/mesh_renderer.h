#pragma once
/// Draws a mesh at its object's transform with its materials (one a pass list each; a
/// mesh has one index list, so every material draws the whole mesh).

#include <memory>

#include "engine/render/renderer.h"

namespace eng {

class Mesh;

class REFLECTED MeshRenderer : public Renderer {
public:
    HIDDEN std::shared_ptr<Mesh> mesh;

    Bounds bounds() const override;
    HIDDEN const Mesh *drawnMesh() const override { return mesh.get(); }
    HIDDEN void DrawGeometry(const DrawContext &context, const Material &material,
                             const PropertySet *block) override;
    HIDDEN void CopyUnstored(const Component &original, const CopyMap &map) override;
};

/// Draws a mesh whose vertices follow bones: each vertex is moved by up to four bone
/// transforms, weighted, from the mesh's bind poses. The vertices are moved on the GPU from
/// the bone palette, so every renderer of a mesh draws from its one GPU copy; a pass whose
/// vertex stage cannot be skinned, or a mesh of more bones than a palette holds, is posed
/// on the CPU. Bounds are the mesh's per-bone bind boxes moved by the bones.
class REFLECTED SkinnedMeshRenderer : public Renderer {
public:
    HIDDEN std::shared_ptr<Mesh> sharedMesh;
    /// One transform a bind pose, in the mesh's bone order.
    HIDDEN std::vector<Handle<Transform>> bones;
    Handle<Transform> rootBone;

    Bounds bounds() const override;
    HIDDEN const Mesh *drawnMesh() const override { return sharedMesh.get(); }
    HIDDEN void Draw(const DrawContext &context) override;
    HIDDEN void DrawGeometry(const DrawContext &context, const Material &material,
                             const PropertySet *block) override;
    /// A copy shares the mesh and follows the copies of the bones inside the copied tree.
    HIDDEN void CopyUnstored(const Component &original, const CopyMap &map) override;
    /// Writes the current pose into mesh (world space); the mesh is made when null.
    void BakeMesh(std::shared_ptr<Mesh> &mesh) const;

private:
    /// The current bone matrices; true when the pose mirrors the mesh.
    bool Skin(std::vector<Mat4> &skin) const;
    /// Draws every pass of material in the current pose.
    void DrawPosed(const DrawContext &context, const Material &material, const PropertySet *block);
    mutable std::vector<Mat4> palette_;  ///< Reused from draw to draw and by bounds.
    std::shared_ptr<Mesh> posed_;        ///< The CPU pose, for passes that cannot skin.
};

}  // namespace eng
