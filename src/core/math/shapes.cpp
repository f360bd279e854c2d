/*
 * Tests points and segments by the signs of cross products, after reading shapes from text. Line
 * and Rect share SegmentsIntersect, and a Rect needs all four corners before it can be tested.
 */
#include "core/math/shapes.h"

#include <algorithm>

#include "core/text/split.h"
#include "engine/core/error.h"

namespace CommonUtility {

float GetCross(const Vec2 &p1, const Vec2 &p2, const Vec2 &p) {
    return (p2.x - p1.x) * (p.y - p1.y) - (p.x - p1.x) * (p2.y - p1.y);
}

// Disjoint bounding boxes are rejected first; without that, separate segments on one line would
// pass, since all their cross products are zero.
bool SegmentsIntersect(const Vec2 &p1, const Vec2 &p2, const Vec2 &q1, const Vec2 &q2) {
    if (std::max(p1.x, p2.x) < std::min(q1.x, q2.x) || std::min(p1.x, p2.x) > std::max(q1.x, q2.x))
        return false;
    if (std::max(p1.y, p2.y) < std::min(q1.y, q2.y) || std::min(p1.y, p2.y) > std::max(q1.y, q2.y))
        return false;
    // b and d swap their last two points, which flips the sign. A product of zero or more
    // therefore means the ends lie on opposite sides or on the line.
    float a = GetCross(p1, p2, q1), b = GetCross(p1, q2, p2);
    float c = GetCross(q1, q2, p1), d = GetCross(q1, p2, q2);
    return a * b >= 0 && c * d >= 0;
}

Line::Line(std::string_view info) {
    if (info.empty()) return;
    auto parts = SplitText(info, "|", true);
    if (parts.size() != 2) return;
    Begin = Vec2(std::string_view(parts[0]));
    End = Vec2(std::string_view(parts[1]));
}

Rect::Rect(std::string_view info) {
    if (info.empty()) return;
    auto parts = SplitText(info, "|", true);
    if (parts.size() != 4) return;
    leftTop = Vec2(std::string_view(parts[0]));
    rightTop = Vec2(std::string_view(parts[1]));
    rightBottom = Vec2(std::string_view(parts[2]));
    leftBottom = Vec2(std::string_view(parts[3]));
}

bool Rect::IsInSquareRange(const Vec2 &p) const {
    if (!RectCanBeUsed()) throw eng::Error("Rect.IsInSquareRange: a corner is not set");
    // A point is inside when it lies on the same side of both edges in each opposite pair, so
    // either winding of the corners works.
    return GetCross(*leftTop, *rightTop, p) * GetCross(*rightBottom, *leftBottom, p) >= 0 &&
           GetCross(*rightTop, *rightBottom, p) * GetCross(*leftBottom, *leftTop, p) >= 0;
}

bool Rect::CrossRect(const Vec2 &start, const Vec2 &end) const {
    if (!RectCanBeUsed()) throw eng::Error("Rect.CrossRect: a corner is not set");
    return SegmentsIntersect(start, end, *leftTop, *rightBottom) ||
           SegmentsIntersect(start, end, *rightTop, *leftBottom);
}

}  // namespace CommonUtility
