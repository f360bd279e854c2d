#pragma once
/// A trail: the path its object took over the last `time` seconds, drawn as a ribbon
/// facing the camera, `startWidth` wide at the object and `endWidth` at the tail, its
/// colour fading from `startColor` to `endColor`. Clear() forgets the path (a pooled
/// effect moved to a new place must not streak there).

#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/renderer.h"

namespace eng {

class Mesh;

class REFLECTED TrailRenderer : public Renderer {
public:
    float time = 0.5f;  ///< Seconds a point lives.
    float startWidth = 0.2f;
    float endWidth = 0;
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.05f;  ///< World units between recorded points.
    bool emitting = true;
    bool useUnscaledTime = false;

    TrailRenderer();
    void Clear() { points_.clear(); }
    int positionCount() const { return int(points_.size()); }

    Bounds bounds() const override;
    HIDDEN void DrawGeometry(const DrawContext &context, const Material &material,
                             const PropertySet *block) override;

protected:
    void LateUpdate() override;

private:
    struct Point {
        Vec3 position;
        float age = 0;
    };
    std::vector<Point> points_;  ///< Oldest first.
    std::shared_ptr<Mesh> ribbon_;
};

}  // namespace eng
