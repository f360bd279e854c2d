#include "engine/ui/canvas_draw.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <unordered_map>
#include <variant>

#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/draw_state.h"
#include "engine/render/gl.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_stats.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/text/font.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_camera.h"

namespace eng {

namespace {

/// A font's atlas; each bind first sends the glyphs added since the last one. The GPU
/// copy is the atlas's own grey coverage, read back as white with that coverage for alpha
/// (so vertex colours tint the glyphs): no colour copy of the atlas is made or kept.
class FontAtlasTexture final : public Texture {
public:
    explicit FontAtlasTexture(const std::shared_ptr<Font> &font) : font_(font) {}
    bool Follows(const std::shared_ptr<Font> &font) const { return font_.lock() == font; }
    unsigned Bind() override {
        if (!Display::hasContext()) return 0;
        if (!id_) glGenTextures(1, &id_);
        std::shared_ptr<Font> font = font_.lock();
        if (!font || font->atlasVersion() == sent_version_) return id_;
        Refresh();
        const int size = font->atlasSize();
        const std::vector<std::uint8_t> &atlas = font->atlas();
        const std::size_t bytes = std::size_t(size) * std::size_t(size);
        // An atlas shorter than its square (never so far) is sent padded with no coverage.
        std::vector<std::uint8_t> padded;
        const std::uint8_t *pixels = atlas.data();
        if (atlas.size() < bytes) {
            padded.assign(bytes, 0);
            std::copy(atlas.begin(), atlas.end(), padded.begin());
            pixels = padded.data();
        }
        glBindTexture(GL_TEXTURE_2D, id_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (size != sent_size_) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
            ApplySampler();
            sent_size_ = size;
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size, size, GL_RED, GL_UNSIGNED_BYTE, pixels);
        }
        sent_version_ = font->atlasVersion();
        ++RenderCounters().textureUploads;
        return id_;
    }
    /// Takes the atlas's size; a changed atlas counts as a changed texture.
    void Refresh() {
        std::shared_ptr<Font> font = font_.lock();
        if (!font || font->atlasVersion() == version_) return;
        width_ = height_ = font->atlasSize();
        version_ = font->atlasVersion();
        ++RenderCounters().textureChanges;
    }

private:
    std::weak_ptr<Font> font_;
    int version_ = -1;
    int sent_version_ = -1;
    int sent_size_ = -1;
};

std::shared_ptr<Material> DefaultMaterial() {
    static std::shared_ptr<Material> material = [] {
        auto m = Material::Create("Unlit/Transparent");
        if (m) m->color(Color::white());
        return m;
    }();
    return material;
}

/// Screen pixels, origin lower-left, to clip space.
Mat4 ScreenToClip(int width, int height) {
    return Mat4::TRS({-1, -1, 0}, Quat{0, 0, 0, 1}, {2.0f / float(width), 2.0f / float(height), 1});
}

void DrawCanvas(Canvas &canvas, const DrawContext &context) {
    const auto &batches = canvas.drawBatches();
    for (std::size_t b = 0; b < batches.size(); ++b) {
        const UIDrawBatch &batch = batches[b];
        const std::shared_ptr<Material> &material = batch.material ? batch.material : DefaultMaterial();
        if (!material || batch.indexCount <= 0) continue;
        MaterialPropertyBlock block;
        block.SetTexture("_MainTex", batch.texture ? batch.texture : Texture::White());
        context.DrawMesh(canvas.batchMesh(b), Mat4::identity(), *material, &block);
    }
}

/// A material's values as bytes: names, kinds and values (textures by identity).
void AddValuesKey(const PropertySet &values, FrameKey &key) {
    for (const auto &[name, value] : values.values()) {
        key.Add(name.data(), name.size());
        key.Add(value.index());
        std::visit(
            [&key](const auto &v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::shared_ptr<Texture>>)
                    key.Add(v.get());
                else
                    key.Add(v);
            },
            value);
    }
}

}  // namespace

std::shared_ptr<Texture> FontTexture(const std::shared_ptr<Font> &font) {
    static std::unordered_map<const Font *, std::shared_ptr<FontAtlasTexture>> textures;
    std::shared_ptr<FontAtlasTexture> &texture = textures[font.get()];
    // A new font at a freed font's address gets its own texture.
    if (!texture || !texture->Follows(font)) texture = std::make_shared<FontAtlasTexture>(font);
    texture->Refresh();
    return texture;
}

void DrawCanvases(int width, int height) {
    if (width <= 0 || height <= 0) return;
    std::vector<Canvas *> canvases = Canvas::SortedCanvases();
    // Canvases that no scene camera draws come here; without any the window stays as the
    // cameras left it, and its depth is cleared only when something wrote it.
    if (std::none_of(canvases.begin(), canvases.end(), [](const Canvas *canvas) {
            const UICamera *camera = canvas->eventCamera();
            return !camera || !camera->sceneCamera();
        }))
        return;
    if (!WindowDepthClean()) {
        glClear(GL_DEPTH_BUFFER_BIT);
        ++RenderCounters().clears;
    }
    DrawContext context;
    // Canvases of cameras that are not in the scene, by their own matrices.
    for (Canvas *canvas : canvases)
        if (const UICamera *camera = canvas->eventCamera(); camera && !camera->sceneCamera()) {
            context.viewProjection = camera->viewProjection();
            DrawCanvas(*canvas, context);
        }
    context.viewProjection = ScreenToClip(width, height);
    for (Canvas *canvas : canvases)
        if (!canvas->eventCamera()) DrawCanvas(*canvas, context);
}

void AddCameraCanvases(const Camera &camera, std::vector<CameraPassDraw> &draws) {
    for (Canvas *canvas : Canvas::SortedCanvases()) {
        const UICamera *ui_camera = canvas->eventCamera();
        if (!ui_camera || ui_camera->sceneCamera() != &camera) continue;
        int layer = std::clamp(canvas->owner()->layer(), 0, 31);
        if (!(unsigned(camera.cullingMask) & (1u << layer))) continue;
        CameraPassDraw draw;
        draw.sortingOrder = canvas->sortingOrder();
        // All canvases of one root share its plane, so among themselves they keep the
        // order of the list.
        draw.position = canvas->rootCanvas()->transform()->position();
        Handle<Canvas> kept(canvas);
        draw.draw = [kept](const DrawContext &context) {
            if (kept) DrawCanvas(*kept, context);
        };
        draws.push_back(std::move(draw));
    }
}

void AddCanvasFrameKey(FrameKey &key) {
    for (Canvas *canvas : Canvas::SortedCanvases()) {
        key.Add(canvas);
        key.Add(canvas->builds());
        const UICamera *camera = canvas->eventCamera();
        key.Add(camera);
        if (camera && !camera->sceneCamera()) key.Add(camera->viewProjection());
        for (const UIDrawBatch &batch : canvas->drawBatches()) {
            key.Add(batch.material.get());
            key.Add(batch.texture.get());
            if (const Material *material = batch.material ? batch.material.get() : DefaultMaterial().get()) {
                key.Add(material->shader().get());
                AddValuesKey(*material, key);
            }
        }
    }
}

void EnsureCanvasDrawing() {
    static bool added = false;
    if (added) return;
    added = true;
    Graphics::addFrameKey(&AddCanvasFrameKey);
    Graphics::afterCameras([] { DrawCanvases(Display::width(), Display::height()); });
    Camera::AddPassSource(&AddCameraCanvases);
}

}  // namespace eng
