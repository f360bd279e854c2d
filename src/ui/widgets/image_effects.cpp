/*
 * Changes how UI images are drawn, clipped and hit. Some classes rebuild or recolour the mesh: one
 * crops a sliced image too small for its borders, another blends a gradient into the vertex
 * colours. UIEffectMask measures its rectangle in world space and pushes the bounds to the
 * renderers below it, while the image and text masks find it among their parents and copy its
 * bounds into their materials each frame. Those copies are only as fresh as the last UpdateSize.
 * The polygon classes replace the rectangular hit test, and UGUITools swaps materials and places
 * instantiated children.
 */
#include "ui/widgets/image_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/render/particle_system.h"
#include "engine/render/shader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "resources/loader/res_manager.h"
#include "ui/ports.h"

namespace {

/// Sprite pixels a UI unit is drawn with, as the toolkit's own sliced images do.
constexpr float kReferencePixelsPerUnit = 100;

// In the order of the value arrays in ApplyTo and Clip, which pair names and values by index.
constexpr const char *kClipNames[4] = {"_MinX", "_MinY", "_MaxX", "_MaxY"};

std::shared_ptr<eng::Material> MaterialOf(const char *shaderName) {
    auto &port = UIPorts::Installed().shaders;
    // An installed shader port replaces the engine's own lookup; there is no second try with the
    // engine if the port finds nothing.
    std::shared_ptr<eng::Shader> shader = port ? port->Find(shaderName) : eng::Shader::Find(shaderName);
    return shader ? std::make_shared<eng::Material>(shader) : nullptr;
}

}  // namespace

// ---- SliderImage ----

void SliderImage::AddQuad(eng::VertexHelper &vh, eng::Vec2 ll, eng::Vec2 ur, eng::Color color, eng::Vec2 uvLL,
                          eng::Vec2 uvUR) {
    // Inverted cells are dropped; a cell of zero width or height still gets its vertices.
    if (ll.x > ur.x || ll.y > ur.y) return;
    const int start = vh.currentVertCount();
    vh.AddVert({ll.x, ll.y, 0}, color, {uvLL.x, uvLL.y});
    vh.AddVert({ll.x, ur.y, 0}, color, {uvLL.x, uvUR.y});
    vh.AddVert({ur.x, ur.y, 0}, color, {uvUR.x, uvUR.y});
    vh.AddVert({ur.x, ll.y, 0}, color, {uvUR.x, uvLL.y});
    vh.AddTriangle(start, start + 1, start + 2);
    vh.AddTriangle(start + 2, start + 3, start);
}

void SliderImage::OnPopulateMesh(eng::VertexHelper &vh) {
    const auto s = sprite();
    const eng::Rect r = rectTransform().rect();
    if (s && type() == eng::ImageType::Sliced &&
        (s->border.x + s->border.y + s->border.z + s->border.w) > 0) {
        // Converts border pixels to UI units: a 20-pixel border is 20 units at 100 pixels per unit
        // and 10 at 200.
        const float k = kReferencePixelsPerUnit / s->pixelsPerUnit();
        // With borders of 20 and 20, a width of 30 can't hold both, so the cropping path takes
        // over; being short on one axis is enough.
        if (r.width < (s->border.x + s->border.z) * k || r.height < (s->border.y + s->border.w) * k) {
            CroppedSliced(vh);
            return;
        }
    }
    eng::UIImage::OnPopulateMesh(vh);
}

