/*
 * Answers containment, overlap, distance and ray queries on boxes and rectangles. A box holds its
 * center and half size, so the box queries derive the corners through min() and max(), and growing
 * to hold a point goes back through SetMinMax. Box tests count a touching face as a hit.
 */
#include "engine/math/bounds.h"

#include <algorithm>
#include <cmath>

namespace eng {

void Bounds::SetMinMax(Vec3 lo, Vec3 hi) {
    extents = (hi - lo) * 0.5f;
    center = lo + extents;
}

void Bounds::Encapsulate(Vec3 point) { SetMinMax(Vec3::Min(min(), point), Vec3::Max(max(), point)); }

// The two opposite corners are enough, since the minimum and maximum are taken per axis.
void Bounds::Encapsulate(const Bounds &other) {
    Encapsulate(other.min());
    Encapsulate(other.max());
}

// Extents are half sizes, so an amount of 2 moves each face out by 1.
void Bounds::Expand(float amount) { extents += Vec3(amount, amount, amount) * 0.5f; }

bool Bounds::Contains(Vec3 p) const {
    Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds &o) const {
    Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

// std::clamp needs lo <= hi, so extents must not be negative. A point inside comes back unchanged,
// which makes SqrDistance 0 there.
Vec3 Bounds::ClosestPoint(Vec3 p) const {
    Vec3 lo = min(), hi = max();
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
}

float Bounds::SqrDistance(Vec3 p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }

// Intersects the ray's spans between the two planes of each axis. The distance counts in lengths
// of direction, and a miss leaves it untouched.
bool Bounds::IntersectRay(Vec3 origin, Vec3 direction, float &distance) const {
    Vec3 lo = min(), hi = max();
    float t_near = -INFINITY, t_far = INFINITY;
    const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {direction.x, direction.y, direction.z};
    const float l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to these planes never crosses them, so only its start decides; dividing
        // would give infinity or NaN.
        if (d[axis] == 0) {
            if (o[axis] < l[axis] || o[axis] > h[axis]) return false;
            continue;
        }
        float t1 = (l[axis] - o[axis]) / d[axis], t2 = (h[axis] - o[axis]) / d[axis];
        if (t1 > t2) std::swap(t1, t2);
        t_near = std::max(t_near, t1);
        t_far = std::min(t_far, t2);
        if (t_near > t_far || t_far < 0) return false;
    }
    // An origin inside the box has its entry point behind it, which is reported as 0.
    distance = t_near > 0 ? t_near : 0;
    return true;
}

// Half-open, so a point on the edge shared by two adjoining rectangles lies in only one: with x 0
// and width 10, 10 is outside.
bool Rect::Contains(Vec2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }

bool Rect::Overlaps(const Rect &o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
}

}  // namespace eng
