/*
 * Draws the scene through the enabled cameras and keeps the lists of cameras, lights and
 * projectors that rendering reads. RenderAll takes the cameras in depth order; Render chooses the
 * framebuffer and runs the image effects; DrawScene culls, sorts, clears, draws and then adds the
 * projectors' extra draws. Components enter their list in OnEnable and leave it in OnDisable or
 * the destructor, so the raw pointers held there do not outlive their objects. AddFrameKey gathers
 * the inputs of the same drawing, so a change to what DrawScene depends on may need a change there
 * too.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "engine/app/application.h"
#include "engine/render/display.h"
#include "engine/render/draw_state.h"
#include "engine/render/gl.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/render_stats.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace eng {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
/// Queues from here on are drawn back to front.
constexpr int kTransparentQueue = 2500;

// The list is allocated once and never deleted, so a camera destroyed during static destruction
// can still take itself off it. The other lists here work the same way.
std::vector<Camera *> &Cameras() {
    static auto *list = new std::vector<Camera *>;
    return *list;
}

std::vector<Light *> &Lights() {
    static auto *list = new std::vector<Light *>;
    return *list;
}

Color &Ambient() {
    static Color ambient{0.2f, 0.2f, 0.2f, 1};
    return ambient;
}

// Full product that keeps w, which the culling test and the viewport conversion both need.
Vec4 Mul(const Mat4 &m, Vec4 v) {
    return {m.at(0, 0) * v.x + m.at(0, 1) * v.y + m.at(0, 2) * v.z + m.at(0, 3) * v.w,
            m.at(1, 0) * v.x + m.at(1, 1) * v.y + m.at(1, 2) * v.z + m.at(1, 3) * v.w,
            m.at(2, 0) * v.x + m.at(2, 1) * v.y + m.at(2, 2) * v.z + m.at(2, 3) * v.w,
            m.at(3, 0) * v.x + m.at(3, 1) * v.y + m.at(3, 2) * v.z + m.at(3, 3) * v.w};
}

/// True when some part of the box may lie inside the clip volume.
bool MayBeVisible(const Bounds &b, const Mat4 &viewProjection) {
    // A flag stays true while every corner tested so far lies beyond that plane. The box is
    // rejected only if all eight corners are beyond the same plane, so one that surrounds the view
    // still passes, and a box near a frustum corner may pass without being seen. With w = 1,
    // corners from x 1.2 to 3 are rejected, while 0.5 to 1.5 passes on x.
    bool out_lo[3] = {true, true, true}, out_hi[3] = {true, true, true};
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the signs: i = 5 gives +x, -y, +z.
        Vec3 c = b.center + Vec3{i & 1 ? b.extents.x : -b.extents.x, i & 2 ? b.extents.y : -b.extents.y,
                                 i & 4 ? b.extents.z : -b.extents.z};
        // The corners are compared with w and not divided by it, so those behind the camera, where
        // w is negative, are still judged correctly.
        Vec4 p = Mul(viewProjection, {c.x, c.y, c.z, 1});
        float coords[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) {
            if (coords[k] >= -p.w) out_lo[k] = false;
            if (coords[k] <= p.w) out_hi[k] = false;
        }
    }
    for (int k = 0; k < 3; ++k)
        if (out_lo[k] || out_hi[k]) return false;
    return true;
}

/// World to view space of something looking along its +z; view space looks along -z.
Mat4 ViewMatrix(const Transform &t) {
    // Unit scale keeps the scale of the object from stretching the view. The flip turns a point 5
    // units ahead into view z -5.
    Mat4 world = Mat4::TRS(t.position(), t.rotation(), Vec3::one());
    Mat4 flip;
    flip.at(2, 2) = -1;
    return flip * world.inverse();
}

/// GL clip space from view space; size is half the height of an orthographic view.
Mat4 ProjectionMatrix(bool orthographic, float size, float fovDegrees, float aspect, float n, float f) {
    Mat4 p;
    // Keeps the divisor f - n above zero: near 1 and far 1 become 1 and 1.01. The negated test
    // also catches a NaN far plane.
    if (!(f > n)) f = n + 0.01f;
    if (orthographic) {
        // Size 5 with aspect 2 shows x from -10 to 10 and y from -5 to 5.
        p.at(0, 0) = 1 / (size * aspect);
        p.at(1, 1) = 1 / size;
        p.at(2, 2) = -2 / (f - n);
        p.at(2, 3) = -(f + n) / (f - n);
        return p;
    }
    // A 60 degree view gives t of about 1.732. The -1 in the last row makes clip w the distance
    // ahead, so after the divide the near plane lands on -1 and the far plane on 1.
    float t = 1 / std::tan(fovDegrees * 0.5f * kDegToRad);
    p.at(0, 0) = t / aspect;
    p.at(1, 1) = t;
    p.at(2, 2) = -(f + n) / (f - n);
    p.at(2, 3) = -2 * f * n / (f - n);
    p.at(3, 2) = -1;
    // The identity's 1 must go here, or w would be the distance plus one.
    p.at(3, 3) = 0;
    return p;
}

/// A renderer or a pass draw, with its sort keys.
struct Item {
    // Exactly one of renderer and extra is set, and the loops tell the two kinds apart by testing
    // renderer.
    Renderer *renderer;
    const CameraPassDraw *extra;
    int queue;
    int layer;
    int order;
    // Measured along the camera's forward axis, not in a straight line, so it can be negative for
    // a centre behind the eye.
    float distance;
    /// Ranks of the draw's shader, material and mesh among the opaque draws of its queue,
    /// layer and order: the place where each first appears front to back.
    std::uint32_t shaderRank = 0, materialRank = 0, meshRank = 0;
};

/// The place of key among the keys met so far, the key added at the end when new.
using Ranks = std::unordered_map<const void *, std::uint32_t>;
// The size is read before the insertion, so a new key gets the count of earlier ones, and a known
// key keeps its rank: keys A, B, A give 0, 1, 0.
std::uint32_t RankOf(Ranks &seen, const void *key) {
    return seen.try_emplace(key, std::uint32_t(seen.size())).first->second;
}

/// Regroups each run of opaque draws of one queue, layer and order (already front to back)
/// by shader, then material, then mesh: a group goes where its nearest draw stood, its
/// draws keep their order. Pass draws and renderers without a material keep ranks of their
/// own. Transparent queues keep their back-to-front order.
void GroupOpaqueByState(std::vector<Item> &items, const Shader *replacement) {
    // Needs items already sorted by queue, layer and order, or the runs would be split. Draws with
    // shaders A, B, A from near to far come out as A, A, B.
    Ranks shaders, materials, meshes;
    for (std::size_t begin = 0; begin < items.size();) {
        std::size_t end = begin + 1;
        // A reference into items, so it may be read only before the sort below moves the elements.
        const Item &first = items[begin];
        while (end < items.size() && items[end].queue == first.queue && items[end].layer == first.layer &&
               items[end].order == first.order)
            ++end;
        if (first.queue < kTransparentQueue && end - begin > 1) {
            // Ranks count from 0 in each run; keys left from an earlier run would put groups where
            // their first draw here does not stand.
            shaders.clear(), materials.clear(), meshes.clear();
            for (std::size_t i = begin; i < end; ++i) {
                Item &item = items[i];
                const Material *material = item.renderer ? item.renderer->sharedMaterial().get() : nullptr;
                if (!material) {
                    // Its own group: it draws where its distance put it among the groups.
                    const void *self = item.renderer ? static_cast<const void *>(item.renderer)
                                                     : static_cast<const void *>(item.extra);
                    item.shaderRank = RankOf(shaders, self);
                    continue;
                }
                // With a replacement all these draws share one shader, so the grouping falls to
                // material and mesh.
                const Shader *shader = replacement ? replacement : material->shader().get();
                item.shaderRank = RankOf(shaders, shader);
                item.materialRank = RankOf(materials, material);
                item.meshRank = RankOf(meshes, item.renderer->drawnMesh());
            }
            std::stable_sort(items.begin() + std::ptrdiff_t(begin), items.begin() + std::ptrdiff_t(end),
                             [](const Item &a, const Item &b) {
                                 if (a.shaderRank != b.shaderRank) return a.shaderRank < b.shaderRank;
                                 if (a.materialRank != b.materialRank) return a.materialRank < b.materialRank;
                                 return a.meshRank < b.meshRank;
                             });
        }
        begin = end;
    }
}

using PassSource = std::function<void(const Camera &, std::vector<CameraPassDraw> &)>;

std::vector<PassSource> &PassSources() {
    static auto *list = new std::vector<PassSource>;
    return *list;
}

}  // namespace

// Covers destruction without a prior OnDisable; erasing a pointer that is not listed does nothing.
Camera::~Camera() { std::erase(Cameras(), this); }
void Camera::OnEnable() {
    // The search keeps a camera from being listed twice, which would draw it twice a frame.
    if (std::find(Cameras().begin(), Cameras().end(), this) == Cameras().end()) Cameras().push_back(this);
}
void Camera::OnDisable() { std::erase(Cameras(), this); }

std::vector<float> Camera::layerCullDistances() const {
    return {cull_distances_.begin(), cull_distances_.end()};
}

void Camera::layerCullDistances(const std::vector<float> &distances) {
    // Zeroing first clears the distances of layers a shorter list does not reach: three entries
    // set layers 0 to 2 and leave the rest at 0. Entries past the 32nd are ignored.
    cull_distances_.fill(0);
    std::copy_n(distances.begin(), std::min(distances.size(), cull_distances_.size()),
                cull_distances_.begin());
}

void Camera::SetReplacementShader(std::shared_ptr<Shader> shader) { replacement_ = std::move(shader); }

int Camera::pixelWidth() const {
    int full = target_ ? target_->width() : Display::width();
    // At least 1, so aspect and ScreenToViewportPoint never divide by zero. Halves round away from
    // zero: half of an 801 pixel target is 401.
    return std::max(1, int(std::lround(float(full) * rect.width)));
}

int Camera::pixelHeight() const {
    int full = target_ ? target_->height() : Display::height();
    return std::max(1, int(std::lround(float(full) * rect.height)));
}

Rect Camera::pixelRect() const {
    // The origin stays fractional while the size is rounded; Clear rounds the origin when it sets
    // the viewport.
    float w = float(target_ ? target_->width() : Display::width());
    float h = float(target_ ? target_->height() : Display::height());
    return {rect.x * w, rect.y * h, float(pixelWidth()), float(pixelHeight())};
}

// Zero or a negative value means no fixed aspect.
float Camera::aspect() const { return aspect_ > 0 ? aspect_ : float(pixelWidth()) / float(pixelHeight()); }

Mat4 Camera::worldToCameraMatrix() const { return ViewMatrix(*transform()); }

Mat4 Camera::projectionMatrix() const {
    return ProjectionMatrix(orthographic, orthographicSize, fieldOfView, aspect(), nearClipPlane,
                            farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(Vec3 position) const {
    Vec3 view = worldToCameraMatrix().MultiplyPoint3x4(position);
    Vec4 clip = Mul(projectionMatrix(), {view.x, view.y, view.z, 1});
    // A point in the camera's own plane has w near 0 in perspective, and the substitute avoids
    // dividing by it. Points behind the camera come out mirrored in x and y, and their negative z
    // tells them apart.
    float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 position) const {
    float x = position.x * 2 - 1, y = position.y * 2 - 1, d = position.z;
    // Half the view height at that distance: a 60 degree view 10 units ahead gives about 5.77, so
    // viewport y 1 lies 5.77 above the centre. An orthographic view has the same height at every
    // distance.
    float half_h = orthographic ? orthographicSize : d * std::tan(fieldOfView * 0.5f * kDegToRad);
    Vec3 view{x * half_h * aspect(), y * half_h, -d};
    return cameraToWorldMatrix().MultiplyPoint3x4(view);
}

Vec3 Camera::ViewportToScreenPoint(Vec3 p) const {
    Rect r = pixelRect();
    // For a camera on the right half of an 800 pixel target, viewport x 0.5 becomes 400 + 0.5 *
    // 400 = 600.
    return {r.x + p.x * r.width, r.y + p.y * r.height, p.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 p) const {
    Rect r = pixelRect();
    return {(p.x - r.x) / r.width, (p.y - r.y) / r.height, p.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 position) const {
    return ViewportToScreenPoint(WorldToViewportPoint(position));
}
Vec3 Camera::ScreenToWorldPoint(Vec3 position) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(position));
}

Ray Camera::ViewportPointToRay(Vec3 position) const {
    // The z passed in is ignored. Orthographic rays start on the near plane and run parallel to
    // forward; perspective rays start at the camera and pass through this point.
    Vec3 near_point = ViewportToWorldPoint({position.x, position.y, nearClipPlane});
    if (orthographic) return Ray(near_point, transform()->forward());
    return Ray(transform()->position(), near_point - transform()->position());
}

Ray Camera::ScreenPointToRay(Vec3 position) const {
    return ViewportPointToRay(ScreenToViewportPoint(position));
}

void Camera::DrawScene(unsigned framebuffer, int width, int height, Rect viewport, RenderTexture *depthFrom) {
    DrawContext context;
    context.camera = this;
    context.view = worldToCameraMatrix();
    context.viewProjection = projectionMatrix() * context.view;
    context.replacementShader = replacement_;
    context.cameraPosition = transform()->position();
    const Vec3 eye = transform()->position();
    const Vec3 forward = transform()->forward();

    std::vector<Item> items;
    for (Renderer *r : Renderer::All()) {
        Object *owner = r->owner();
        if (!owner || !owner->activeInHierarchy() || !r->enabled()) continue;
        // The clamp keeps the shift below within 32 bits; a layer of 40 counts as 31.
        int layer = std::clamp(owner->layer(), 0, 31);
        if (!(unsigned(cullingMask) & (1u << layer))) continue;
        Bounds b = r->bounds();
        float distance = Vec3::Dot(b.center - eye, forward);
        // This limit uses the straight-line distance, so turning the camera does not change which
        // objects it drops, as the forward distance used for sorting would.
        float limit = cull_distances_[std::size_t(layer)];
        if (limit > 0 && Vec3::Distance(b.center, eye) > limit) continue;
        if (!MayBeVisible(b, context.viewProjection)) continue;
        // Set by any camera that keeps the renderer and reset once per frame in RenderAll, so it
        // stays true if at least one camera took it.
        r->visible_ = true;
        items.push_back({r, nullptr, r->renderQueue(), r->sortingLayerID, r->sortingOrder, distance});
    }
    std::vector<CameraPassDraw> extras;
    // All sources must finish before the items take addresses into extras, since a growing vector
    // would move its elements and leave those pointers dangling.
    for (const PassSource &source : PassSources()) source(*this, extras);
    for (const CameraPassDraw &extra : extras)
        items.push_back({nullptr, &extra, extra.queue, extra.sortingLayerID, extra.sortingOrder,
                         Vec3::Dot(extra.position - eye, forward)});
    // Nearest first lets the depth test drop hidden opaque pixels, while blending needs the
    // farthest first. Queues are equal by the time distance is compared, so a's queue speaks for
    // both.
    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.queue < kTransparentQueue ? a.distance < b.distance : a.distance > b.distance;
    });
    GroupOpaqueByState(items, replacement_.get());
    // A camera that keeps its target's picture and has nothing to draw changes nothing in it.
    if (clearFlags == CameraClearFlags::Nothing && items.empty()) return;
    // Resolved ahead of the bind, so that the framebuffer bound next is the one in force for the
    // clear and the draws.
    if (depthFrom) depthFrom->ResolveDepth();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    Clear(framebuffer, width, height, viewport);
    for (const Item &item : items) {
        // A pass draw may come with an empty function, and calling an empty std::function throws,
        // hence the test on draw.
        if (item.renderer) ++RenderCounters().liveDraws;
        if (item.renderer)
            item.renderer->Draw(context);
        else if (item.extra->draw)
            item.extra->draw(context);
    }
    // Runs after all items, so the depth of the opaque geometry is already complete. Only
    // renderers that passed this camera's culling are considered, and each must also pass the
    // projector's frustum.
    for (const Projector *projector : Projector::All()) {
        if (!projector->material || !projector->owner()->activeInHierarchy()) continue;
        Mat4 vp = projector->viewProjection();
        for (const Item &item : items) {
            if (!item.renderer) continue;
            int layer = std::clamp(item.renderer->owner()->layer(), 0, 31);
            if (item.queue >= kTransparentQueue || (unsigned(projector->ignoreLayers) & (1u << layer)))
                continue;
            if (!MayBeVisible(item.renderer->bounds(), vp)) continue;
            ++RenderCounters().liveDraws;
            // A copy, so "_Projector" does not end up in the renderer's own block and each
            // projector sets its own matrix.
            MaterialPropertyBlock block = item.renderer->propertyBlock();
            block.SetMatrix("_Projector", vp);
            item.renderer->DrawGeometry(context, *projector->material, &block);
        }
    }
}

void Camera::Clear(unsigned framebuffer, int width, int height, Rect viewport) {
    int x = int(std::lround(viewport.x)), y = int(std::lround(viewport.y));
    // Origin and size are rounded apart and can overshoot together: on a width of 801, a right
    // half gives x 401 and width 401, which is cut to 400.
    int w = std::min(int(std::lround(viewport.width)), width - x),
        h = std::min(int(std::lround(viewport.height)), height - y);
    // Set even when nothing is cleared, because the draws that follow use it.
    glViewport(x, y, w, h);
    GLbitfield buffers = 0;
    if (clearFlags == CameraClearFlags::SolidColor || clearFlags == CameraClearFlags::Skybox)
        buffers = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    else if (clearFlags == CameraClearFlags::Depth)
        buffers = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    // The window's depth and stencil that nothing wrote since their last clear this frame
    // are clear already; clearing them again is a full pass over the window for nothing.
    if (framebuffer == 0 && WindowDepthClean())
        buffers &= ~GLbitfield(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (!buffers) return;
    // glClear ignores the viewport, so the scissor box is what confines it to this camera's part
    // of the target.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    // glClear leaves depth alone while the depth mask is off, as a pass with zwrite=off may have
    // left it.
    glDepthMask(GL_TRUE);
    if (buffers & GL_COLOR_BUFFER_BIT)
        glClearColor(backgroundColor.r, backgroundColor.g, backgroundColor.b, backgroundColor.a);
    glClear(buffers);
    ++RenderCounters().clears;
    glDisable(GL_SCISSOR_TEST);
    // The clear wrote the depth mask behind the draws' backs.
    ForgetDrawState();
}

void Camera::Render() {
    if (!Display::hasContext()) return;
    // Effects that would change nothing are left out here, so a camera with only such effects
    // skips the intermediate texture.
    std::vector<ImageEffect *> effects;
    if (owner())
        for (const auto &c : owner()->components())
            if (auto *e = dynamic_cast<ImageEffect *>(c.get());
                e && e->enabled() && e->alive() && e->changesPicture())
                effects.push_back(e);
    int full_w = target_ ? target_->width() : Display::width();
    int full_h = target_ ? target_->height() : Display::height();
    unsigned target_fb = target_ ? target_->Framebuffer() : 0;
    // A texture is drawn multisampled, as the window's back buffer is, when the camera
    // allows it and clears the picture (the multisampled copy starts empty).
    const int samples =
        allowMSAA && (clearFlags == CameraClearFlags::SolidColor || clearFlags == CameraClearFlags::Skybox)
            ? Display::antiAliasing()
            : 0;
    auto draw_into = [this, samples](RenderTexture &texture, Rect viewport) {
        // A framebuffer of 0 means no multisampled copy, and the texture is drawn directly.
        // Otherwise the resolve must follow the draw, since the effects read the plain texture.
        if (unsigned ms = texture.MultisampleFramebuffer(samples)) {
            DrawScene(ms, texture.width(), texture.height(), viewport);
            texture.ResolveMultisample();
        } else {
            // Drawing on over the depth that a multisampled camera left needs that depth.
            DrawScene(texture.Framebuffer(), texture.width(), texture.height(), viewport,
                      clearFlags == CameraClearFlags::Nothing ? &texture : nullptr);
        }
    };
    if (effects.empty()) {
        if (target_)
            draw_into(*target_, pixelRect());
        else
            DrawScene(target_fb, full_w, full_h, pixelRect());
        return;
    }
    // Counted even when no renderer is in view, since the effects still run.
    ++RenderCounters().liveDraws;
    // Effects read the camera's picture from a texture of its own size.
    int w = pixelWidth(), h = pixelHeight();
    auto source = RenderTexture::GetTemporary(w, h, 24);
    if (clearFlags == CameraClearFlags::Depth || clearFlags == CameraClearFlags::Nothing) {
        // A camera that keeps the colour draws over the cameras before it, so its effects
        // start from their picture.
        Rect r = pixelRect();
        // Copies just the colour of this camera's area, at equal size, so nothing is scaled.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target_fb);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, source->Framebuffer());
        glBlitFramebuffer(int(r.x), int(r.y), int(r.x) + w, int(r.y) + h, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    // The texture has the size of the camera's area, so the viewport starts at 0, 0 and not at the
    // rect's origin.
    draw_into(*source, {0, 0, float(w), float(h)});
    // Each effect reads what the one before it wrote. The old source is released straight after
    // use, so this loop holds at most two temporaries at once.
    for (ImageEffect *effect : effects) {
        auto destination = RenderTexture::GetTemporary(w, h, 0);
        effect->OnRenderImage(*source, *destination);
        RenderTexture::ReleaseTemporary(source);
        source = destination;
    }
    Rect r = pixelRect();
    // Only a camera that fills its render texture takes the Blit. The window and partial areas are
    // copied by region, which leaves the pixels outside the rect untouched.
    if (target_ && r.width == float(full_w) && r.height == float(full_h)) {
        Graphics::Blit(*source, target_.get(), nullptr, -1);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, source->Framebuffer());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source->Framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target_fb);
        glBlitFramebuffer(0, 0, w, h, int(r.x), int(r.y), int(r.x) + w, int(r.y) + h, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    RenderTexture::ReleaseTemporary(source);
}

void Camera::RenderWithShader(std::shared_ptr<Shader> shader, std::shared_ptr<RenderTexture> target) {
    if (!Display::hasContext() || !target) return;
    // The target is swapped because pixelRect and aspect read it, and must follow the given
    // texture. These copies also keep the camera's own texture and shader alive meanwhile.
    auto own_target = target_;
    auto own_replacement = replacement_;
    target_ = target;
    replacement_ = std::move(shader);
    DrawScene(target->Framebuffer(), target->width(), target->height(), pixelRect(),
              clearFlags == CameraClearFlags::Nothing ? target.get() : nullptr);
    target_ = own_target;
    replacement_ = own_replacement;
}

Handle<Camera> Camera::main() {
    Camera *best = nullptr;
    for (Camera *c : Cameras()) {
        if (!c->owner() || !c->owner()->activeInHierarchy()) continue;
        if (c->isMainCamera) return Handle<Camera>(c);
        // Strictly less, so among equal depths the camera enabled first wins. With no active
        // camera the handle is null.
        if (!best || c->depth < best->depth) best = c;
    }
    return Handle<Camera>(best);
}

std::vector<Handle<Camera>> Camera::allCameras() {
    // Sorts a copy, so the shared list keeps its enabling order, which the stable sort then uses
    // for equal depths.
    std::vector<Camera *> sorted = Cameras();
    std::stable_sort(sorted.begin(), sorted.end(), [](Camera *a, Camera *b) { return a->depth < b->depth; });
    std::vector<Handle<Camera>> out;
    for (Camera *c : sorted)
        if (c->owner() && c->owner()->activeInHierarchy()) out.emplace_back(c);
    return out;
}

void Camera::RenderAll() {
    if (!Display::hasContext() || Application::isPaused()) return;
    // Cleared once for the whole frame and not per camera, or a later camera would wipe out what
    // an earlier one saw.
    for (Renderer *r : Renderer::All()) r->visible_ = false;
    for (auto &camera : allCameras())
        if (camera) camera->Render();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Camera::AddFrameKey(FrameKey &key) {
    key.Add(Display::antiAliasing());
    for (const Handle<Camera> &handle : allCameras()) {
        const Camera *camera = handle.Get();
        if (!camera || !camera->enabled()) continue;
        key.Add(camera);
        key.Add(camera->worldToCameraMatrix());
        // Field of view, orthographic size, clip planes and aspect all enter the key through this
        // matrix.
        key.Add(camera->projectionMatrix());
        key.Add(camera->transform()->position());
        key.Add(camera->rect);
        key.Add(camera->cullingMask);
        key.Add(camera->clearFlags);
        key.Add(camera->backgroundColor);
        key.Add(camera->allowMSAA);
        key.Add(camera->target_.get());
        key.Add(camera->replacement_.get());
        // The same texture object may change size, which its pointer alone would not show.
        if (camera->target_) key.Add(std::pair{camera->target_->width(), camera->target_->height()});
    }
    // A kept picture is one in which no renderer drew; a renderer that moves, grows or is
    // switched on may come into view, so where each one stands is part of the key.
    for (Renderer *r : Renderer::All()) {
        Object *owner = r->owner();
        // The same tests DrawScene begins with, so renderers it would skip do not disturb the key.
        if (!owner || !owner->activeInHierarchy() || !r->enabled()) continue;
        const Bounds b = r->bounds();
        key.Add(r);
        key.Add(owner->layer());
        key.Add(b.center);
        key.Add(b.extents);
    }
}

// Sources are never removed here, so whatever a source captures must stay valid for as long as
// cameras draw.
void Camera::AddPassSource(PassSource source) { PassSources().push_back(std::move(source)); }

static std::vector<Projector *> &ProjectorList() {
    static auto *list = new std::vector<Projector *>;
    return *list;
}

Projector::~Projector() { std::erase(ProjectorList(), this); }
void Projector::OnEnable() {
    // A projector listed twice would lay its material over the geometry twice.
    if (std::find(ProjectorList().begin(), ProjectorList().end(), this) == ProjectorList().end())
        ProjectorList().push_back(this);
}
void Projector::OnDisable() { std::erase(ProjectorList(), this); }
const std::vector<Projector *> &Projector::All() { return ProjectorList(); }

Mat4 Projector::viewProjection() const {
    // Zero or a negative ratio falls back to a square frustum and avoids a division by zero.
    float a = aspectRatio > 0 ? aspectRatio : 1;
    return ProjectionMatrix(orthographic, orthographicSize, fieldOfView, a, nearClipPlane, farClipPlane) *
           ViewMatrix(*transform());
}

Color RenderSettings::ambientLight() { return Ambient(); }
void RenderSettings::ambientLight(Color color) { Ambient() = color; }

Light::~Light() { std::erase(Lights(), this); }
void Light::OnEnable() {
    // A point light listed twice could take two of the places NearestPoints gives out.
    if (std::find(Lights().begin(), Lights().end(), this) == Lights().end()) Lights().push_back(this);
}
void Light::OnDisable() { std::erase(Lights(), this); }

const Light *Light::Brightest() {
    const Light *best = nullptr;
    for (const Light *l : Lights()) {
        if (l->type != LightType::Directional || !l->owner() || !l->owner()->activeInHierarchy()) continue;
        // Compares intensity alone, not colour, and a tie keeps the light enabled first: 1, 2, 2
        // returns the second. The result is null when no active directional light is listed.
        if (!best || l->intensity > best->intensity) best = l;
    }
    return best;
}

std::vector<const Light *> Light::NearestPoints(Vec3 position, std::size_t count) {
    std::vector<const Light *> points;
    for (const Light *l : Lights())
        if (l->type == LightType::Point && l->owner() && l->owner()->activeInHierarchy() && l->range > 0)
            points.push_back(l);
    auto distance = [position](const Light *l) {
        return Vec3::Distance(l->transform()->position(), position);
    };
    std::stable_sort(points.begin(), points.end(),
                     [&distance](const Light *a, const Light *b) { return distance(a) < distance(b); });
    // Range plays no part in the choice: a near light that does not reach the position still takes
    // a place. The result may hold fewer than count.
    if (points.size() > count) points.resize(count);
    return points;
}

}  // namespace eng