void SliderImage::CroppedSliced(eng::VertexHelper &vh) {
    vh.Clear();
    const auto s = sprite();
    const eng::Rect r = rectTransform().rect();
    const float x = r.x, y = r.y, w = r.width, h = r.height;
    const float k = kReferencePixelsPerUnit / s->pixelsPerUnit();
    const float L = s->border.x * k, B = s->border.y * k, R = s->border.z * k, T = s->border.w * k;
    // The engine's sprites have no padding.
    const float pl = 0, pb = 0, pr = 0, pt = 0;
    // V holds the four grid lines of each axis, U their texture coordinates, and D the uncropped
    // spans between the lines.
    eng::Vec2 *V = s_VertScratch, *U = s_UVScratch, *D = s_VertDelta;
    V[0] = {pl, pb};
    V[1] = {L, B};
    V[2] = {w - R, h - T};
    V[3] = {w - pr, h - pt};
    // Taken before the lines are moved, because the shares below divide by the full border sizes.
    D[0] = V[1] - V[0];
    D[1] = V[2] - V[1];
    D[2] = V[3] - V[2];
    const eng::Vec4 outer = eng::SpriteOuterUV(*s), inner = eng::SpriteInnerUV(*s);
    U[0] = {outer.x, outer.y};
    U[1] = {inner.x, inner.y};
    U[2] = {inner.z, inner.w};
    U[3] = {outer.z, outer.w};
    // A share of a span; an empty span keeps nothing of it.
    auto share = [](float part, float span) { return span != 0 ? part / span : 0.0f; };
    if (direction == Direction::LEFT_TO_RIGHT) {
        if (w < L) V[1].x = w;
        if (h < B) V[1].y = h;
        V[2] = {std::max(V[2].x, V[1].x), std::max(V[2].y, V[1].y)};
        V[3] = {std::max(V[3].x, V[2].x), std::max(V[3].y, V[2].y)};
        // Pass 0 handles x and pass 1 handles y; the u references write straight into the scratch
        // array.
        for (int a = 0; a < 2; ++a) {
            float &u0 = a ? U[0].y : U[0].x, &u1 = a ? U[1].y : U[1].x, &u2 = a ? U[2].y : U[2].x,
                  &u3 = a ? U[3].y : U[3].x;
            const float v0 = a ? V[0].y : V[0].x, v1 = a ? V[1].y : V[1].x, v2 = a ? V[2].y : V[2].x,
                        v3 = a ? V[3].y : V[3].x;
            const float d0 = a ? D[0].y : D[0].x, d2 = a ? D[2].y : D[2].x;
            // Moving the far texture edge by the share kept crops the border instead of squeezing
            // it: 10 of 20 units show its first half.
            if (u1 > u0) u1 = u0 + share(v1 - v0, d0) * (u1 - u0);
            if (u3 > u2) u3 = u2 + share(v3 - v2, d2) * (u3 - u2);
        }
    } else {
        // Across the width this mirrors the other branch and crops the left border first: at width
        // 30 the lines become 0, 10, 10, 30. At width 10 the second line would be -10, so both
        // inner lines go to 0 and only the right border is left.
        V[1] = {std::min(V[1].x, V[2].x), std::min(V[1].y, V[2].y)};
        if (V[1].x < 0) V[1].x = V[2].x = 0;
        if (V[1].y < B) V[1].y = V[2].y = 0;
        for (int a = 0; a < 2; ++a) {
            float &u0 = a ? U[0].y : U[0].x, &u1 = a ? U[1].y : U[1].x, &u2 = a ? U[2].y : U[2].x,
                  &u3 = a ? U[3].y : U[3].x;
            const float v0 = a ? V[0].y : V[0].x, v1 = a ? V[1].y : V[1].x, v2 = a ? V[2].y : V[2].x,
                        v3 = a ? V[3].y : V[3].x;
            const float d0 = a ? D[0].y : D[0].x, d2 = a ? D[2].y : D[2].x;
            // Here the near texture edge moves, so the part of the border next to the centre
            // stays.
            if (u1 > u0) u0 = u1 - share(v1 - v0, d0) * (u1 - u0);
            if (u3 > u2) u2 = u3 - share(v3 - v2, d2) * (u3 - u2);
        }
    }
    // Up to here positions count from the rectangle's lower left corner; now they move to its real
    // place.
    for (int i = 0; i < 4; ++i) V[i] = V[i] + eng::Vec2{x, y};
    const eng::Color c = color();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (!fillCenter() && i == 1 && j == 1) continue;
            AddQuad(vh, {V[i].x, V[j].y}, {V[i + 1].x, V[j + 1].y}, c, {U[i].x, U[j].y},
                    {U[i + 1].x, U[j + 1].y});
        }
}

// ---- UIGradientController ----

void UIGradientController::ModifyMesh(eng::VertexHelper &vh) {
    // Modify reads the first vertex, so an empty mesh must stop here.
    if (!IsActive() || vh.currentVertCount() == 0) return;
    if (_gradientType == GradientType::Vertical)
        ModifyVerticalVertices(vh);
    else
        ModifyHorizontalVertices(vh);
}

void UIGradientController::Modify(eng::VertexHelper &vh, bool vertical) {
    auto &vertices = vh.vertices();
    auto coordinate = [vertical](const eng::UIVertex &v) { return vertical ? v.position.y : v.position.x; };
    float least = coordinate(vertices.front()), greatest = least;
    // The triangle stream: every vertex of every triangle.
    for (int index : vh.indices()) {
        const float c = coordinate(vertices.at(std::size_t(index)));
        least = std::min(least, c);
        greatest = std::max(greatest, c);
    }
    // A mesh without extent along the axis gets scale 0 instead of a division by zero, and so one
    // gradient colour.
    const float scale = greatest != least ? 1 / (greatest - least) : 0;
    for (eng::UIVertex &v : vertices) {
        // For coordinates from 10 to 30 the scale is 1/20, so 20 gives 0.5, and an offset of 0.25
        // makes that 0.25.
        const float t = scale * (coordinate(v) - least) - _offset;
        v.color = BlendColor(v.color, _gradientColor.Evaluate(t));
    }
}

