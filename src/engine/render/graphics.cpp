/*
 * Draws full-screen passes and ends each frame, either by drawing it or by leaving the last
 * picture in the window. EndFrame gathers a byte key of what the frame would show, and returns
 * without presenting when the key and the work counts match the last drawn frame. Otherwise it
 * clears the window, renders the cameras, runs the afterCameras hook, reads the pixels back if
 * asked, and presents. The hook, the key's parts and the kept image live in function-local statics
 * and so last across frames.
 */
#include "engine/render/graphics.h"

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/io/confinement.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/draw_state.h"
#include "engine/render/gl.h"
#include "engine/render/mesh.h"
#include "engine/render/render_stats.h"
#include "engine/render/texture.h"

namespace eng {
namespace {

Mesh &ScreenQuad() {
    static std::shared_ptr<Mesh> quad = [] {
        auto mesh = std::make_shared<Mesh>();
        mesh->vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        mesh->triangles = {0, 1, 2, 0, 2, 3};
        mesh->MarkChanged();
        return mesh;
    }();
    return *quad;
}

struct FrameKeep {
    bool on = false;
    Image last;
};

/// The last drawn frame's key and the counts after it, while its picture may be shown again.
struct LastPicture {
    bool standing = false;
    FrameKey key;
    RenderCounts after;
    FrameKey next;  ///< kept to reuse its storage
    std::vector<std::function<void(FrameKey &)>> parts;
};

// Allocated once and never deleted, so it stays usable while other static objects are being
// destroyed at exit.
LastPicture &Last() {
    static auto *last = new LastPicture;
    return *last;
}

FrameKeep &Keep() {
    static auto *keep = new FrameKeep;
    return *keep;
}

const Material &CopyMaterial() {
    static std::shared_ptr<Material> copy = Material::Create("Hidden/Blit");
    return *copy;
}

}  // namespace

void Graphics::Blit(std::shared_ptr<Texture> source, std::shared_ptr<RenderTexture> destination,
                    std::shared_ptr<Material> material, int pass) {
    if (!source) {
        LogError("Graphics.Blit: no source texture");
        return;
    }
    Blit(*source, destination.get(), material.get(), pass);
}

void Graphics::Blit(Texture &source, RenderTexture *destination, const Material *material, int pass) {
    if (!Display::hasContext()) return;
    const Material &m = material ? *material : CopyMaterial();
    if (!m.shader()) return;
    unsigned fb = destination ? destination->Framebuffer() : 0;
    int w = destination ? destination->width() : Display::width();
    int h = destination ? destination->height() : Display::height();
    // The source is bound by a block so the material itself is left as it was.
    std::shared_ptr<Texture> bound(&source, [](Texture *) {});
    PropertySet block;
    block.SetTexture("_MainTex", bound);
    unsigned source_id = source.Bind();
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glViewport(0, 0, w, h);
    FrameUniforms frame;
    // With three passes, -1 gives first 0 and last 2, while pass 1 gives 1 and 1. A shader without
    // passes gives last -1, so nothing is drawn.
    int first = pass < 0 ? 0 : pass, last = pass < 0 ? m.passCount() - 1 : pass;
    for (int p = first; p <= last; ++p) {
        if (!BindPass(*m.shader(), p, m, &block, frame, false)) continue;
        (void)source_id;
        ScreenQuad().Draw();
    }
}

Image Graphics::ReadScreen() {
    Image image;
    if (!Display::hasContext()) return image;
    image.width = Display::width();
    image.height = Display::height();
    image.rgba.resize(std::size_t(image.width) * std::size_t(image.height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Rows are packed without padding, to match the width * height * 4 bytes reserved above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    return image;
}

bool Graphics::CaptureScreenshot(const std::string &given) {
    // The program's own screenshot (from its command line) goes wherever it was asked to.
    const std::string path = ConfinePath(given, FileAccess::Write, "eng.Graphics.CaptureScreenshot");
    // The kept frame comes first because it was read before presenting; the window is read only
    // when no frame was kept.
    Image image = Keep().last.empty() ? ReadScreen() : Keep().last;
    if (image.empty()) {
        LogError("Screenshot: no picture to write to " + path + " (no window)");
        return false;
    }
    return image.SavePng(path);
}

}  // namespace eng

namespace eng {

void Graphics::keepLastFrame(bool on) { Keep().on = on; }
const Image &Graphics::lastFrame() { return Keep().last; }

static std::function<void()> &AfterCameras() {
    static std::function<void()> draw;
    return draw;
}

void Graphics::afterCameras(std::function<void()> draw) { AfterCameras() = std::move(draw); }

namespace {

/// What no camera covers shows black, not last frame's leftovers.
void ClearWindow() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Display::width(), Display::height());
    glClearColor(0, 0, 0, 1);
    // The depth mask is about to change outside BindPass, so the remembered render state would no
    // longer be true.
    ForgetDrawState();
    // glClear obeys the depth mask: after a pass that turned depth writes off, the depth buffer
    // would otherwise keep its old contents.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    ++RenderCounters().clears;
    WindowDepthCleared();
}

}  // namespace

void Graphics::PresentCleared() {
    if (!Display::hasContext()) return;
    ClearWindow();
    Display::Present();
}

void Graphics::Finish() {
    if (Display::hasContext()) glFinish();
}

void Graphics::addFrameKey(std::function<void(FrameKey &)> part) { Last().parts.push_back(std::move(part)); }

void Graphics::EndFrame() {
    if (!Display::hasContext() || Application::isPaused()) return;
    LastPicture &last = Last();
    FrameKey &key = last.next;
    key.Clear();
    key.Add(std::pair{Display::width(), Display::height()});
    Camera::AddFrameKey(key);
    for (const auto &part : last.parts) part(key);
    // Taken before the test below, so that a false standing cannot short-circuit the call away.
    const bool redraw = Display::TakeRedraw();
    if (last.standing && !redraw && key == last.key && RenderCounters().SameWork(last.after)) {
        ++RenderCounters().framesKept;
        return;
    }
    const std::uint64_t liveBefore = RenderCounters().liveDraws;
    ClearWindow();
    Camera::RenderAll();
    if (AfterCameras()) {
        // The cameras may have left another framebuffer or viewport set, and the hook draws into
        // the window.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, Display::width(), Display::height());
        AfterCameras()();
    }
    if (Keep().on) Keep().last = ReadScreen();
    Display::Present();
    // Copied once the frame is done, so that its own draws and uploads do not count as changes
    // when the next frame compares.
    last.after = RenderCounters();
    // If liveDraws went from 10 to 12 during this frame, the picture may change by itself, and the
    // next frame is drawn whatever its key.
    last.standing = last.after.liveDraws == liveBefore;
    // The old key's storage goes to last.next, where the next EndFrame clears and refills it.
    last.key.swap(key);
}

}  // namespace eng
