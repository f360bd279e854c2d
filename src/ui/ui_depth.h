#pragma once
/// Turns one integer depth into draw order. On a UI object it sets the sorting order of the
/// object's own canvas to the enclosing canvas's order plus the depth; on an effect object
/// it shifts every renderer below by the same amount, keeping their recorded relative
/// orders. Panels, widgets with their own canvases and particle effects inside panels use it.

#include <cstdint>
#include <vector>

#include "engine/scene/behaviour.h"

namespace eng {
class Canvas;
class Transform;
}  // namespace eng

class REFLECTED UIDepth : public eng::Behaviour {
public:
    /// The base order, normally the sorting order of the canvas the object sits in.
    std::int32_t startOrder = 0;
    /// This object's offset above startOrder. Writing the field does not refresh.
    std::int32_t order = 0;
    /// True drives the object's own canvas; false the renderers under the object.
    bool isUI = true;
    /// Written to the canvas's override-sorting switch.
    bool overrideSorting = true;
    /// The renderers' own sorting orders as recorded, in the engine's listing order.
    std::vector<std::int32_t> originEffSortOrderList;

    /// order and overrideSorting, with a refresh on write.
    std::int32_t Order() const { return order; }
    void Order(std::int32_t value);
    bool OverrideSorting() const { return overrideSorting; }
    void OverrideSorting(bool value);
    /// Applies startOrder + order.
    void RefreshDepth();
    /// Re-reads startOrder from the canvas that encloses the object's parent.
    void RefreshStartOrder();
    void SetStartOrder(std::int32_t value) { startOrder = value; }
    /// Kept for the scripts; does nothing.
    void SetUIDepthState(bool state) { (void)state; }
    /// Records the renderers' current sorting orders.
    HIDDEN void GetOriginEffSort();
    /// The canvas of the transform, else of its nearest ancestor that has one.
    HIDDEN static eng::Handle<eng::Canvas> GetCanvasInParentRecursive(eng::Handle<eng::Transform> transform);

protected:
    void Awake() override;
    void Start() override;
};
