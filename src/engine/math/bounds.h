#pragma once
/// Axis-aligned boxes and 2D rectangles.

#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"

namespace eng {

struct REFLECTED Bounds {
    Vec3 center;
    Vec3 extents;  ///< Half the size.

    Bounds() = default;
    Bounds(Vec3 center_, Vec3 size) : center(center_), extents(size * 0.5f) {}

    Vec3 size() const { return extents * 2.0f; }
    void size(Vec3 value) { extents = value * 0.5f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    void SetMinMax(Vec3 min, Vec3 max);
    /// Grows the box to hold the point or the other box.
    void Encapsulate(Vec3 point);
    void Encapsulate(const Bounds &other);
    /// Grows the size by amount on every axis.
    void Expand(float amount);
    bool Contains(Vec3 point) const;
    bool Intersects(const Bounds &other) const;
    Vec3 ClosestPoint(Vec3 point) const;
    float SqrDistance(Vec3 point) const;
    /// Distance along the ray to the box's surface, or false when the ray misses it.
    bool IntersectRay(Vec3 origin, Vec3 direction, float &distance) const;

    bool operator==(const Bounds &o) const { return center == o.center && extents == o.extents; }
};

struct REFLECTED Rect {
    float x = 0, y = 0, width = 0, height = 0;

    Rect() = default;
    Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 center() const { return {x + width / 2, y + height / 2}; }
    Vec2 size() const { return {width, height}; }
    bool Contains(Vec2 point) const;
    bool Overlaps(const Rect &other) const;

    bool operator==(const Rect &o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

}  // namespace eng
