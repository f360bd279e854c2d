/*
 * Draws a rectangle as up to four strips around a hole and decides which taps it takes. Hole
 * serves both the drawing and the tap test, so the visible gap and the gap for taps agree.
 * LateUpdate compares the target's world corners with the last ones and asks for a new mesh when
 * they differ.
 */
#include "ui/widgets/guide_mask.h"

#include <algorithm>

#include "engine/scene/transform.h"

void GuideMask::SetTarget(eng::Handle<eng::RectTransform> rect) {
    target = rect;
    // With no recorded corners, the next LateUpdate sees a change and stores those of the new
    // target.
    last_corners_.clear();
    SetVerticesDirty();
}

bool GuideMask::Hole(eng::Vec2 &min, eng::Vec2 &max) const {
    if (!target) return false;
    const std::vector<eng::Vec3> corners = target->GetWorldCorners();
    if (corners.size() < 4) return false;
    auto self = transform();
    // Inverted bounds, so the first corner replaces both; going through all corners gives a
    // rotated target its bounding box.
    min = {3.4e38f, 3.4e38f};
    max = {-3.4e38f, -3.4e38f};
    for (const eng::Vec3 &world : corners) {
        const eng::Vec3 p = self->InverseTransformPoint(world);
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    // The hole never reaches past the mask.
    const eng::Rect r = rectTransform().rect();
    // A target wholly beyond the right edge gets min.x = max.x = xMax: the hole is empty and the
    // left strip fills the row.
    min = {std::clamp(min.x, r.xMin(), r.xMax()), std::clamp(min.y, r.yMin(), r.yMax())};
    max = {std::clamp(max.x, r.xMin(), r.xMax()), std::clamp(max.y, r.yMin(), r.yMax())};
    return true;
}

void GuideMask::OnPopulateMesh(eng::VertexHelper &vh) {
    vh.Clear();
    const eng::Rect r = rectTransform().rect();
    const eng::Color c = color();
    auto quad = [&](float x0, float y0, float x1, float y1) {
        if (x1 <= x0 || y1 <= y0) return;
        vh.AddQuad({{x0, y0, 0}, c, {0, 0}}, {{x0, y1, 0}, c, {0, 1}}, {{x1, y1, 0}, c, {1, 1}},
                   {{x1, y0, 0}, c, {1, 0}});
    };
    eng::Vec2 lo, hi;
    if (!Hole(lo, hi)) {
        quad(r.xMin(), r.yMin(), r.xMax(), r.yMax());
        return;
    }
    // Below, above, then left and right of the hole.
    quad(r.xMin(), r.yMin(), r.xMax(), lo.y);
    quad(r.xMin(), hi.y, r.xMax(), r.yMax());
    // The side strips span just the hole's height; overlapping the other two would blend a
    // translucent colour twice.
    quad(r.xMin(), lo.y, lo.x, hi.y);
    quad(hi.x, lo.y, r.xMax(), hi.y);
}

bool GuideMask::Raycast(eng::Vec2 screen, const eng::UICamera *camera) const {
    eng::Vec2 local;
    if (!eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), screen, camera,
                                                                       local))
        return false;
    eng::Vec2 lo, hi;
    if (!Hole(lo, hi)) return true;
    // A tap inside the hole falls through to the target.
    return !(local.x >= lo.x && local.x <= hi.x && local.y >= lo.y && local.y <= hi.y);
}

void GuideMask::LateUpdate() {
    if (!target) return;
    std::vector<eng::Vec3> corners = target->GetWorldCorners();
    if (corners == last_corners_) return;
    last_corners_ = std::move(corners);
    SetVerticesDirty();
}