eng::Color UIGradientController::BlendColor(eng::Color v, eng::Color g) const {
    // In a mode other than Multiply and Add, the gradient's colour replaces the vertex colour,
    // alpha included.
    eng::Color out = g;
    if (_blendMode == BlendMode::Multiply) out = {v.r * g.r, v.g * g.g, v.b * g.b, v.a * g.a};
    if (_blendMode == BlendMode::Add) out = {v.r + g.r, v.g + g.g, v.b + g.b, v.a + g.a};
    // Stored as 8 bits a channel.
    auto byte = [](float c) { return std::round(std::clamp(c, 0.0f, 1.0f) * 255) / 255; };
    // Add can pass 1, so 0.7 + 0.6 is cut to 1; a product of 0.25 is 63.75 of 255 and is stored as
    // 64/255.
    return {byte(out.r), byte(out.g), byte(out.b), byte(out.a)};
}

// ---- UIEffectMask ----

void UIEffectMask::Awake() { materialBlock.Clear(); }

void UIEffectMask::Start() {
    started_ = true;
    UpdateChildren();
    UpdateSize();
}

void UIEffectMask::OnEnable() {
    // The first enabling comes before the rectangle is laid out; Start measures then.
    if (!started_) return;
    UpdateChildren();
    UpdateSize();
}

void UIEffectMask::Collect() {
    renderers = object()->GetComponentsInChildren<eng::Renderer>(true);
    collected_ = true;
}

void UIEffectMask::UpdateChildren() {
    // Searches again on each call, to pick up renderers added since; UpdateSize reuses the list
    // once there is one.
    Collect();
    Clip(renderers);
}

void UIEffectMask::UpdateSize() {
    auto rect = object()->GetComponent<eng::RectTransform>();
    if (rect) {
        const std::vector<eng::Vec3> corners = rect->GetWorldCorners();
        if (corners.size() >= 4) {
            // World-space corners, 0 for the least and 2 for the greatest values, which expects a
            // rectangle that isn't rotated. Without a rectangle the earlier bounds stay.
            minX = corners[0].x;
            minY = corners[0].y;
            maxX = corners[2].x;
            maxY = corners[2].y;
        }
    }
    if (!collected_) Collect();
    Clip(renderers);
}

void UIEffectMask::UpdateEffectObject(eng::Handle<eng::Object> target) {
    if (!target) return;
    // These renderers aren't added to the kept list, so an object outside the mask's children
    // needs another call after the bounds change.
    Clip(target->GetComponentsInChildren<eng::Renderer>(true));
}

void UIEffectMask::ApplyTo(eng::Material &material) const {
    const float values[4] = {minX, minY, maxX, maxY};
    for (int i = 0; i < 4; ++i) material.SetFloat(kClipNames[i], values[i]);
}

void UIEffectMask::Clip(const std::vector<eng::Handle<eng::Renderer>> &list) {
    const float values[4] = {minX, minY, maxX, maxY};
    for (const auto &renderer : list) {
        // The kept list can hold handles to renderers destroyed since it was collected.
        if (!renderer) continue;
        // Reads the renderer's own block first, so that setting it back keeps the other properties
        // in it.
        renderer->GetPropertyBlock(materialBlock);
        for (int i = 0; i < 4; ++i) materialBlock.SetFloat(kClipNames[i], values[i]);
        renderer->SetPropertyBlock(materialBlock);
    }
}

// ---- UIImageCustomMask ----

std::shared_ptr<eng::Material> UIImageCustomMask::customImageMaskMat() {
    if (!s_material) s_material = ResManager::ResLoad<eng::Material>(kMaterialPath, ".mat");
    return s_material;
}

void UIImageCustomMask::Start() {
    image = object()->GetComponent<eng::UIImage>();
    // Runs after the image is found, since UseCustomMask only records the flag while there is
    // none; a choice made before Start takes effect here.
    UseCustomMask(useMask);
}

void UIImageCustomMask::UseCustomMask(bool on) {
    useMask = on;
    if (!image) return;
    if (!on) {
        image->material(nullptr);
        return;
    }
    image->material(customImageMaskMat());
    if (!mask) mask = UGUITools::FindInParents<UIEffectMask>(object());
}

void UIImageCustomMask::LateUpdate() {
    if (!image || !mask) return;
    // With the mask on this is the shared material: the last image of a frame wins.
    if (auto material = image->material()) mask->ApplyTo(*material);
}

// ---- UITextMeshProCustomMask ----

void UITextMeshProCustomMask::Start() {
    text = object()->GetComponent<eng::TextMeshLabel>();
    mask = UGUITools::FindInParents<UIEffectMask>(object());
}

