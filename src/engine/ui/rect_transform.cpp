/*
 * Works out a UI rectangle from its parent's size, its own anchors, pivot and size delta, and
 * converts between screen, world and rectangle space. The anchored position is not stored: it is
 * the transform's local position minus a cached reference point in the parent. Setters that alter
 * the shape read the anchored position, change the fields, then call Changed, which moves the
 * transform to match and passes the change down the tree. Screen tests cast a ray from a UI camera
 * onto the rectangle's plane, or treat pixels as world units when there is no camera.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/ui_camera.h"

namespace eng {

namespace {
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
Vec2 Xy(Vec3 v) { return {v.x, v.y}; }
}  // namespace

RectTransform::RectTransform() = default;

// Null without an owner, at the root, or when the direct parent object has no RectTransform.
// ParentSize and AnchorReference then give zero, so the size equals the size delta.
RectTransform *RectTransform::ParentRect() const {
    Object *object = owner();
    if (!object || !object->parentObject()) return nullptr;
    return object->parentObject()->GetComponent<RectTransform>().Get();
}

Vec2 RectTransform::ParentSize() const {
    const RectTransform *parent = ParentRect();
    return parent ? parent->rect().size() : Vec2();
}

// The point between the two anchors, at the pivot's fraction, in the parent's local space. With a
// parent 200 wide and pivot 0.5, its rect starts at x = -100; anchors 0.5 and 1 give 0 and 100,
// and an own pivot of 0.5 gives 50.
Vec2 RectTransform::AnchorReference() const {
    const RectTransform *parent = ParentRect();
    if (!parent) return {};
    Rect r = parent->rect();
    Vec2 size = r.size();
    Vec2 low = Vec2(r.x, r.y) + Mul(size, anchor_min_);
    Vec2 high = Vec2(r.x, r.y) + Mul(size, anchor_max_);
    return {low.x + (high.x - low.x) * pivot_.x, low.y + (high.y - low.y) * pivot_.y};
}

// The cache spots a change of parent object, but not of the parent's size or pivot. That staleness
// is needed: after the parent resizes, the local position still belongs to the old reference, and
// Reanchor reads the old anchored value through it before refreshing.
Vec2 RectTransform::ReferenceForRead() const {
    const RectTransform *parent = ParentRect();
    if (!ref_valid_ || parent != ref_parent_) {
        ref_cache_ = AnchorReference();
        ref_parent_ = parent;
        ref_valid_ = true;
    }
    return ref_cache_;
}

Vec2 RectTransform::anchoredPosition() const {
    Handle<Transform> t = transform();
    return Xy(t->localPosition()) - ReferenceForRead();
}

void RectTransform::anchoredPosition(Vec2 value) {
    Handle<Transform> t = transform();
    Vec2 ref = ReferenceForRead();
    Vec3 local = t->localPosition();
    t->localPosition({ref.x + value.x, ref.y + value.y, local.z});
}

Vec3 RectTransform::anchoredPosition3D() const {
    Vec2 a = anchoredPosition();
    return {a.x, a.y, transform()->localPosition().z};
}

void RectTransform::anchoredPosition3D(Vec3 value) {
    anchoredPosition({value.x, value.y});
    Vec3 local = transform()->localPosition();
    transform()->localPosition({local.x, local.y, value.z});
}

// Takes the anchored position read before the fields changed. The cache must be dropped first, or
// the position would be written against the old anchors.
void RectTransform::Changed(Vec2 keep_anchored) {
    ref_valid_ = false;
    anchoredPosition(keep_anchored);
    NotifyDimensions();
}

void RectTransform::SetKeepingAnchored(Vec2 &field, Vec2 value) {
    Vec2 keep = anchoredPosition();
    field = value;
    Changed(keep);
}

void RectTransform::anchorMin(Vec2 value) { SetKeepingAnchored(anchor_min_, value); }
void RectTransform::anchorMax(Vec2 value) { SetKeepingAnchored(anchor_max_, value); }
void RectTransform::pivot(Vec2 value) { SetKeepingAnchored(pivot_, value); }
void RectTransform::sizeDelta(Vec2 value) { SetKeepingAnchored(size_delta_, value); }

Vec2 RectTransform::offsetMin() const { return anchoredPosition() - Mul(size_delta_, pivot_); }

// Moves the lower-left corner and leaves offsetMax in place. With pivot 0.5, size delta 100 and
// anchored position 0, offsetMin is -50; setting -30 gives offset 20, size delta 80 and position
// 10, so the upper offset stays at 50.
void RectTransform::offsetMin(Vec2 value) {
    Vec2 offset = value - offsetMin();
    Vec2 keep = anchoredPosition() + Mul(offset, Vec2(1 - pivot_.x, 1 - pivot_.y));
    size_delta_ -= offset;
    Changed(keep);
}

Vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + Mul(size_delta_, Vec2(1 - pivot_.x, 1 - pivot_.y));
}

// Mirror of the offsetMin setter: the size grows by the offset and the position shifts by the
// pivot's share of it, so offsetMin stays put.
void RectTransform::offsetMax(Vec2 value) {
    Vec2 offset = value - offsetMax();
    Vec2 keep = anchoredPosition() + Mul(offset, pivot_);
    size_delta_ += offset;
    Changed(keep);
}

// Coordinates are relative to the pivot, which is the local origin. A parent 200 wide with anchors
// 0 and 1 and size delta -20 gives width 180 and, at pivot 0.5, x = -90. Nothing is cached here,
// so each call walks up the chain of parent rectangles.
Rect RectTransform::rect() const {
    Vec2 parent = ParentSize();
    Vec2 size = Mul(parent, anchor_max_ - anchor_min_) + size_delta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// Order is lower left, upper left, upper right, lower right.
std::vector<Vec3> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vec3(r.xMin(), r.yMin(), 0), Vec3(r.xMin(), r.yMax(), 0), Vec3(r.xMax(), r.yMax(), 0),
            Vec3(r.xMax(), r.yMin(), 0)};
}

std::vector<Vec3> RectTransform::GetWorldCorners() const {
    auto corners = GetLocalCorners();
    const Mat4 &m = transform()->localToWorldMatrix();
    for (Vec3 &c : corners) c = m.MultiplyPoint3x4(c);
    return corners;
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Vec2 parent = ParentSize();
    Vec2 delta = size_delta_;
    if (axis == 0)
        delta.x = size - parent.x * (anchor_max_.x - anchor_min_.x);
    else
        delta.y = size - parent.y * (anchor_max_.y - anchor_min_.y);
    sizeDelta(delta);
}

// Puts both anchors of the axis on the chosen edge, so the size delta is the size itself and the
// anchored position is measured from that edge. For Right, inset 10, size 50 and pivot 0.5, the
// offset is -10 - 25 = -35.
void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = edge == Edge::Left || edge == Edge::Right ? 0 : 1;
    bool far_edge = edge == Edge::Right || edge == Edge::Top;
    float anchor = far_edge ? 1.f : 0.f;
    Vec2 amin = anchor_min_, amax = anchor_max_, delta = size_delta_;
    (axis == 0 ? amin.x : amin.y) = anchor;
    (axis == 0 ? amax.x : amax.y) = anchor;
    (axis == 0 ? delta.x : delta.y) = size;
    Vec2 keep = anchoredPosition();
    float pivot_on_axis = axis == 0 ? pivot_.x : pivot_.y;
    float offset = far_edge ? -inset - size * (1 - pivot_on_axis) : inset + size * pivot_on_axis;
    (axis == 0 ? keep.x : keep.y) = offset;
    // The fields are set directly rather than through their setters, so listeners are told once,
    // after all three agree.
    anchor_min_ = amin;
    anchor_max_ = amax;
    size_delta_ = delta;
    Changed(keep);
}

// Keeps the anchored position while the parent's rectangle changes. The read must come before the
// cache is dropped, since it relies on the old reference.
void RectTransform::Reanchor() {
    Vec2 keep = anchoredPosition();
    ref_valid_ = false;
    anchoredPosition(keep);
}

void RectTransform::NotifyDimensions() {
    Object *object = owner();
    if (!object) return;
    Vec2 size = rect().size();
    if (!(size == notified_size_)) {
        // Stored before the handlers run, so a handler that causes another notification at the
        // same size does not trigger them again.
        notified_size_ = size;
        // A handler may add or remove components: walk handles.
        std::vector<Handle<UIBehaviour>> listeners = object->GetComponents<UIBehaviour>();
        for (auto &listener : listeners)
            if (listener) listener->OnRectTransformDimensionsChange();
    }
    // Children are visited even when the size is unchanged, because a new pivot or anchor can
    // still move their reference point. The walk stops at a child without a RectTransform.
    std::vector<Object *> children = object->children();
    for (Object *child : children) {
        RectTransform *rt = child->GetComponent<RectTransform>().Get();
        if (!rt) continue;
        rt->Reanchor();
        rt->NotifyDimensions();
    }
}

// Adds a RectTransform on first use if the object has none, so this const getter can change the
// object.
RectTransform &UIBehaviour::rectTransform() const {
    Object *object = owner();
    if (!object) throw Error("UIBehaviour has no object");
    Handle<RectTransform> rt = object->GetComponent<RectTransform>();
    if (!rt) rt = object->AddComponent<RectTransform>();
    return *rt;
}

// --- screen conversions ---

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform &rect, Vec2 screen,
                                                              const UICamera *camera, Vec3 &world) {
    const Mat4 &m = rect.transform()->localToWorldMatrix();
    Vec3 origin = m.MultiplyPoint3x4(Vec3());
    Vec3 normal = m.MultiplyVector(Vec3::forward()).normalized();
    // Without a camera, screen pixels are world x and y, and the ray runs straight along z.
    UIRay ray =
        camera ? camera->ScreenPointToRay(screen) : UIRay{Vec3(screen.x, screen.y, -100), Vec3::forward()};
    float denom = Vec3::Dot(ray.direction, normal);
    // The ray is parallel to the rectangle's plane, so there is no single hit; `world` is left
    // untouched.
    if (std::fabs(denom) < 1e-6f) return false;
    float t = Vec3::Dot(origin - ray.origin, normal) / denom;
    world = ray.origin + ray.direction * t;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform &rect, Vec2 screen,
                                                              const UICamera *camera, Vec2 &local) {
    Vec3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screen, camera, world)) return false;
    // The result is relative to the pivot, the same space as rect(), so
    // RectangleContainsScreenPoint can compare them directly.
    local = Xy(rect.transform()->InverseTransformPoint(world));
    return true;
}

Vec2 RectTransformUtility::WorldToScreenPoint(const UICamera *camera, Vec3 world) {
    if (!camera) return Xy(world);
    return Xy(camera->WorldToScreenPoint(world));
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform &rect, Vec2 screen,
                                                        const UICamera *camera) {
    Vec2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screen, camera, local)) return false;
    return rect.rect().Contains(local);
}

// --- cameras ---

UIRay UICamera::ScreenPointToRay(Vec2 screen) const {
    Vec2 px = pixelSize();
    // Maps pixels to the -1 to 1 clip range: x = 320 on a width of 1280 gives -0.5. A zero size
    // falls back to the centre instead of dividing by zero.
    float nx = px.x > 0 ? screen.x / px.x * 2 - 1 : 0;
    float ny = px.y > 0 ? screen.y / px.y * 2 - 1 : 0;
    Mat4 inverse = viewProjection().inverse();
    // Unprojects the pixel at both ends of the depth range; the ray therefore starts on the near
    // plane, not at the eye.
    Vec3 near = inverse.MultiplyPoint({nx, ny, -1});
    Vec3 far = inverse.MultiplyPoint({nx, ny, 1});
    return {near, (far - near).normalized()};
}

bool UICamera::Eye(Vec3 &eye) const {
    // The eye is the one point a perspective projection sends to infinity: clip (0, 0, 1, 0).
    Mat4 inverse = viewProjection().inverse();
    float w = inverse.at(3, 2);
    // An orthographic projection has no eye; `eye` is then left unchanged.
    if (std::fabs(w) < 1e-7f) return false;
    eye = {inverse.at(0, 2) / w, inverse.at(1, 2) / w, inverse.at(2, 2) / w};
    return true;
}

Vec3 UICamera::WorldToScreenPoint(Vec3 world) const {
    Mat4 vp = viewProjection();
    float x = vp.at(0, 0) * world.x + vp.at(0, 1) * world.y + vp.at(0, 2) * world.z + vp.at(0, 3);
    float y = vp.at(1, 0) * world.x + vp.at(1, 1) * world.y + vp.at(1, 2) * world.z + vp.at(1, 3);
    float w = vp.at(3, 0) * world.x + vp.at(3, 1) * world.y + vp.at(3, 2) * world.z + vp.at(3, 3);
    // Keeps the divisions below finite for a point level with the eye. The returned z is this w,
    // not a clip depth; with Perspective it is the distance along z from the camera.
    if (std::fabs(w) < 1e-12f) w = 1e-12f;
    Vec2 px = pixelSize();
    return {(x / w + 1) * 0.5f * px.x, (y / w + 1) * 0.5f * px.y, w};
}

Mat4 FixedUICamera::Perspective(Vec3 position, float fovY, Vec2 pixels, float nearZ, float farZ) {
    // Looking down +z with y up and x right: view space keeps x and y, depth is z.
    float f = 1.0f / std::tan(fovY * 0.5f * 3.14159265f / 180.0f);
    float aspect = pixels.y > 0 ? pixels.x / pixels.y : 1;
    Mat4 p;
    for (float &v : p.m) v = 0;
    p.at(0, 0) = f / aspect;
    p.at(1, 1) = f;
    // These two terms send nearZ to depth -1 and farZ to 1 after the division by w, matching the
    // range ScreenPointToRay unprojects.
    p.at(2, 2) = (farZ + nearZ) / (farZ - nearZ);
    p.at(2, 3) = -2 * farZ * nearZ / (farZ - nearZ);
    // Copies view depth into w, which makes distant points shrink.
    p.at(3, 2) = 1;
    Mat4 view;
    view.at(0, 3) = -position.x;
    view.at(1, 3) = -position.y;
    view.at(2, 3) = -position.z;
    return p * view;
}

// With no camera, the matrix is a default Mat4 and the pixel size is zero, so callers need no
// check of their own.
Mat4 SceneUICamera::viewProjection() const {
    return camera_ ? camera_->projectionMatrix() * camera_->worldToCameraMatrix() : Mat4();
}

Vec2 SceneUICamera::pixelSize() const {
    return camera_ ? Vec2(float(camera_->pixelWidth()), float(camera_->pixelHeight())) : Vec2();
}

float SceneUICamera::depth() const { return camera_ ? camera_->depth : 0; }
const Camera *SceneUICamera::sceneCamera() const { return camera_.Get(); }

namespace {
// One size shared by the whole program, created on first use. Setting it stores the value and
// notifies no rectangle.
Vec2 &ScreenSize() {
    static Vec2 size{1280, 720};
    return size;
}
}  // namespace

Vec2 UIScreen::size() { return ScreenSize(); }
void UIScreen::size(Vec2 pixels) { ScreenSize() = pixels; }

}  // namespace eng
