/*
 * Both uses share the same scheme: cameras are pointed at a render texture and pointed away again
 * when it is given up. The capture does this within one call and copies the pixels into a picture
 * of its own, so the result does not depend on the target. The preview takes a temporary target
 * when enabled and gives it back when disabled or destroyed.
 */
#include "ui/widgets/camera_textures.h"

#include <algorithm>

#include "engine/render/display.h"
#include "ui/ports.h"

std::shared_ptr<eng::Texture2D> CaptureCameraTools::CaptureCamera(
    const std::vector<eng::Handle<eng::Camera>> &cameras, eng::Rect rect) {
    // At least one pixel each way, so a rectangle of 0 by 0.5 still gives a 1 by 1 target.
    const int width = std::max(1, static_cast<int>(rect.width)),
              height = std::max(1, static_cast<int>(rect.height));
    // The engine's render textures hold a 24-bit depth buffer or none.
    auto target = std::make_shared<eng::RenderTexture>(width, height, 24);
    target->set_name("CaptureCamera");
    for (const auto &camera : cameras) {
        if (!camera) continue;
        camera->targetTexture(target);
        camera->Render();
    }
    const eng::Image shot = target->ReadPixels();
    // The cameras let go of the target before it is released. They end with no target at all, even
    // if they had one before the call.
    for (const auto &camera : cameras)
        if (camera) camera->targetTexture(nullptr);
    target->Release();
    // The rectangle's pixels, opaque.
    eng::Image picture;
    picture.width = width;
    picture.height = height;
    // Only the three colour bytes are copied below, so alpha stays 255, and a pixel that falls
    // outside the shot stays white.
    picture.rgba.assign(std::size_t(width) * std::size_t(height) * 4, 255);
    const int x0 = static_cast<int>(rect.x), y0 = static_cast<int>(rect.y);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int sx = x0 + x, sy = y0 + y;
            if (sx < 0 || sy < 0 || sx >= shot.width || sy >= shot.height) continue;
            const std::size_t from = (std::size_t(sy) * std::size_t(shot.width) + std::size_t(sx)) * 4;
            const std::size_t to = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
            for (int k = 0; k < 3; ++k) picture.rgba[to + std::size_t(k)] = shot.rgba[from + std::size_t(k)];
        }
    return eng::Texture2D::FromImage(std::move(picture), "CaptureCamera");
}

void ThrowingTool::OnEnable() {
    if (!texture_) {
        texture_ = eng::RenderTexture::GetTemporary(kWidth, kHeight, 24);
        if (previewCamera) previewCamera->targetTexture(texture_);
        if (targetImage) targetImage->texture(texture_, {float(kWidth), float(kHeight)});
    }
    // Read on every enable, not just when the texture is made, so a changed setting takes effect
    // the next time.
    auto &quality = UIPorts::Installed().quality;
    const bool antiAliasing = quality ? quality->AntiAliasing() : eng::Display::antiAliasing() > 0;
    if (previewCamera) previewCamera->allowMSAA = antiAliasing;
}

void ThrowingTool::Release() {
    // Disabling and then destroying calls this twice; the second call ends here.
    if (!texture_) return;
    eng::RenderTexture::ReleaseTemporary(texture_);
    texture_.reset();
    if (previewCamera) previewCamera->targetTexture(nullptr);
}
