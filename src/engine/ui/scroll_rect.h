#pragma once
/// A content rectangle moved inside a viewport by dragging, the wheel, scrollbars or a
/// normalised position: unrestricted, elastic (springs back) or clamped, with inertia, and
/// scrollbars that hide when nothing overflows. Subclasses may change how a content
/// position is applied and what happens on enable; the rest is one core.

#include "engine/content/event.h"
#include "engine/math/bounds.h"
#include "engine/ui/event_handlers.h"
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
                             public IScrollHandler {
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

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    virtual void SetContentAnchoredPosition(Vec2 position);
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
    Handle<Scrollbar> h_bar_, v_bar_;
    Vec2 prev_position_;
    Bounds prev_content_bounds_, prev_view_bounds_;
};

}  // namespace eng
