#pragma once
/// The base of what a camera draws: mesh, skinned mesh, sprite, trail and particles. Every
/// enabled renderer on an active object is listed; each camera culls the list by layer,
/// distance and bounds, and sorts it, together with its pass draws (the canvases it shows),
/// by render queue, then sorting layer and order, then distance (front to back below queue
/// 2500, back to front from it), so canvases and particles that share order numbers
/// interleave. Below queue 2500, draws of one queue, layer and order are then grouped by
/// shader, material and mesh, so that GL switches program, textures and buffers as seldom
/// as it can: the group of the nearest draw first, front to back within each group.
///
/// A subclass says where it is (`bounds`) and draws in `Draw`, usually through
/// `DrawContext::DrawMesh`, which applies the material, the property block, the camera's
/// replacement shader, the winding of a mirrored transform and the pass's render state.

#include <memory>
#include <span>
#include <vector>

#include "engine/core/reflect_marks.h"
#include "engine/math/bounds.h"
#include "engine/math/matrix.h"
#include "engine/render/material.h"
#include "engine/scene/behaviour.h"

namespace eng {

class Camera;
class Mesh;
class Shader;

/// What a camera hands each renderer while it draws.
class DrawContext {
public:
    const Camera *camera = nullptr;
    Mat4 view;
    Mat4 viewProjection;
    std::shared_ptr<Shader> replacementShader;
    Vec3 cameraPosition;

    /// Draws mesh with every pass of material (or the replacement shader), block values
    /// over material values. A transform with a negative determinant flips the winding;
    /// mirrored flips it as well (skinned vertices already in world space).
    void DrawMesh(Mesh &mesh, const Mat4 &objectToWorld, const Material &material,
                  const PropertySet *block = nullptr, bool mirrored = false) const;
    /// The same for one pass only; with bones, the mesh is skinned on the GPU by that
    /// palette (mesh space to world per bind pose, objectToWorld then the identity).
    void DrawMeshPass(Mesh &mesh, const Mat4 &objectToWorld, const Material &material, int pass,
                      const PropertySet *block, bool mirrored = false,
                      std::span<const Mat4> bones = {}) const;
    /// The shader a material draws with here: the replacement, else its own.
    Shader *ShaderFor(const Material &material) const;
};

class REFLECTED Renderer : public Behaviour {
public:
    ~Renderer() override;

    int sortingOrder = 0;
    int sortingLayerID = 0;
    bool isVisible() const { return visible_; }

    /// The first shared material (the one all users of it see).
    std::shared_ptr<Material> sharedMaterial() const;
    void sharedMaterial(std::shared_ptr<Material> material);
    HIDDEN std::vector<std::shared_ptr<Material>> sharedMaterials;
    /// The renderer's own copy of its first material, made on first access; it keeps the
    /// name. Changes to it touch no other renderer.
    std::shared_ptr<Material> material();
    void material(std::shared_ptr<Material> material);

    /// The render queue of the first material (2000 without one).
    int renderQueue() const;

    /// Copies the renderer's block into block (empty when it has none).
    void GetPropertyBlock(MaterialPropertyBlock &block) const { block = block_; }
    void SetPropertyBlock(const MaterialPropertyBlock &block) { block_ = block; }
    bool HasPropertyBlock() const { return !block_.isEmpty(); }
    HIDDEN const MaterialPropertyBlock &propertyBlock() const { return block_; }
    /// The block itself, for a caller that changes a few of its values every frame: the
    /// same as getting, changing and setting it, without copying it out and back.
    HIDDEN MaterialPropertyBlock &propertyBlock() { return block_; }

    /// World-space box, for culling and distance sorting.
    virtual Bounds bounds() const;
    /// The mesh the renderer draws, for grouping draws of one mesh; null when it has none
    /// of its own.
    HIDDEN virtual const Mesh *drawnMesh() const { return nullptr; }
    /// Draws with the context; the default draws the geometry once per shared material.
    HIDDEN virtual void Draw(const DrawContext &context);
    /// A copy takes the materials (its own copy of an instance material) and the property block.
    HIDDEN void CopyUnstored(const Component &original, const CopyMap &map) override;
    /// Draws the renderer's geometry with material instead of its own (projectors do).
    /// The default draws nothing.
    HIDDEN virtual void DrawGeometry(const DrawContext &context, const Material &material,
                                     const PropertySet *block);

    /// Every enabled renderer on an active object, in order of enabling.
    HIDDEN static const std::vector<Renderer *> &All();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Camera;
    MaterialPropertyBlock block_;
    bool own_material_ = false;
    bool visible_ = false;
};

}  // namespace eng
