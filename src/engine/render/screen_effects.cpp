/*
 * Blurs a half-size copy of the picture, then hands the sharp picture, the blurred one and the
 * depth to a composite material that writes the destination. Both materials are made on first use
 * and kept for later frames.
 */
#include "engine/render/screen_effects.h"

#include <algorithm>

#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace eng {
namespace {

constexpr int kHorizontal = 0;
constexpr int kVertical = 1;

std::shared_ptr<Material> &Ensure(std::shared_ptr<Material> &material, const char *shader) {
    if (!material) material = Material::Create(shader);
    return material;
}

}  // namespace

float DepthOfFieldEffect::currentFocus() const {
    if (!focusTarget) return focusDistance;
    Vec3 to = focusTarget->position() - transform()->position();
    // Measures along the view direction, not straight to the target: one 4 units ahead and 3 to
    // the side gives 4, not 5. A target behind the camera gives 0.
    return std::max(0.0f, Vec3::Dot(to, transform()->forward()));
}

void DepthOfFieldEffect::OnRenderImage(RenderTexture &source, RenderTexture &destination) {
    auto camera = object()->GetComponent<Camera>();
    auto depth = source.depthTexture();
    // Without a camera, depth or either material the picture is copied unchanged, so the
    // destination is still filled.
    if (!camera || !depth || !Ensure(blur_, "Hidden/Blur") || !Ensure(composite_, "Hidden/DepthOfField")) {
        Graphics::Blit(source, &destination, nullptr, -1);
        return;
    }
    int w = std::max(1, source.width() / 2), h = std::max(1, source.height() / 2);
    auto a = RenderTexture::GetTemporary(w, h);
    auto b = RenderTexture::GetTemporary(w, h);
    blur_->SetFloat("_BlurSize", blurSize);
    Graphics::Blit(source, a.get(), nullptr, -1);
    // The passes alternate between a and b because a pass cannot read the texture it writes; the
    // result ends in a.
    Graphics::Blit(*a, b.get(), blur_.get(), kHorizontal);
    Graphics::Blit(*b, a.get(), blur_.get(), kVertical);
    composite_->SetTexture("_BlurTex", a);
    composite_->SetTexture("_DepthTex", depth);
    composite_->SetVector(
        "_ZParams", {camera->nearClipPlane, camera->farClipPlane, camera->orthographic ? 1.0f : 0.0f, 0});
    constexpr float kReferenceFocalLength = 50;
    // A 50 mm lens at f/5.6 gives 1 / 5.6, about 0.18. The floor of 0.1 prevents division by zero.
    float spread = (focalLength / kReferenceFocalLength) / std::max(aperture, 0.1f);
    composite_->SetVector("_Focus", {currentFocus(), spread, 0, 0});
    Graphics::Blit(source, &destination, composite_.get(), -1);
    // The material must not keep the pooled texture or the camera's depth alive.
    composite_->SetTexture("_BlurTex", nullptr);
    composite_->SetTexture("_DepthTex", nullptr);
    RenderTexture::ReleaseTemporary(a);
    RenderTexture::ReleaseTemporary(b);
}

}  // namespace eng
