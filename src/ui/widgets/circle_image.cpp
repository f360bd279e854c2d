/*
 * Builds the disc from a centre vertex and a ring of rim vertices, and tests hits against the
 * exact ellipse of the same rectangle rather than against the triangles.
 */
#include "ui/widgets/circle_image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ui/rect_transform.h"

void CircleImage::OnPopulateMesh(eng::VertexHelper &vh) {
    vh.Clear();
    const eng::Rect r = rectTransform().rect();
    const eng::Vec4 uv = sprite() ? eng::SpriteOuterUV(*sprite()) : eng::Vec4{0, 0, 1, 1};
    const eng::Color c = color();
    const eng::Vec2 centre = r.center();
    const eng::Vec2 radius{r.width / 2, r.height / 2};
    // A point of the rectangle and its place in the sprite's uv rectangle.
    auto add = [&](eng::Vec2 p) {
        // A rectangle without width would divide by zero, so its points take the middle of the
        // sprite.
        const float u = r.width > 0 ? (p.x - r.xMin()) / r.width : 0.5f;
        const float v = r.height > 0 ? (p.y - r.yMin()) / r.height : 0.5f;
        vh.AddVert({p.x, p.y, 0}, c, {uv.x + (uv.z - uv.x) * u, uv.y + (uv.w - uv.y) * v});
    };
    const int n = std::max(3, segments);
    add(centre);
    // The loop runs to n inclusive: 36 segments give 37 rim points, the last on top of the first,
    // so the final triangle closes the ring without wrapping its index.
    for (int i = 0; i <= n; ++i) {
        const float a = 2 * std::numbers::pi_v<float> * float(i) / float(n);
        add({centre.x + radius.x * std::cos(a), centre.y + radius.y * std::sin(a)});
    }
    // Clockwise on screen is the front.
    for (int i = 1; i <= n; ++i) vh.AddTriangle(0, i + 1, i);
}

bool CircleImage::Raycast(eng::Vec2 screen, const eng::UICamera *camera) const {
    eng::Vec2 local;
    if (!eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), screen, camera,
                                                                       local))
        return false;
    const eng::Rect r = rectTransform().rect();
    if (r.width <= 0 || r.height <= 0) return false;
    // Offsets are measured in radii. In a 200 by 100 rectangle, a point 60 right and 30 up gives
    // 0.36 + 0.36 = 0.72, a hit; 80 and 40 give 1.28, a miss.
    const float dx = (local.x - r.center().x) / (r.width / 2), dy = (local.y - r.center().y) / (r.height / 2);
    return dx * dx + dy * dy <= 1;
}
