#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/app/frame_loop.h"
#include "engine/math/functions.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/text/font.h"
#include "engine/ui/canvas_draw.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_camera.h"

namespace eng {

namespace {

std::vector<Canvas *> &AllCanvases() {
    static std::vector<Canvas *> canvases;
    return canvases;
}

void CanvasUpdateStep() { Canvas::ForceUpdateCanvases(); }

void EnsureFrameStep() {
    static bool added = false;
    if (added) return;
    added = true;
    FrameLoop::AddStep(FramePhase::UILayout, "canvas update", CanvasUpdateStep);
    EnsureCanvasDrawing();
}

Vec2 Xy(Vec3 v) { return {v.x, v.y}; }

bool SameMatrix(const Mat4 &a, const Mat4 &b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

/// Sibling indices from the scene root down, for hierarchy order.
std::vector<int> HierarchyPath(Object *object) {
    std::vector<int> path;
    for (Object *o = object; o; o = o->parentObject()) {
        Object *parent = o->parentObject();
        int index = 0;
        if (parent) {
            const auto &siblings = parent->children();
            index = int(std::find(siblings.begin(), siblings.end(), o) - siblings.begin());
        } else {
            index = o->id();
        }
        path.push_back(index);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

float InheritedAlpha(Object *object) {
    float alpha = 1;
    for (Object *o = object; o; o = o->parentObject()) {
        Handle<CanvasGroup> group = o->GetComponent<CanvasGroup>();
        if (!group || !group->isActiveAndEnabled()) continue;
        alpha *= group->alpha();
        if (group->ignoreParentGroups()) break;
    }
    return alpha;
}

struct ClipRect {
    float x0, y0, x1, y1;
};

/// One edge of Sutherland-Hodgman clipping: keep the side where coord * sign >= limit * sign.
std::vector<UIVertex> ClipEdge(const std::vector<UIVertex> &in, int axis, float limit, float sign) {
    std::vector<UIVertex> out;
    auto coord = [axis](const UIVertex &v) { return axis == 0 ? v.position.x : v.position.y; };
    for (std::size_t i = 0; i < in.size(); ++i) {
        const UIVertex &a = in[i];
        const UIVertex &b = in[(i + 1) % in.size()];
        bool a_in = (coord(a) - limit) * sign >= 0;
        bool b_in = (coord(b) - limit) * sign >= 0;
        if (a_in) out.push_back(a);
        if (a_in != b_in) {
            float t = (limit - coord(a)) / (coord(b) - coord(a));
            UIVertex m = a;
            m.position = Vec3::LerpUnclamped(a.position, b.position, t);
            m.color = a.color + (b.color - a.color) * t;
            m.uv0 = a.uv0 + (b.uv0 - a.uv0) * t;
            out.push_back(m);
        }
    }
    return out;
}

/// True when every vertex lies on one side outside the rectangle, in its plane's space.
bool OutOfSight(const std::vector<UIVertex> &vertices, const Mat4 &to_plane, const Rect &seen) {
    if (vertices.empty()) return false;
    Vec2 lo{kInfinity, kInfinity}, hi{-kInfinity, -kInfinity};
    for (const UIVertex &v : vertices) {
        const Vec2 p = Xy(to_plane.MultiplyPoint3x4(v.position));
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return hi.x < seen.xMin() || lo.x > seen.xMax() || hi.y < seen.yMin() || lo.y > seen.yMax();
}

}  // namespace

Canvas::Canvas() = default;

void Canvas::renderMode(RenderMode mode) {
    render_mode_ = mode;
    UpdateRootRect();
    SetHierarchyDirty();
}

void Canvas::worldCamera(std::shared_ptr<UICamera> camera) {
    camera_ = std::move(camera);
    UpdateRootRect();
    SetHierarchyDirty();
}

void Canvas::overrideSorting(bool on) { override_sorting_ = on; }

int Canvas::sortingOrder() const {
    if (!isRootCanvas() && !override_sorting_) {
        Object *parent = owner()->parentObject();
        if (Canvas *up = parent ? parent->GetComponentInParent<Canvas>().Get() : nullptr)
            return up->sortingOrder();
    }
    return sorting_order_;
}

void Canvas::sortingOrder(int order) { sorting_order_ = order; }

void Canvas::scaleFactor(float value) {
    if (!(value > 0)) return;
    scale_factor_ = value;
    UpdateRootRect();
}

bool Canvas::isRootCanvas() const {
    Object *object = owner();
    if (!object) return true;
    for (Object *o = object->parentObject(); o; o = o->parentObject()) {
        Handle<Canvas> c = o->GetComponent<Canvas>();
        if (c && c->enabled()) return false;
    }
    return true;
}

Canvas *Canvas::rootCanvas() const {
    Canvas *root = const_cast<Canvas *>(this);
    for (Object *o = owner() ? owner()->parentObject() : nullptr; o; o = o->parentObject()) {
        Handle<Canvas> c = o->GetComponent<Canvas>();
        if (c && c->enabled()) root = c.Get();
    }
    return root;
}

const UICamera *Canvas::eventCamera() const {
    const Canvas *root = rootCanvas();
    if (root->render_mode_ == RenderMode::ScreenSpaceOverlay) return nullptr;
    return root->camera_.get();
}

void Canvas::OnEnable() {
    AllCanvases().push_back(this);
    EnsureFrameStep();
    rectTransform();
    for (auto &g : owner()->GetComponentsInChildren<Graphic>(true)) g->RefreshCanvas();
    // Parents lose the subtree of a nested canvas.
    for (Object *o = owner()->parentObject(); o; o = o->parentObject())
        if (Handle<Canvas> c = o->GetComponent<Canvas>()) c->SetHierarchyDirty();
    UpdateRootRect();
    hierarchy_dirty_ = true;
}

void Canvas::OnDisable() {
    auto &all = AllCanvases();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    for (auto &g : owner()->GetComponentsInChildren<Graphic>(true)) g->RefreshCanvas();
    for (Canvas *c : all) c->SetHierarchyDirty();
    order_.clear();
    order_handles_.clear();
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    batch_meshes_.clear();
    batch_mesh_stale_.clear();
    ++builds_;
}

void Canvas::UpdateRootRect() {
    if (!owner() || !isRootCanvas() || render_mode_ == RenderMode::WorldSpace) return;
    float scale = scale_factor_;
    if (Handle<CanvasScaler> scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
        scale =
            scaler->ScaleFor(camera_ && render_mode_ == RenderMode::ScreenSpaceCamera ? camera_->pixelSize()
                                                                                      : UIScreen::size());
        if (scale > 0) scale_factor_ = scale;
        scale = scale_factor_;
    }
    RectTransform &rt = rectTransform();
    Handle<Transform> t = transform();
    const UICamera *camera = render_mode_ == RenderMode::ScreenSpaceCamera ? camera_.get() : nullptr;
    Vec2 screen = camera ? camera->pixelSize() : UIScreen::size();
    Vec2 size = screen / scale;
    if (!(rt.anchorMin() == Vec2()) || !(rt.anchorMax() == Vec2())) {
        rt.anchorMin({});
        rt.anchorMax({});
    }
    if (!(rt.pivot() == Vec2(0.5f, 0.5f))) rt.pivot({0.5f, 0.5f});
    if (!(rt.sizeDelta() == size)) rt.sizeDelta(size);
    if (!camera) {
        Vec3 position{screen.x / 2, screen.y / 2, 0};
        if (!(t->localPosition() == position)) t->localPosition(position);
        if (!(t->localRotation() == Quat::identity())) t->localRotation(Quat::identity());
        if (!(t->localScale() == Vec3(scale, scale, scale))) t->localScale({scale, scale, scale});
        return;
    }
    // A plane at planeDistance across the camera's view, facing it, filling the screen.
    UIRay centre = camera->ScreenPointToRay(screen / 2);
    // The plane lies planeDistance from the camera itself. An orthographic camera has no
    // eye where its rays meet: its scene camera's position stands for it, not the near
    // plane, or a canvas whose camera is its own child would step by the near distance at
    // every update and be drawn again at every frame.
    Vec3 eye = centre.origin;
    const Camera *scene = camera->sceneCamera();
    if (!camera->Eye(eye) && scene) eye = scene->transform()->position();
    Vec3 position = eye + centre.direction * planeDistance;
    auto on_plane = [&](Vec2 pixel) {
        UIRay r = camera->ScreenPointToRay(pixel);
        float d = Vec3::Dot(r.direction, centre.direction);
        float t_hit = d != 0 ? Vec3::Dot(position - r.origin, centre.direction) / d : 0;
        return r.origin + r.direction * t_hit;
    };
    Vec3 right = on_plane({screen.x, screen.y / 2}) - position;
    Vec3 up = on_plane({screen.x / 2, screen.y}) - position;
    float world_scale = size.x > 0 ? right.magnitude() / (size.x / 2) : 1;
    // A camera that is the canvas's child moves with it, so the placement is found again
    // from a moved camera: rounding may then shift it by a unit of the last place, back
    // and forth. A shift below a hundredth of a canvas unit, or within the float's
    // rounding at that distance, is no move.
    const float coordinate = std::max({std::fabs(position.x), std::fabs(position.y), std::fabs(position.z)});
    const float still = std::max(world_scale * 0.01f, coordinate * 8 * std::numeric_limits<float>::epsilon());
    t->rotation(Quat::LookRotation(centre.direction, up.normalized()));
    t->localScale({world_scale, world_scale, world_scale});
    if (scene && scene->transform()->IsChildOf(t)) {
        // A camera inside the canvas keeps the plane distance from it: the camera's offset
        // is in the canvas's units, which shrink with its scale, so moving the canvas to the
        // camera would move the camera on again by the difference at every update, without
        // end on any screen whose scale the offset was not set for.
        Handle<Transform> own = scene->transform();
        // The canvas's scale and turn are set first: they move the camera with it.
        const Vec3 wanted = t->position() - centre.direction * planeDistance;
        if ((own->position() - wanted).magnitude() > still) own->position(wanted);
    } else if ((t->position() - position).magnitude() > still) {
        t->position(position);
    }
}

std::vector<Canvas *> Canvas::SortedCanvases() {
    struct Key {
        float depth;
        int order;
        std::vector<int> path;
        Canvas *canvas;
    };
    std::vector<Key> keys;
    for (Canvas *c : AllCanvases()) {
        if (!c->alive() || !c->isActiveAndEnabled()) continue;
        Canvas *root = c->rootCanvas();
        float depth = root->eventCamera() ? root->eventCamera()->depth() : kInfinity;
        keys.push_back({depth, c->sortingOrder(), HierarchyPath(c->owner()), c});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        if (a.depth != b.depth) return a.depth < b.depth;
        if (a.order != b.order) return a.order < b.order;
        return a.path < b.path;
    });
    std::vector<Canvas *> out;
    for (auto &k : keys) out.push_back(k.canvas);
    return out;
}

void Canvas::ForceUpdateCanvases() {
    // Called again from inside the layout steps (a scroll view that needs its layout
    // now), the layouts are already being rebuilt.
    if (CanvasUpdateRegistry::IsRebuildingLayout()) return;
    std::vector<Canvas *> canvases = AllCanvases();
    CanvasUpdateRegistry::PerformLayoutUpdate([&canvases] {
        LayoutRebuilder::RebuildQueued();
        for (Canvas *c : canvases)
            if (c->alive() && c->isActiveAndEnabled()) c->UpdateRootRect();
        // Root rectangles may have moved layouts.
        LayoutRebuilder::RebuildQueued();
    });
    // A text laid out in this pass may grow a font's atlas, which moves the glyphs that the
    // texts built before it in the pass read; those build again so that no frame draws them
    // from the old places (a grown atlas doubles, so a few passes settle it).
    constexpr int kPasses = 4;
    for (int pass = 0; pass < kPasses; ++pass) {
        const int epoch = Font::glyphLayoutEpoch();
        for (Canvas *c : canvases)
            if (c->alive() && c->isActiveAndEnabled()) c->UpdateDraw();
        if (Font::glyphLayoutEpoch() == epoch) break;
    }
}

void Canvas::UpdateDraw() {
    if (NeedsBuild()) BuildBatches();
}

bool Canvas::NeedsBuild() {
    if (hierarchy_dirty_) return true;
    for (std::size_t i = 0; i < order_handles_.size(); ++i) {
        Graphic *g = order_handles_[i].Get();
        if (!g || g->verticesDirty() || g->meshStale() ||
            !SameMatrix(g->transform()->localToWorldMatrix(), order_matrices_[i]))
            return true;
    }
    return false;
}

void Canvas::Gather(Object *object, float alpha, bool blocked) {
    (void)blocked;
    if (!object->activeInHierarchy()) return;
    if (object != owner()) {
        Handle<Canvas> nested = object->GetComponent<Canvas>();
        if (nested && nested->enabled()) return;
    }
    if (Handle<CanvasGroup> group = object->GetComponent<CanvasGroup>(); group && group->isActiveAndEnabled())
        alpha = group->ignoreParentGroups() ? group->alpha() : alpha * group->alpha();
    for (const auto &component : object->components()) {
        auto *g = dynamic_cast<Graphic *>(component.get());
        if (!g || !g->alive() || !g->enabled()) continue;
        order_.push_back(g);
        order_alpha_.push_back(alpha);
    }
    std::vector<Object *> children = object->children();
    for (Object *child : children) Gather(child, alpha, blocked);
}

void Canvas::BuildBatches() {
    hierarchy_dirty_ = false;
    ++builds_;
    order_.clear();
    order_handles_.clear();
    order_matrices_.clear();
    order_alpha_.clear();
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    Object *parent = owner()->parentObject();
    Gather(owner(), parent ? InheritedAlpha(parent) : 1, false);

    const Mat4 &root_to_world = transform()->localToWorldMatrix();
    Mat4 world_to_root = root_to_world.inverse();
    // What lies wholly a screen or more beyond the root's rectangle (a panel parked far
    // outside under a full-screen one) is not seen; nor is what a group makes transparent.
    const Canvas *root = rootCanvas();
    const bool culls = root->render_mode_ != RenderMode::WorldSpace;
    const Mat4 world_to_screen = root->transform()->worldToLocalMatrix();
    Rect seen = root->rectTransform().rect();
    seen = {seen.x - seen.width, seen.y - seen.height, seen.width * 3, seen.height * 3};
    int depth = 0;
    for (std::size_t i = 0; i < order_.size(); ++i) {
        Graphic *g = order_[i];
        g->depth(depth++);
        g->Rebuild();
        order_handles_.emplace_back(g);
        const Mat4 &m = g->transform()->localToWorldMatrix();
        order_matrices_.push_back(m);

        // Masks above the graphic, up to this canvas: the intersection of their rectangles.
        bool clipped = false;
        bool hidden = false;
        auto *maskable = dynamic_cast<MaskableGraphic *>(g);
        const bool clips = !maskable || maskable->maskable();
        ClipRect clip{-kInfinity, -kInfinity, kInfinity, kInfinity};
        for (Object *o = g->owner(); o; o = o->parentObject()) {
            Handle<Mask> mask = o->GetComponent<Mask>();
            if (mask && mask->isActiveAndEnabled()) {
                if (o == g->owner() && !mask->showMaskGraphic) hidden = true;
                if (o != g->owner() && clips) {
                    Rect r = mask->ClipRectInRoot(*this);
                    clip = {std::max(clip.x0, r.xMin()), std::max(clip.y0, r.yMin()),
                            std::min(clip.x1, r.xMax()), std::min(clip.y1, r.yMax())};
                    clipped = true;
                }
            }
            if (o == owner()) break;
        }
        float alpha = order_alpha_[i];
        const VertexHelper &mesh = g->mesh();
        const auto &source = mesh.vertices();
        const auto &tris = mesh.indices();
        g->culled(!(alpha > 0) || (culls && OutOfSight(source, world_to_screen * m, seen)));
        if (hidden || g->culled()) continue;
        int first_index = int(indices_.size());
        Mat4 to_root = world_to_root * m;
        auto emit = [&](const UIVertex &root_vertex) {
            UIVertex w = root_vertex;
            w.position = root_to_world.MultiplyPoint3x4(root_vertex.position);
            vertices_.push_back(w);
        };
        if (!clipped) {
            int base = int(vertices_.size());
            for (const UIVertex &v : source) {
                UIVertex w = v;
                w.position = m.MultiplyPoint3x4(v.position);
                w.color.a *= alpha;
                vertices_.push_back(w);
            }
            for (int idx : tris) indices_.push_back(base + idx);
        } else {
            for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
                std::vector<UIVertex> poly;
                for (int k = 0; k < 3; ++k) {
                    UIVertex v = source.at(std::size_t(tris[t + std::size_t(k)]));
                    v.position = to_root.MultiplyPoint3x4(v.position);
                    v.color.a *= alpha;
                    poly.push_back(v);
                }
                poly = ClipEdge(poly, 0, clip.x0, 1);
                if (!poly.empty()) poly = ClipEdge(poly, 0, clip.x1, -1);
                if (!poly.empty()) poly = ClipEdge(poly, 1, clip.y0, 1);
                if (!poly.empty()) poly = ClipEdge(poly, 1, clip.y1, -1);
                if (poly.size() < 3) continue;
                int base = int(vertices_.size());
                for (const UIVertex &v : poly) emit(v);
                for (std::size_t k = 1; k + 1 < poly.size(); ++k) {
                    indices_.push_back(base);
                    indices_.push_back(base + int(k));
                    indices_.push_back(base + int(k) + 1);
                }
            }
        }
        if (int(indices_.size()) == first_index) continue;
        // Runs of triangles on one texture page, in order, join the batch before them when
        // they share its material and texture.
        auto material = g->material();
        auto main_texture = g->mainTexture();
        for (int i = first_index; i + 2 < int(indices_.size()); i += 3) {
            int page = vertices_[std::size_t(indices_[std::size_t(i)])].texturePage;
            std::shared_ptr<Texture> texture = page == 0 ? main_texture : g->pageTexture(page);
            if (!batches_.empty() && batches_.back().material == material &&
                batches_.back().texture == texture &&
                batches_.back().firstIndex + batches_.back().indexCount == i) {
                batches_.back().indexCount += 3;
            } else {
                batches_.push_back({material, texture, i, 3});
            }
        }
    }
    // The meshes are kept, and with them their GL buffers: the next draw refills them.
    if (batch_meshes_.size() > batches_.size()) batch_meshes_.resize(batches_.size());
    batch_mesh_stale_.assign(batches_.size(), true);
}

namespace {

template <typename T>
bool SameArray(const std::vector<T> &a, const std::vector<T> &b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

/// The arrays of a batch's mesh as the last build makes them, filled again at every stale
/// batch: their storage is kept from one build to the next.
struct BatchArrays {
    std::vector<Vec3> vertices;
    std::vector<Vec2> uv;
    std::vector<Color> colors;
    std::vector<std::uint32_t> triangles;
    /// Per canvas vertex, its index in the batch's mesh plus one; 0 when not yet taken.
    std::vector<std::uint32_t> remap;
};

BatchArrays &Scratch() {
    static BatchArrays arrays;
    return arrays;
}

}  // namespace

Mesh &Canvas::batchMesh(std::size_t batch) {
    const UIDrawBatch &source = batches_.at(batch);
    if (batch_meshes_.size() < batches_.size()) batch_meshes_.resize(batches_.size());
    std::shared_ptr<Mesh> &mesh = batch_meshes_[batch];
    if (!mesh) mesh = std::make_shared<Mesh>();
    if (!batch_mesh_stale_.at(batch)) return *mesh;
    batch_mesh_stale_[batch] = false;
    // The batch's vertices only, so the mesh stays small.
    BatchArrays &next = Scratch();
    next.vertices.clear();
    next.uv.clear();
    next.colors.clear();
    next.triangles.clear();
    next.remap.assign(vertices_.size(), 0);
    for (int i = source.firstIndex; i < source.firstIndex + source.indexCount; ++i) {
        const std::size_t index = std::size_t(indices_[std::size_t(i)]);
        std::uint32_t &taken = next.remap.at(index);
        if (taken == 0) {
            const UIVertex &v = vertices_[index];
            next.vertices.push_back(v.position);
            next.uv.push_back(v.uv0);
            next.colors.push_back(v.color);
            taken = std::uint32_t(next.vertices.size());
        }
        next.triangles.push_back(taken - 1);
    }
    // A build that left this batch as it was (another graphic of the canvas changed) keeps
    // the mesh's GPU copy: nothing is sent again.
    if (SameArray(next.vertices, mesh->vertices) && SameArray(next.uv, mesh->uv) &&
        SameArray(next.colors, mesh->colors) && SameArray(next.triangles, mesh->triangles))
        return *mesh;
    mesh->vertices.swap(next.vertices);
    mesh->uv.swap(next.uv);
    mesh->colors.swap(next.colors);
    mesh->triangles.swap(next.triangles);
    mesh->normals.assign(mesh->vertices.size(), Vec3{0, 0, -1});
    mesh->MarkChanged();
    return *mesh;
}

// --- groups ---

void CanvasGroup::alpha(float value) {
    value = std::clamp(value, 0.f, 1.f);
    if (value == alpha_) return;
    alpha_ = value;
    Dirty();
}

void CanvasGroup::ignoreParentGroups(bool on) {
    ignore_parents_ = on;
    Dirty();
}

void CanvasGroup::OnEnable() { Dirty(); }
void CanvasGroup::OnDisable() { Dirty(); }

void CanvasGroup::Dirty() {
    for (Canvas *c : AllCanvases()) c->SetHierarchyDirty();
}

// --- scaler ---

void CanvasScaler::uiScaleMode(ScaleMode mode) {
    mode_ = mode;
    Apply();
}
void CanvasScaler::referenceResolution(Vec2 size) {
    reference_ = size;
    Apply();
}
void CanvasScaler::matchWidthOrHeight(float value) {
    match_ = std::clamp(value, 0.f, 1.f);
    Apply();
}
void CanvasScaler::scaleFactor(float value) {
    if (!(value > 0)) return;
    scale_ = value;
    Apply();
}

float CanvasScaler::ScaleFor(Vec2 screen) const {
    if (mode_ == ScaleMode::ConstantPixelSize) return scale_;
    if (!(reference_.x > 0) || !(reference_.y > 0) || !(screen.x > 0) || !(screen.y > 0)) return 1;
    // Blending in log space makes twice too wide and half too high cancel out.
    float log_w = std::log2(screen.x / reference_.x);
    float log_h = std::log2(screen.y / reference_.y);
    return std::pow(2.0f, log_w + (log_h - log_w) * match_);
}

void CanvasScaler::Apply() {
    if (!owner()) return;
    if (Handle<Canvas> canvas = GetComponent<Canvas>(); canvas && canvas->isActiveAndEnabled())
        canvas->UpdateRootRect();
}

// --- masks ---

Rect Mask::ClipRectInRoot(const Canvas &canvas) const {
    auto corners = rectTransform().GetWorldCorners();
    Mat4 to_root = canvas.transform()->worldToLocalMatrix();
    Vec2 lo{kInfinity, kInfinity}, hi{-kInfinity, -kInfinity};
    for (Vec3 c : corners) {
        Vec2 p = Xy(to_root.MultiplyPoint3x4(c));
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool Mask::ContainsScreenPoint(Vec2 screen, const UICamera *camera) const {
    return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screen, camera);
}

void Mask::OnEnable() {
    for (Canvas *c : AllCanvases()) c->SetHierarchyDirty();
}
void Mask::OnDisable() {
    for (Canvas *c : AllCanvases()) c->SetHierarchyDirty();
}

bool PolygonTest::Contains(const std::vector<Vec2> &polygon, Vec2 point) {
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Vec2 &a = polygon[i], &b = polygon[j];
        if ((a.y > point.y) != (b.y > point.y) && point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

}  // namespace eng
