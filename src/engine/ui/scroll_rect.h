#pragma once
/// A content rectangle moved inside a viewport by dragging, the wheel, scrollbars or a
/// normalised position: unrestricted, elastic (springs back) or clamped, with inertia, and
/// scrollbars that hide when nothing overflows. A scrollbar set to expand the viewport
/// gives its room back to the viewport while it is hidden: the scroll view is a layout
/// controller that sizes its viewport and scrollbars in the layout passes, and a canvas
/// element that takes up its bounds after them. Subclasses may change how a content
/// position is applied and what happens on enable; the rest is one core.

#include "engine/content/event.h"
#include "engine/math/bounds.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_behaviour.h"

namespace eng {

class RectTransform;
class Scrollbar;

enum class REFLECTED MovementType { Unrestricted, Elastic, Clamped };
enum class REFLECTED ScrollbarVisibility { Permanent, AutoHide, AutoHideAndExpandViewport };

class REFLECTED ScrollRect : public UIBehaviour,
                             public IInitializePotentialDragHandler,
                             public IBeginDragHandler,
                             public IDragHandler,
                             public IEndDragHandler,
                             public IScrollHandler,
                             public ICanvasElement,
                             public ILayoutElement,
                             public ILayoutController {
public:
    Handle<RectTransform> content;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1;
    Handle<RectTransform> viewport;
    Handle<Scrollbar> horizontalScrollbar() const { return h_bar_; }
    void horizontalScrollbar(Handle<Scrollbar> bar);
    Handle<Scrollbar> verticalScrollbar() const { return v_bar_; }
    void verticalScrollbar(Handle<Scrollbar> bar);
    ScrollbarVisibility horizontalScrollbarVisibility = ScrollbarVisibility::Permanent;
    ScrollbarVisibility verticalScrollbarVisibility = ScrollbarVisibility::Permanent;
    /// Gap between an expanded viewport and its scrollbar.
    float horizontalScrollbarSpacing() const { return h_spacing_; }
    void horizontalScrollbarSpacing(float value);
    float verticalScrollbarSpacing() const { return v_spacing_; }
    void verticalScrollbarSpacing(float value);
    Event<Vec2> onValueChanged;

    Vec2 velocity() const { return velocity_; }
    void velocity(Vec2 v) { velocity_ = v; }
    Vec2 normalizedPosition();
    void normalizedPosition(Vec2 value);
    float horizontalNormalizedPosition();
    void horizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    float verticalNormalizedPosition();
    void verticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

    void StopMovement() { velocity_ = {}; }
    bool IsActive() const override;
    void SetNormalizedPosition(float value, int axis);
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    bool dragging() const { return dragging_; }

    HIDDEN void OnInitializePotentialDrag(PointerEventData &eventData) override;
    HIDDEN void OnBeginDrag(PointerEventData &eventData) override;
    HIDDEN void OnDrag(PointerEventData &eventData) override;
    HIDDEN void OnEndDrag(PointerEventData &eventData) override;
    HIDDEN void OnScroll(PointerEventData &eventData) override;

    /// Over-stretch o shown on an axis whose view size is v.
    static float RubberDelta(float overStretching, float viewSize);

    HIDDEN void Rebuild(CanvasUpdate executing) override;
    HIDDEN void LayoutComplete() override {}
    HIDDEN void GraphicUpdateComplete() override {}
    /// It reports no size of its own.
    float minWidth() const override { return -1; }
    float preferredWidth() const override { return -1; }
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return -1; }
    float preferredHeight() const override { return -1; }
    float flexibleHeight() const override { return -1; }
    int layoutPriority() const override { return -1; }
    /// Fits the viewport to the room the expanding scrollbars leave.
    void SetLayoutHorizontal() override;
    /// Fits the scrollbars' lengths to each other.
    void SetLayoutVertical() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    HIDDEN void OnRectTransformDimensionsChange() override { SetDirty(); }
    virtual void SetContentAnchoredPosition(Vec2 position);
    /// Marks the own rectangle for a layout rebuild.
    void SetDirty();
    /// Also takes up the scrollbars and the viewport again before that rebuild.
    void SetDirtyCaching();
    /// When no layout has run since enabling, updates every canvas now.
    void EnsureLayoutHasRebuilt();
    RectTransform &viewRect();
    void UpdateBounds();
    Vec2 CalculateOffset(Vec2 delta) const;
    void UpdateScrollbars(Vec2 offset);

    Bounds content_bounds_, view_bounds_;
    Vec2 pointer_start_local_, content_start_;
    Vec2 velocity_;
    bool dragging_ = false;

private:
    Bounds ContentBoundsInView();
    void UpdateScrollbarVisibility();
    void UpdateCachedData();
    void UpdateScrollbarLayout();
    void UpdatePrevData();
    bool ScrollingNeeded(int axis) const;
    Handle<Scrollbar> h_bar_, v_bar_;
    Vec2 prev_position_;
    Bounds prev_content_bounds_, prev_view_bounds_;
    float h_spacing_ = 0, v_spacing_ = 0;
    bool has_rebuilt_layout_ = false;
    // What the layout last took up, so a change lays the viewport out again.
    bool h_slider_expand_ = false, v_slider_expand_ = false;
    float h_slider_height_ = 0, v_slider_width_ = 0;
    Handle<RectTransform> cached_viewport_;
    ScrollbarVisibility cached_h_visibility_ = ScrollbarVisibility::Permanent;
    ScrollbarVisibility cached_v_visibility_ = ScrollbarVisibility::Permanent;
    bool laid_out_h_needed_ = false, laid_out_v_needed_ = false;
};

}  // namespace eng
