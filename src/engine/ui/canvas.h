#pragma once
/// A surface of UI. A root canvas fills the screen (overlay) or a plane in front of a
/// camera; a nested canvas draws its own subtree with its own sorting order. Each canvas
/// gathers the graphics below it (not those under a nested canvas) in hierarchy order,
/// clips them by their masks, applies the inherited group alpha, and batches runs that
/// share a material and texture. Nothing is gathered again while nothing changed.

#include <memory>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/matrix.h"
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/vertex_helper.h"

namespace eng {

class Graphic;
class Material;
class Mesh;
class Texture;
class UICamera;

enum class REFLECTED RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

/// One draw: a range of the canvas's indices with one material and texture.
struct UIDrawBatch {
    std::shared_ptr<Material> material;
    std::shared_ptr<Texture> texture;
    int firstIndex = 0;
    int indexCount = 0;
};

class REFLECTED Canvas : public UIBehaviour {
public:
    RenderMode renderMode() const { return render_mode_; }
    void renderMode(RenderMode mode);
    /// Distance of a camera canvas's plane from the camera.
    float planeDistance = 100;
    HIDDEN std::shared_ptr<UICamera> worldCamera() const { return camera_; }
    HIDDEN void worldCamera(std::shared_ptr<UICamera> camera);
    /// A nested canvas uses its own order only when this is set.
    bool overrideSorting() const { return override_sorting_; }
    void overrideSorting(bool on);
    int sortingOrder() const;
    void sortingOrder(int order);
    float scaleFactor() const { return scale_factor_; }
    void scaleFactor(float value);

    bool isRootCanvas() const;
    HIDDEN Canvas *rootCanvas() const;
    /// The camera that draws this canvas; none for overlay.
    HIDDEN const UICamera *eventCamera() const;

    /// The batched geometry, in world space (screen pixels for overlay canvases).
    HIDDEN const std::vector<UIVertex> &drawVertices() const { return vertices_; }
    HIDDEN const std::vector<int> &drawIndices() const { return indices_; }
    HIDDEN const std::vector<UIDrawBatch> &drawBatches() const { return batches_; }
    /// The mesh of one batch: made from the batch's vertices at its first draw after a
    /// build and drawn as it is until the next build, which refills the same mesh.
    HIDDEN Mesh &batchMesh(std::size_t batch);
    /// Counts the builds (and clearings) of the batches: equal counts, equal batches.
    HIDDEN std::uint64_t builds() const { return builds_; }
    /// Graphics in draw order after the last build.
    HIDDEN const std::vector<Graphic *> &drawOrder() const { return order_; }
    /// Something below changed: gather again at the next update.
    HIDDEN void SetHierarchyDirty() { hierarchy_dirty_ = true; }
    /// Re-places the root rectangle and gathers and batches if needed.
    HIDDEN void UpdateDraw();
    HIDDEN void UpdateRootRect();

    /// Every enabled canvas, topmost last: by camera depth, sorting order, then hierarchy.
    HIDDEN static std::vector<Canvas *> SortedCanvases();
    /// Runs the layout and graphic rebuilds and the batching of every canvas now.
    static void ForceUpdateCanvases();

    HIDDEN Canvas();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Gather(Object *object, float alpha, bool blocked);
    void BuildBatches();
    bool NeedsBuild();

    RenderMode render_mode_ = RenderMode::ScreenSpaceOverlay;
    std::shared_ptr<UICamera> camera_;
    bool override_sorting_ = false;
    int sorting_order_ = 0;
    float scale_factor_ = 1;
    bool hierarchy_dirty_ = true;
    std::vector<Graphic *> order_;
    std::vector<Handle<Graphic>> order_handles_;
    std::vector<Mat4> order_matrices_;
    std::vector<float> order_alpha_;
    std::vector<UIVertex> vertices_;
    std::vector<int> indices_;
    std::vector<UIDrawBatch> batches_;
    std::vector<std::shared_ptr<Mesh>> batch_meshes_;
    std::vector<bool> batch_mesh_stale_;
    std::uint64_t builds_ = 0;
};

/// Alpha and hit blocking for a subtree; groups multiply down unless one ignores its
/// parents.
class REFLECTED CanvasGroup : public UIBehaviour {
public:
    float alpha() const { return alpha_; }
    void alpha(float value);
    bool interactable = true;
    bool blocksRaycasts() const { return blocks_; }
    void blocksRaycasts(bool on) { blocks_ = on; }
    bool ignoreParentGroups() const { return ignore_parents_; }
    void ignoreParentGroups(bool on);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Dirty();
    float alpha_ = 1;
    bool blocks_ = true;
    bool ignore_parents_ = false;
};

enum class REFLECTED ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

/// Sets the canvas scale from the screen: constant, or from a reference size blended
/// between matching width (0) and height (1) in log space.
class REFLECTED CanvasScaler : public UIBehaviour {
public:
    ScaleMode uiScaleMode() const { return mode_; }
    void uiScaleMode(ScaleMode mode);
    Vec2 referenceResolution() const { return reference_; }
    void referenceResolution(Vec2 size);
    float matchWidthOrHeight() const { return match_; }
    void matchWidthOrHeight(float value);
    float scaleFactor() const { return scale_; }
    void scaleFactor(float value);

    /// The scale for a screen of this size.
    float ScaleFor(Vec2 screen) const;
    HIDDEN void Apply();

protected:
    void OnEnable() override { Apply(); }
    void Update() override { Apply(); }

private:
    ScaleMode mode_ = ScaleMode::ConstantPixelSize;
    Vec2 reference_{800, 600};
    float match_ = 0;
    float scale_ = 1;
};

/// Where a clip applies: the mask rectangle's own graphic and everything below draw and hit
/// only inside it.
class REFLECTED Mask : public UIBehaviour {
public:
    bool showMaskGraphic = true;

    /// The mask's rectangle in world space, as an axis box in the canvas's root plane.
    HIDDEN Rect ClipRectInRoot(const Canvas &canvas) const;
    HIDDEN bool ContainsScreenPoint(Vec2 screen, const UICamera *camera) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

/// Point in polygon, even-odd, for irregular hit areas.
class REFLECTED PolygonTest {
public:
    HIDDEN static bool Contains(const std::vector<Vec2> &polygon, Vec2 point);
};

}  // namespace eng
