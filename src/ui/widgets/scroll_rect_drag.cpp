#include "ui/widgets/scroll_rect_drag.h"

#include <charconv>

#include <fmt/format.h>

#include "engine/input/input.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "ui/services/ui_geometry.h"

using eng::Vec2;

namespace {

float AxisOf(eng::Vec3 v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

float ScrollRectDrag::RoundX(float x) {
    std::string text = fmt::format("{:.1f}", double(x));
    double back = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), back);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return float(back);
}

void ScrollRectDrag::horizontalScrollbarSpacing(float value) {
    m_HorizontalScrollbarSpacing = value;
    SetDirty();
}

void ScrollRectDrag::verticalScrollbarSpacing(float value) {
    m_VerticalScrollbarSpacing = value;
    SetDirty();
}

void ScrollRectDrag::SetDirty() {
    if (IsActive()) eng::LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void ScrollRectDrag::OnEnable() {
    ScrollRect::OnEnable();
    SetDirty();
    if (eng::Input::touchCount() == 0 || !content) return;
    // A finger already down is the start of the drags that others forward to us.
    eng::Vec2 local;
    if (eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            viewRect(), eng::Input::GetTouch(0).position, uigeometry::CameraOf(*this), local))
        pointer_start_local_ = local;
    content_start_ = content->anchoredPosition();
}

void ScrollRectDrag::SetContentAnchoredPosition(Vec2 position) {
    Vec2 current = content->anchoredPosition();
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    // The test is on the unrounded value; only x is rounded.
    if (position == current) return;
    content->anchoredPosition({RoundX(position.x), position.y});
    UpdateBounds();
}

void ScrollRectDrag::UpdateCachedData() {
    auto *own = owner()->transform().Get();
    auto h_bar = horizontalScrollbar(), v_bar = verticalScrollbar();
    bool all_children = viewport && viewport->owner()->transform()->parent().Get() == own;
    if (h_bar) all_children = all_children && h_bar->owner()->transform()->parent().Get() == own;
    if (v_bar) all_children = all_children && v_bar->owner()->transform()->parent().Get() == own;
    m_HSliderExpand = all_children && h_bar &&
                      horizontalScrollbarVisibility == eng::ScrollbarVisibility::AutoHideAndExpandViewport;
    m_VSliderExpand = all_children && v_bar &&
                      verticalScrollbarVisibility == eng::ScrollbarVisibility::AutoHideAndExpandViewport;
    m_HSliderHeight = h_bar ? h_bar->rectTransform().rect().height : 0;
    m_VSliderWidth = v_bar ? v_bar->rectTransform().rect().width : 0;
}

bool ScrollRectDrag::ScrollingNeeded(int axis) const {
    return AxisOf(content_bounds_.extents * 2, axis) > AxisOf(view_bounds_.extents * 2, axis) + 0.01f;
}

void ScrollRectDrag::SetLayoutHorizontal() {
    UpdateCachedData();
    if (!viewport || (!m_HSliderExpand && !m_VSliderExpand)) return;
    // The viewport fills the scroll view, less the room of the scrollbars that show.
    auto &view = *viewport;
    view.anchorMin({0, 0});
    view.anchorMax({1, 1});
    view.sizeDelta({0, 0});
    view.anchoredPosition({0, 0});
    if (content) eng::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    UpdateBounds();
    if (m_VSliderExpand && ScrollingNeeded(1)) {
        view.sizeDelta({-(m_VSliderWidth + m_VerticalScrollbarSpacing), view.sizeDelta().y});
        if (content) eng::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
        UpdateBounds();
    }
    if (m_HSliderExpand && ScrollingNeeded(0)) {
        view.sizeDelta({view.sizeDelta().x, -(m_HSliderHeight + m_HorizontalScrollbarSpacing)});
        UpdateBounds();
    }
    if (m_VSliderExpand && ScrollingNeeded(1) && view.sizeDelta().x == 0 && view.sizeDelta().y < 0)
        view.sizeDelta({-(m_VSliderWidth + m_VerticalScrollbarSpacing), view.sizeDelta().y});
}

void ScrollRectDrag::SetLayoutVertical() {
    auto h_bar = horizontalScrollbar(), v_bar = verticalScrollbar();
    if (m_VSliderExpand && h_bar) {
        auto &bar = h_bar->rectTransform();
        bar.anchorMin({0, bar.anchorMin().y});
        bar.anchorMax({1, bar.anchorMax().y});
        bar.anchoredPosition({0, bar.anchoredPosition().y});
        bar.sizeDelta(
            {ScrollingNeeded(1) ? -(m_VSliderWidth + m_VerticalScrollbarSpacing) : 0, bar.sizeDelta().y});
    }
    if (m_HSliderExpand && v_bar) {
        auto &bar = v_bar->rectTransform();
        bar.anchorMin({bar.anchorMin().x, 0});
        bar.anchorMax({bar.anchorMax().x, 1});
        bar.anchoredPosition({bar.anchoredPosition().x, 0});
        bar.sizeDelta(
            {bar.sizeDelta().x, ScrollingNeeded(0) ? -(m_HSliderHeight + m_HorizontalScrollbarSpacing) : 0});
    }
    UpdateBounds();
}
