/*
 * Fits four thin boxes to the sides of a box collider and works out where a line meets the plane
 * of one of them. InitBounds places the boxes; GetBoundPoint finds the box that was hit, builds an
 * upright plane from it and its reference point, and lets LineCrossPlane intersect the two. Boxes
 * and reference points are paired by index.
 */
#include "actors/kinds/hit_bounds.h"

#include <cmath>

#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/space/collider.h"

namespace {

float Dot(eng::Vec3 a, eng::Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

eng::Vec3 Normalised(eng::Vec3 v) {
    const float length = std::sqrt(Dot(v, v));
    return length > 1e-5f ? v / length : eng::Vec3();
}

}  // namespace

void HitBounds::InitBounds(eng::Handle<eng::BoxCollider> col) {
    if (!col) return;
    const eng::Vec3 c = col->center;
    const eng::Vec3 s = col->size;
    const eng::Vec3 places[] = {
        {c.x - s.x / 2, 0, c.z}, {c.x + s.x / 2, 0, c.z}, {c.x, 0, c.z + s.z / 2}, {c.x, 0, c.z - s.z / 2}};
    const eng::Vec3 sizes[] = {
        {kThickness, s.y, s.z}, {kThickness, s.y, s.z}, {s.x, s.y, kThickness}, {s.x, s.y, kThickness}};
    for (std::size_t i = 0; i < boundObjs.size() && i < 4; ++i) {
        eng::Handle<eng::BoxCollider> box = boundObjs[i];
        if (!box) continue;
        box->transform()->localPosition(places[i]);
        box->center = {0, c.y, 0};
        box->size = sizes[i];
    }
}

eng::Vec3 HitBounds::GetBoundPoint(eng::Handle<eng::Transform> hit, eng::Vec3 point, eng::Vec3 direct) {
    if (boundObjs.empty()) return {0, 0, 0};
    if (!hit) return point;
    const eng::Vec3 a(0, -1, 0);
    eng::Vec3 b(0, 0, 0);
    for (std::size_t i = 0; i < boundObjs.size() && i < 4; ++i) {
        if (!boundObjs[i] || boundObjs[i]->transform() != hit) continue;
        if (i < points.size() && points[i]) b = hit->position() - points[i]->position();
        break;
    }
    // Crossing straight down with b gives (-b.z, 0, b.x), so b = (1, 0, 0) yields n = (0, 0, 1).
    // Without a matching box or reference point b and n stay zero, and point comes back unchanged.
    const eng::Vec3 n = Normalised({a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x});
    return LineCrossPlane(point, direct, n, hit->position());
}

eng::Vec3 HitBounds::LineCrossPlane(eng::Vec3 point, eng::Vec3 direct, eng::Vec3 planeNormal,
                                    eng::Vec3 planePoint) {
    const eng::Vec3 d = Normalised(direct);
    float k = Dot(planeNormal, d);
    // A line parallel to the plane would divide by zero; 0.01 gives a distant but finite point.
    if (k == 0) k = 0.01f;
    const float t = Dot(planeNormal, planePoint - point) / k;
    return point + d * t;
}