void UITextMeshProCustomMask::LateUpdate() {
    if (!text || !mask || !useMask) return;
    if (auto material = text->material()) mask->ApplyTo(*material);
}

// ---- PolygonCollider2D and CustomImage ----

bool PolygonCollider2D::OverlapPoint(eng::Vec2 world) const {
    // The point takes the collider's own depth, so that it lies in the collider's plane before the
    // change to local space.
    const eng::Vec3 local = transform()->InverseTransformPoint({world.x, world.y, transform()->position().z});
    return eng::PolygonTest::Contains(points, {local.x, local.y});
}

bool CustomImage::Raycast(eng::Vec2 screen, const eng::UICamera *camera) const {
    // Looked up at the first hit test and kept; an image without a polygon looks again each time
    // and is never hit.
    if (!_polygon) _polygon = object()->GetComponent<PolygonCollider2D>();
    if (!_polygon) return false;
    eng::Vec3 world;
    if (!eng::RectTransformUtility::ScreenPointToWorldPointInRectangle(rectTransform(), screen, camera,
                                                                       world))
        return false;
    return _polygon->OverlapPoint({world.x, world.y});
}

// ---- PolygonImage ----

void PolygonImage::Awake() {
    eng::UIImage::Awake();
    type(eng::ImageType::Simple);
}

void PolygonImage::SetNativeSize() {
    eng::UIImage::SetNativeSize();
    // The rectangle also takes over the sprite's pivot; without a sprite it keeps its own.
    if (auto s = sprite()) rectTransform().pivot(s->pivot());
}

// ---- UGUITools ----

void UGUITools::SetImageAlpha(eng::Handle<eng::UIImage> image, float alpha) {
    if (!image) return;
    tempColor = image->color();
    tempColor.a = alpha;
    image->color(tempColor);
}

std::shared_ptr<eng::Material> UGUITools::GetUIGrayMat() {
    // One material serves every caller, so changing its properties changes all images that use it.
    // If the shader isn't found the result is null, and the next call tries again.
    if (!grayMat) grayMat = MaterialOf("UI/Gray");
    return grayMat;
}

std::shared_ptr<eng::Material> UGUITools::GetUIAddMat() {
    if (!addMat) addMat = MaterialOf("UI/ColorAdditive");
    return addMat;
}

void UGUITools::SetImageAddMat(eng::Handle<eng::UIImage> image) {
    if (image) image->material(GetUIAddMat());
}

void UGUITools::SetImageGray(eng::Handle<eng::UIImage> image, bool gray) {
    // Turning gray off sets no material at all, so a custom one the image had before isn't
    // restored.
    if (image) image->material(gray ? GetUIGrayMat() : nullptr);
}

void UGUITools::SetRawImageGray(eng::Handle<eng::RawImage> image, bool gray) {
    if (image) image->material(gray ? GetUIGrayMat() : nullptr);
}

void UGUITools::SetCircleImageGray(eng::Handle<CircleImage> image, bool gray) {
    if (image) image->material(gray ? GetUIGrayMat() : nullptr);
}

eng::Handle<eng::Object> UGUITools::Placed(eng::Handle<eng::Object> instance,
                                           eng::Handle<eng::Object> parent) {
    // Without a parent the instance is returned as it was made, its transform and layer untouched.
    if (!instance || !parent) return instance;
    auto node = instance->transform();
    node->SetParent(parent->transform(), false);
    node->localPosition({0, 0, 0});
    node->localRotation(eng::Quat::identity());
    node->localScale({1, 1, 1});
    instance->layer(parent->layer());
    return instance;
}

eng::Handle<eng::Object> UGUITools::AddChild(eng::Handle<eng::Object> parent, const std::string &path) {
    return AddChild(parent, ResManager::ResLoad<eng::ObjectTree>(path));
}

eng::Handle<eng::Object> UGUITools::AddChild(eng::Handle<eng::Object> parent,
                                             std::shared_ptr<eng::ObjectTree> prefab) {
    if (!prefab) return {};
    return Placed(eng::Instantiate(*prefab, parent), parent);
}

eng::Handle<eng::Object> UGUITools::AddChild(eng::Handle<eng::Transform> parent,
                                             std::shared_ptr<eng::ObjectTree> prefab) {
    // A null transform is passed on as a null parent object, which Placed accepts.
    return AddChild(parent ? parent->object() : eng::Handle<eng::Object>(), std::move(prefab));
}

// Child 0 is taken each time, as the others move up when it goes. Destruction put off to the end
// of the frame would leave the count unchanged and the loop endless.
void UGUITools::ClearAllChildren(eng::Handle<eng::Transform> transform) {
    if (!transform) return;
    // At once, not at the end of the frame: the count is zero on return.
    while (transform->childCount() > 0) eng::Object::DestroyImmediate(transform->GetChild(0)->object());
}
