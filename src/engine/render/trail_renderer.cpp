/*
 * Records where the object has been and draws those points as a camera-facing ribbon. LateUpdate
 * ages the points, drops the expired ones and adds the current position once the object has moved
 * far enough; DrawGeometry builds the mesh afresh from them for the camera in its context. Points
 * are in world space, so moving the object leaves the recorded path in place.
 */
#include "engine/render/trail_renderer.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"

namespace eng {

TrailRenderer::TrailRenderer() { sharedMaterial(Material::Create("Unlit/Transparent")); }

void TrailRenderer::LateUpdate() {
    float dt = useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    for (auto &p : points_) p.age += dt;
    std::erase_if(points_, [this](const Point &p) { return p.age >= time; });
    // Checked after the ageing, so a trail that stops emitting still runs out.
    if (!emitting) return;
    Vec3 here = transform()->position();
    if (points_.empty() || Vec3::Distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, 0});
}

Bounds TrailRenderer::bounds() const {
    Bounds b(transform()->position(), {});
    // The width at any point lies between the two ends, so the larger covers the ribbon; using it
    // whole, not halved, leaves a margin.
    float w = std::max(startWidth, endWidth);
    for (const auto &p : points_) {
        b.Encapsulate(p.position + Vec3{w, w, w});
        b.Encapsulate(p.position - Vec3{w, w, w});
    }
    return b;
}

void TrailRenderer::DrawGeometry(const DrawContext &context, const Material &material,
                                 const PropertySet *block) {
    if (!context.camera) return;
    // The object's own position leads the recorded points.
    std::vector<Point> path(points_.rbegin(), points_.rend());
    Vec3 head = transform()->position();
    // A newest point exactly at the object is not doubled, which would give a first segment of no
    // length and no direction.
    if (path.empty() || !(path.front().position == head)) path.insert(path.begin(), {head, 0});
    if (path.size() < 2) return;
    if (!ribbon_) ribbon_ = std::make_shared<Mesh>();
    Mesh &m = *ribbon_;
    m.Clear();
    Vec3 view = context.camera->transform()->forward();
    const float life = std::max(time, 1e-4f);
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Each point looks towards the next older one; the last has none and uses the segment
        // before it.
        Vec3 along = i + 1 < path.size() ? path[i + 1].position - path[i].position
                                         : path[i].position - path[i - 1].position;
        Vec3 side = Vec3::Cross(along, view).normalized();
        float t = std::clamp(path[i].age / life, 0.0f, 1.0f);
        // With widths 0.2 and 0 and a life of 0.5, a point aged 0.25 has t = 0.5 and half = 0.05.
        float half = (startWidth + (endWidth - startWidth) * t) * 0.5f;
        Color c = Color::Lerp(startColor, endColor, t);
        m.vertices.push_back(path[i].position + side * half);
        m.vertices.push_back(path[i].position - side * half);
        m.colors.insert(m.colors.end(), 2, c);
        m.uv.push_back({t, 0});
        m.uv.push_back({t, 1});
        m.normals.insert(m.normals.end(), 2, -view);
        if (i == 0) continue;
        // Joins this pair of vertices to the previous one: i = 1 gives a = 0 and triangles 0, 1, 2
        // and 1, 3, 2.
        auto a = std::uint32_t(2 * i - 2);
        m.triangles.insert(m.triangles.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
    m.MarkChanged();
    context.DrawMesh(m, Mat4::identity(), material, block);
}

}  // namespace eng
