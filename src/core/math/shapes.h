#pragma once
/// Small ground-plane shapes that configuration cells describe: a segment and a convex
/// quadrilateral, with the cross-product tests that clip skills and areas.

#include <optional>
#include <string_view>

#include "core/math/vec2.h"

namespace CommonUtility {

enum class REFLECTED PolygonType { None = 0, Triangle = 1, Square = 2, Polygons = 3 };

class REFLECTED Polygon {
public:
    virtual ~Polygon() = default;
    ::CommonUtility::PolygonType PolygonType = PolygonType::None;
    virtual bool InPolygon(const Vec2 &vec) const = 0;
};

/// Positive when p lies counter-clockwise of the direction p1 -> p2.
float GetCross(const Vec2 &p1, const Vec2 &p2, const Vec2 &p);
/// Whether segments p1-p2 and q1-q2 meet; touching ends and collinear overlap count.
bool SegmentsIntersect(const Vec2 &p1, const Vec2 &p2, const Vec2 &q1, const Vec2 &q2);

class REFLECTED Line {
public:
    Vec2 Begin;
    Vec2 End;

    Line() = default;
    /// "x:y|x:y"; any other count of parts leaves zero ends.
    explicit Line(std::string_view info);
    void Init(const Vec2 &begin, const Vec2 &end) {
        Begin = begin;
        End = end;
    }
    static float GetCross(const Vec2 &p1, const Vec2 &p2, const Vec2 &p) {
        return CommonUtility::GetCross(p1, p2, p);
    }
    bool IsIntersect(const Vec2 &q1, const Vec2 &q2) const { return SegmentsIntersect(Begin, End, q1, q2); }
};

class REFLECTED Rect : public Polygon {
public:
    std::optional<Vec2> leftTop, rightTop, rightBottom, leftBottom;

    Rect(const Vec2 &left_top, const Vec2 &right_top, const Vec2 &right_bottom, const Vec2 &left_bottom)
        : leftTop(left_top), rightTop(right_top), rightBottom(right_bottom), leftBottom(left_bottom) {}
    /// Four "x:y" corners separated by "|"; any other count leaves all four unset.
    explicit Rect(std::string_view info);

    bool RectCanBeUsed() const { return leftTop && rightTop && rightBottom && leftBottom; }
    static float GetCross(const Vec2 &p1, const Vec2 &p2, const Vec2 &p) {
        return CommonUtility::GetCross(p1, p2, p);
    }
    /// Inside or on the border; throws eng::Error when a corner is unset.
    bool IsInSquareRange(const Vec2 &p) const;
    bool InPolygon(const Vec2 &vec) const override { return IsInSquareRange(vec); }
    static bool IsIntersect(const Vec2 &p1, const Vec2 &p2, const Vec2 &q1, const Vec2 &q2) {
        return SegmentsIntersect(p1, p2, q1, q2);
    }
    /// The segment meets one of the diagonals.
    bool CrossRect(const Vec2 &start, const Vec2 &end) const;
};

}  // namespace CommonUtility
