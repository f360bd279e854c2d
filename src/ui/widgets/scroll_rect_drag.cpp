#include "ui/widgets/scroll_rect_drag.h"

#include <charconv>

#include <fmt/format.h>

#include "engine/input/input.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "ui/services/ui_geometry.h"

using eng::Vec2;

float ScrollRectDrag::RoundX(float x) {
    std::string text = fmt::format("{:.1f}", double(x));
    double back = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), back);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return float(back);
}

void ScrollRectDrag::OnEnable() {
    ScrollRect::OnEnable();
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
