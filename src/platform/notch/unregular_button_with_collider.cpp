/*
 * Tests a click point against the polygon of the element's collider by counting the edges that a
 * ray from the point crosses. CheckClickPoint supplies the cached collider's points and
 * ContainsPoint does the geometry.
 */
#include "platform/notch/unregular_button_with_collider.h"

#include "engine/scene/object.h"
#include "engine/scene/transform.h"

bool UnregularButtonWithCollider::CheckClickPoint(eng::Vec2 pos) {
    // A call before the first frame finds the collider itself.
    if (!collider_) collider_ = GetComponent<PolygonCollider2D>();
    return collider_ && ContainsPoint(collider_->points, pos);
}

bool UnregularButtonWithCollider::ContainsPoint(const std::vector<eng::Vec2> &polyPoints, eng::Vec2 p) const {
    if (polyPoints.size() < 2) return false;
    // Only the position is applied; rotation and scale do not affect the polygon.
    eng::Vec3 position = transform()->position();
    eng::Vec2 at(position.x, position.y);
    int crossings = 0;
    for (std::size_t i = 0; i < polyPoints.size(); ++i) {
        eng::Vec2 a = polyPoints[i] + at;
        eng::Vec2 b = polyPoints[(i + 1) % polyPoints.size()] + at;
        // One end of each edge counts and the other does not, so a corner shared by two edges is
        // not counted twice. Horizontal edges match neither case, which keeps b.y - a.y from being
        // zero below.
        bool upward = a.y <= p.y && p.y < b.y;
        bool downward = a.y > p.y && p.y >= b.y;
        if (!upward && !downward) continue;
        float x = a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x);
        // For a square from (0,0) to (2,2) and the point (1,1), only the right edge at x = 2
        // counts: one crossing, so inside.
        if (x > p.x) ++crossings;
    }
    return crossings % 2 == 1;
}
