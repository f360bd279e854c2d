/*
 * Moves the content by comparing two boxes in the view's local space, the view's own and the
 * content's, which UpdateBounds refreshes. Drag and wheel input turn into a wanted anchored
 * position, CalculateOffset says how far that leaves a gap at an edge, and
 * SetContentAnchoredPosition applies the result. LateUpdate then runs the spring and the glide,
 * and tells scrollbars and listeners about changes. The boxes are cached, so they must be
 * refreshed after a move or a resize and before an offset or a size is read from them.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/math/functions.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace eng {

namespace {
// Axis 0 is x and any other value is y. The Vec2 form returns a reference, so the per-axis loops
// can write through it; the Vec3 form only reads.
float A(Vec3 v, int axis) { return axis == 0 ? v.x : v.y; }
float &A(Vec2 &v, int axis) { return axis == 0 ? v.x : v.y; }
Vec3 BMin(const Bounds &b) { return b.center - b.extents; }
Vec3 BMax(const Bounds &b) { return b.center + b.extents; }
Vec3 BSize(const Bounds &b) { return b.extents * 2; }
}  // namespace

// The result grows with the over-stretch but stays below the view size. With o = 100 and v = 200
// the ratio is 0.275, so 1 - 1/1.275 gives 0.216 and the content shows about 43 units of stretch.
// A view size of zero returns early because it is a divisor.
float ScrollRect::RubberDelta(float o, float v) {
    if (v == 0) return 0;
    return (1 - 1 / (std::fabs(o) * 0.55f / v + 1)) * v * Sign(o);
}

void ScrollRect::horizontalScrollbar(Handle<Scrollbar> bar) {
    if (h_bar_)
        h_bar_->onValueChanged.RemoveListener(
            Event<float>::Listener::Method(this, &ScrollRect::SetHorizontalNormalizedPosition));
    h_bar_ = bar;
    // While disabled the listener is left to OnEnable; adding it here as well would register it
    // twice.
    if (h_bar_ && isActiveAndEnabled())
        h_bar_->onValueChanged.AddListener(
            Event<float>::Listener::Method(this, &ScrollRect::SetHorizontalNormalizedPosition));
    SetDirtyCaching();
}

void ScrollRect::verticalScrollbar(Handle<Scrollbar> bar) {
    if (v_bar_)
        v_bar_->onValueChanged.RemoveListener(
            Event<float>::Listener::Method(this, &ScrollRect::SetVerticalNormalizedPosition));
    v_bar_ = bar;
    if (v_bar_ && isActiveAndEnabled())
        v_bar_->onValueChanged.AddListener(
            Event<float>::Listener::Method(this, &ScrollRect::SetVerticalNormalizedPosition));
    SetDirtyCaching();
}

// Content is part of being active, so handlers that pass this check may dereference it.
bool ScrollRect::IsActive() const { return UIBehaviour::IsActive() && bool(content); }

// Without a viewport the scroll view's own rectangle is the view.
RectTransform &ScrollRect::viewRect() { return viewport ? *viewport : rectTransform(); }

Bounds ScrollRect::ContentBoundsInView() {
    if (!content) return {};
    auto corners = content->GetWorldCorners();
    // Corners go through world space because content and view may have different parents, scales
    // or rotations. The result is the upright box around all four corners, so rotated content
    // measures larger than its own rectangle.
    Mat4 to_view = viewRect().transform()->worldToLocalMatrix();
    Vec3 lo{kInfinity, kInfinity, kInfinity}, hi{-kInfinity, -kInfinity, -kInfinity};
    for (Vec3 c : corners) {
        Vec3 p = to_view.MultiplyPoint3x4(c);
        lo = Vec3::Min(lo, p);
        hi = Vec3::Max(hi, p);
    }
    Bounds b;
    b.center = (lo + hi) * 0.5f;
    b.extents = (hi - lo) * 0.5f;
    return b;
}

void ScrollRect::UpdateBounds() {
    Rect view = viewRect().rect();
    view_bounds_.center = {view.center().x, view.center().y, 0};
    view_bounds_.extents = {view.width / 2, view.height / 2, 0};
    content_bounds_ = ContentBoundsInView();
    if (!content) return;
    // Content smaller than the view counts as filling it, anchored by its pivot.
    Vec3 size = BSize(content_bounds_), centre = content_bounds_.center;
    Vec2 pivot = content->pivot();
    // Content 100 wide with pivot x 0 in a view 200 wide has an excess of 100: the centre moves
    // right by 50 and the width becomes 200, so the left edge stays where it was. Padding this way
    // leaves no gap on both sides at once, which CalculateOffset relies on when it corrects one
    // side only.
    Vec3 excess = BSize(view_bounds_) - size;
    if (excess.x > 0) {
        centre.x -= excess.x * (pivot.x - 0.5f);
        size.x = BSize(view_bounds_).x;
    }
    if (excess.y > 0) {
        centre.y -= excess.y * (pivot.y - 0.5f);
        size.y = BSize(view_bounds_).y;
    }
    content_bounds_.center = centre;
    content_bounds_.extents = size * 0.5f;
}

// Returns the correction that closes a gap if the content were first moved by delta; nothing is
// moved here. With a view from 0 to 200 and a content left edge that would land at 30, offset.x is
// -30. An axis that is switched off gets no correction.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Vec3 cmin = BMin(content_bounds_), cmax = BMax(content_bounds_);
    Vec3 vmin = BMin(view_bounds_), vmax = BMax(view_bounds_);
    if (horizontal) {
        float lo = cmin.x + delta.x, hi = cmax.x + delta.x;
        if (lo > vmin.x)
            offset.x = vmin.x - lo;
        else if (hi < vmax.x)
            offset.x = vmax.x - hi;
    }
    if (vertical) {
        float lo = cmin.y + delta.y, hi = cmax.y + delta.y;
        if (hi < vmax.y)
            offset.y = vmax.y - hi;
        else if (lo > vmin.y)
            offset.y = vmin.y - lo;
    }
    return offset;
}

// Content must be set. An axis that is switched off keeps its current coordinate, whatever the
// caller asks for, and an unchanged position leaves the boxes as they are.
void ScrollRect::SetContentAnchoredPosition(Vec2 position) {
    Vec2 current = content->anchoredPosition();
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position == current) return;
    content->anchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData &eventData) {
    if (eventData.button != PointerButton::Left) return;
    // Pressing on a gliding view stops it, even if no drag follows.
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData &eventData) {
    if (eventData.button != PointerButton::Left || !IsActive()) return;
    UpdateBounds();
    pointer_start_local_ = {};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(
        viewRect(), eventData.position, eventData.pressEventCamera(), pointer_start_local_);
    // Both start points stay fixed for the whole drag. OnDrag works from them and not from the
    // last position, so rubber-band resistance does not build up from event to event.
    content_start_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData &eventData) {
    if (eventData.button != PointerButton::Left || !IsActive()) return;
    Vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), eventData.position,
                                                                  eventData.pressEventCamera(), local))
        return;
    UpdateBounds();
    Vec2 position = content_start_ + (local - pointer_start_local_);
    // CalculateOffset expects a move relative to where the content is now, hence the subtraction.
    Vec2 offset = CalculateOffset(position - content->anchoredPosition());
    position += offset;
    // The position now sits exactly at the edge, and part of the stretch is given back. Pulling
    // 100 past the left edge of a view 200 wide gives an offset of -100, and subtracting about -43
    // leaves the content 43 past the edge.
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, BSize(view_bounds_).x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, BSize(view_bounds_).y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData &eventData) {
    if (eventData.button != PointerButton::Left) return;
    // There is no IsActive check here, so the drag ends even if the content was cleared meanwhile.
    // The velocity is kept for the glide in LateUpdate.
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData &eventData) {
    if (!IsActive()) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    Vec2 delta = eventData.scrollDelta;
    // y is up for positions, so a positive wheel step has to lower the content to show what lies
    // above.
    delta.y *= -1;
    // With a single scrolling axis, the stronger wheel direction drives it, so a sideways wheel
    // can scroll a vertical list.
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vec2 position = content->anchoredPosition() + delta * scrollSensitivity;
    // Elastic content may overshoot here; LateUpdate springs it back.
    if (movementType == MovementType::Clamped)
        position += CalculateOffset(position - content->anchoredPosition());
    SetContentAnchoredPosition(position);
    // SetContentAnchoredPosition can return early or be overridden, so the boxes are refreshed
    // here in any case.
    UpdateBounds();
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    float dt = Time::unscaledDeltaTime();
    Vec2 offset = CalculateOffset({});
    // Spring and glide wait until the drag ends, and a frame without elapsed time is skipped.
    // Unscaled time keeps them running while game time is paused.
    if (!dragging_ && (!(offset == Vec2()) || !(velocity_ == Vec2())) && dt > 0) {
        Vec2 position = content->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && A(offset, axis) != 0) {
                // The spring works on a copy of this axis's velocity, which is stored back below
                // so that the next frame continues from it.
                float speed = A(velocity_, axis);
                float smooth = elasticity;
                A(position, axis) =
                    SmoothDamp(A(position, axis), A(position, axis) + A(offset, axis), speed, smooth, dt);
                if (std::fabs(speed) < 1) speed = 0;
                A(velocity_, axis) = speed;
            } else if (inertia) {
                // The rate is the share of velocity left after one second: at 0.135, a speed of
                // 1000 falls to 135. Raising it to dt makes the decay independent of frame rate.
                // Speeds under 1 become zero, or the glide would never quite end.
                A(velocity_, axis) *= std::pow(decelerationRate, dt);
                if (std::fabs(A(velocity_, axis)) < 1) A(velocity_, axis) = 0;
                A(position, axis) += A(velocity_, axis) * dt;
            } else {
                A(velocity_, axis) = 0;
            }
        }
        if (movementType == MovementType::Clamped)
            position += CalculateOffset(position - content->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    // This needs the position stored by the previous pass, so it must come before UpdatePrevData.
    // Blending smooths jerky pointer input: from rest, a move of 10 units in 0.02 seconds gives a
    // fresh speed of 500, of which a fifth, 100, is taken.
    if (dragging_ && inertia && dt > 0) {
        Vec2 fresh = (content->anchoredPosition() - prev_position_) / dt;
        velocity_ = Vec2::Lerp(velocity_, fresh, dt * 10);
    }
    if (!(view_bounds_ == prev_view_bounds_) || !(content_bounds_ == prev_content_bounds_) ||
        !(content->anchoredPosition() == prev_position_)) {
        UpdateScrollbars(offset);
        onValueChanged.Invoke(normalizedPosition());
        // Stored after the listeners have run, so a position they set is already included in the
        // next comparison.
        UpdatePrevData();
    }
    UpdateScrollbarVisibility();
    // A new viewport, scrollbar visibility or need to scroll on an expanding axis lays
    // the viewport out again in this frame's layout phase.
    if (viewport != cached_viewport_ || horizontalScrollbarVisibility != cached_h_visibility_ ||
        verticalScrollbarVisibility != cached_v_visibility_)
        SetDirtyCaching();
    else if ((h_slider_expand_ && ScrollingNeeded(0) != laid_out_h_needed_) ||
             (v_slider_expand_ && ScrollingNeeded(1) != laid_out_v_needed_))
        SetDirty();
}

void ScrollRect::UpdatePrevData() {
    prev_view_bounds_ = view_bounds_;
    prev_content_bounds_ = content_bounds_;
    prev_position_ = content ? content->anchoredPosition() : Vec2();
}

bool ScrollRect::ScrollingNeeded(int axis) const {
    // The margin keeps rounding errors from toggling a scrollbar. Content smaller than the view
    // was widened to the view's size by UpdateBounds and so never needs scrolling.
    return A(BSize(content_bounds_), axis) > A(BSize(view_bounds_), axis) + 0.01f;
}

void ScrollRect::UpdateScrollbars(Vec2 offset) {
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar *bar = (axis == 0 ? h_bar_ : v_bar_).Get();
        if (!bar) continue;
        float csize = A(BSize(content_bounds_), axis);
        float vsize = A(BSize(view_bounds_), axis);
        // The handle shows the visible share and shrinks on over-stretch: a view of 200 over
        // content of 800 gives 0.25, and 40 units past the edge give 160 / 800 = 0.2.
        bar->size(csize > 0 ? Clamp01((vsize - std::fabs(A(offset, axis))) / csize) : 1);
        // A notifying write would reach SetNormalizedPosition through the bar's listener and could
        // move the content and cancel its velocity.
        bar->SetValueWithoutNotify(axis == 0 ? horizontalNormalizedPosition() : verticalNormalizedPosition());
    }
}

void ScrollRect::UpdateScrollbarVisibility() {
    auto apply = [this](Scrollbar *bar, ScrollbarVisibility mode, bool allowed, int axis) {
        if (!bar) return;
        // A permanent bar follows whether its axis may scroll; the other modes look only at
        // overflow.
        bool show = mode == ScrollbarVisibility::Permanent ? allowed : ScrollingNeeded(axis);
        if (bar->owner()->activeSelf() != show) bar->owner()->SetActive(show);
    };
    apply(v_bar_.Get(), verticalScrollbarVisibility, vertical, 1);
    apply(h_bar_.Get(), horizontalScrollbarVisibility, horizontal, 0);
}

float ScrollRect::horizontalNormalizedPosition() {
    UpdateBounds();
    float csize = BSize(content_bounds_).x, vsize = BSize(view_bounds_).x;
    // With nothing hidden the division below has no meaning, so the answer is one of the two ends.
    if (csize <= vsize) return BMin(view_bounds_).x > BMin(content_bounds_).x ? 1.f : 0.f;
    // Zero puts the left edges together and one the right edges. A view from 0 to 200 over content
    // from -150 to 450 gives 150 / 400 = 0.375. Over-stretched content gives values outside 0 to
    // 1.
    return (BMin(view_bounds_).x - BMin(content_bounds_).x) / (csize - vsize);
}

float ScrollRect::verticalNormalizedPosition() {
    UpdateBounds();
    float csize = BSize(content_bounds_).y, vsize = BSize(view_bounds_).y;
    if (csize <= vsize) return BMin(view_bounds_).y > BMin(content_bounds_).y ? 1.f : 0.f;
    // Zero is the bottom of the content and one the top.
    return (BMin(view_bounds_).y - BMin(content_bounds_).y) / (csize - vsize);
}

Vec2 ScrollRect::normalizedPosition() {
    return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
}

void ScrollRect::normalizedPosition(Vec2 value) {
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    if (!content) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    float hidden = A(BSize(content_bounds_), axis) - A(BSize(view_bounds_), axis);
    // The inverse of the getters: with 400 hidden units and a view starting at 0, a value of 0.375
    // asks for a content edge at -150. The value is not clamped here.
    float target_min = A(BMin(view_bounds_), axis) - value * hidden;
    Vec3 local = content->transform()->localPosition();
    float current = axis == 0 ? local.x : local.y;
    float fresh = current + target_min - A(BMin(content_bounds_), axis);
    if (std::fabs(fresh - current) <= 0.01f) return;
    (axis == 0 ? local.x : local.y) = fresh;
    // Writing the local position bypasses SetContentAnchoredPosition, so this also moves an axis
    // that is switched off and skips a subclass's override. The anchored position follows by
    // itself.
    content->transform()->localPosition(local);
    A(velocity_, axis) = 0;
    UpdateBounds();
}

// Attaches bars that were assigned while disabled, and pairs with the removals in OnDisable.
// Registering for a rebuild is what later brings the Rebuild calls.
void ScrollRect::OnEnable() {
    if (h_bar_)
        h_bar_->onValueChanged.AddListener(
            Event<float>::Listener::Method(this, &ScrollRect::SetHorizontalNormalizedPosition));
    if (v_bar_)
        v_bar_->onValueChanged.AddListener(
            Event<float>::Listener::Method(this, &ScrollRect::SetVerticalNormalizedPosition));
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(*this);
    SetDirty();
    UpdateBounds();
}

void ScrollRect::OnDisable() {
    if (h_bar_)
        h_bar_->onValueChanged.RemoveListener(
            Event<float>::Listener::Method(this, &ScrollRect::SetHorizontalNormalizedPosition));
    if (v_bar_)
        v_bar_->onValueChanged.RemoveListener(
            Event<float>::Listener::Method(this, &ScrollRect::SetVerticalNormalizedPosition));
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(*this);
    // After the next enable, the first scroll or LateUpdate has to see a finished layout again
    // before it trusts the boxes.
    has_rebuilt_layout_ = false;
    velocity_ = {};
    dragging_ = false;
    // Marks the rectangle directly, since SetDirty does nothing once IsActive is false.
    if (owner()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void ScrollRect::horizontalScrollbarSpacing(float value) {
    h_spacing_ = value;
    SetDirty();
}

void ScrollRect::verticalScrollbarSpacing(float value) {
    v_spacing_ = value;
    SetDirty();
}

void ScrollRect::SetDirty() {
    if (IsActive()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void ScrollRect::SetDirtyCaching() {
    // Unlike SetDirty this does not ask for content, so bars and viewport are taken up even while
    // there is none.
    if (!isActiveAndEnabled()) return;
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(*this);
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void ScrollRect::EnsureLayoutHasRebuilt() {
    // The second test prevents forcing a canvas update from inside a running layout pass.
    if (!has_rebuilt_layout_ && !CanvasUpdateRegistry::IsRebuildingLayout()) Canvas::ForceUpdateCanvases();
}

void ScrollRect::UpdateCachedData() {
    cached_viewport_ = viewport;
    cached_h_visibility_ = horizontalScrollbarVisibility;
    cached_v_visibility_ = verticalScrollbarVisibility;
    Object *self = owner();
    auto child_of_self = [self](const Component *c) {
        return !c || (c->owner() && c->owner()->parentObject() == self);
    };
    // Expanding needs a viewport, because viewRect() otherwise returns the scroll view's own
    // rectangle and SetLayoutHorizontal would resize that. Viewport and bars must be direct
    // children, as their anchors are set relative to this rectangle; a missing bar does not count
    // against it.
    bool all_children = viewport && child_of_self(viewport.Get()) && child_of_self(h_bar_.Get()) &&
                        child_of_self(v_bar_.Get());
    h_slider_expand_ = all_children && h_bar_ &&
                       horizontalScrollbarVisibility == ScrollbarVisibility::AutoHideAndExpandViewport;
    v_slider_expand_ = all_children && v_bar_ &&
                       verticalScrollbarVisibility == ScrollbarVisibility::AutoHideAndExpandViewport;
    h_slider_height_ = h_bar_ ? h_bar_->rectTransform().rect().height : 0;
    v_slider_width_ = v_bar_ ? v_bar_->rectTransform().rect().width : 0;
}

void ScrollRect::Rebuild(CanvasUpdate executing) {
    // The settings are taken up before the layout passes, which read the cached flags and bar
    // sizes.
    if (executing == CanvasUpdate::Prelayout) UpdateCachedData();
    if (executing == CanvasUpdate::PostLayout) {
        UpdateBounds();
        UpdateScrollbars({});
        // Storing the state here keeps LateUpdate from reporting the layout's own changes as
        // scrolling.
        UpdatePrevData();
        has_rebuilt_layout_ = true;
    }
}

void ScrollRect::SetLayoutHorizontal() {
    if (!h_slider_expand_ && !v_slider_expand_) {
        laid_out_h_needed_ = laid_out_v_needed_ = false;
        return;
    }
    RectTransform &view = viewRect();
    // The viewport fills the scroll view, then gives up the room of each scrollbar that
    // is needed.
    view.anchorMin({0, 0});
    view.anchorMax({1, 1});
    view.sizeDelta({0, 0});
    view.anchoredPosition({0, 0});
    // The content's size may depend on the viewport's, so it is laid out again before overflow is
    // measured.
    if (content) LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    UpdateBounds();
    if (v_slider_expand_ && ScrollingNeeded(1)) {
        // With anchors spanning the parent, the size delta is added to the parent's size: a bar 20
        // wide with a gap of 4 gives -24, so a parent 300 wide leaves 276.
        view.sizeDelta({-(v_slider_width_ + v_spacing_), view.sizeDelta().y});
        if (content) LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
        UpdateBounds();
    }
    // Content 195 high fits a view 200 high but not the 180 left by a horizontal bar of 20, which
    // is why the vertical axis is tested once more below.
    if (h_slider_expand_ && ScrollingNeeded(0)) {
        view.sizeDelta({view.sizeDelta().x, -(h_slider_height_ + h_spacing_)});
        UpdateBounds();
    }
    // A horizontal bar that took height may have made vertical scrolling needed.
    if (v_slider_expand_ && ScrollingNeeded(1) && view.sizeDelta().x == 0 && view.sizeDelta().y < 0)
        view.sizeDelta({-(v_slider_width_ + v_spacing_), view.sizeDelta().y});
    // LateUpdate compares these with the current need and asks for a new layout when they differ.
    laid_out_h_needed_ = ScrollingNeeded(0);
    laid_out_v_needed_ = ScrollingNeeded(1);
}

void ScrollRect::SetLayoutVertical() {
    UpdateScrollbarLayout();
    UpdateBounds();
}

void ScrollRect::UpdateScrollbarLayout() {
    // The flags cross over: an expanding vertical bar shortens the horizontal one, so the two do
    // not overlap in the corner. When vertical scrolling is not needed, the horizontal bar takes
    // the full width.
    if (v_slider_expand_ && h_bar_) {
        RectTransform &bar = h_bar_->rectTransform();
        bar.anchorMin({0, bar.anchorMin().y});
        bar.anchorMax({1, bar.anchorMax().y});
        bar.anchoredPosition({0, bar.anchoredPosition().y});
        bar.sizeDelta({ScrollingNeeded(1) ? -(v_slider_width_ + v_spacing_) : 0, bar.sizeDelta().y});
    }
    if (h_slider_expand_ && v_bar_) {
        RectTransform &bar = v_bar_->rectTransform();
        bar.anchorMin({bar.anchorMin().x, 0});
        bar.anchorMax({bar.anchorMax().x, 1});
        bar.anchoredPosition({bar.anchoredPosition().x, 0});
        // Only the length along y is set; the bar keeps its own width.
        bar.sizeDelta({bar.sizeDelta().x, ScrollingNeeded(0) ? -(h_slider_height_ + h_spacing_) : 0});
    }
}

}  // namespace eng
