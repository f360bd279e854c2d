#include "engine/render/screen_effects.h"

#include <algorithm>

#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace eng {
namespace {

constexpr int kHorizontal = 0;
constexpr int kVertical = 1;
constexpr int kMaxDownsample = 4;

std::shared_ptr<Material> &Ensure(std::shared_ptr<Material> &material, const char *shader) {
    if (!material) material = Material::Create(shader);
    return material;
}

}  // namespace

void BlurEffect::OnRenderImage(RenderTexture &source, RenderTexture &destination) {
    if (!Ensure(material_, "Hidden/Blur")) {
        Graphics::Blit(source, &destination, nullptr, -1);
        return;
    }
    material_->SetFloat("_BlurSize", blurSize);
    int shift = std::clamp(downsample, 0, kMaxDownsample);
    int w = std::max(1, source.width() >> shift), h = std::max(1, source.height() >> shift);
    auto a = RenderTexture::GetTemporary(w, h);
    auto b = RenderTexture::GetTemporary(w, h);
    Graphics::Blit(source, a.get(), nullptr, -1);
    for (int i = 0; i < std::max(1, iterations); ++i) {
        Graphics::Blit(*a, b.get(), material_.get(), kHorizontal);
        Graphics::Blit(*b, a.get(), material_.get(), kVertical);
    }
    Graphics::Blit(*a, &destination, nullptr, -1);
    RenderTexture::ReleaseTemporary(a);
    RenderTexture::ReleaseTemporary(b);
}

void RadialBlurEffect::OnRenderImage(RenderTexture &source, RenderTexture &destination) {
    if (!Ensure(material_, "Hidden/RadialBlur")) {
        Graphics::Blit(source, &destination, nullptr, -1);
        return;
    }
    material_->SetVector("_Center", {center.x, center.y, 0, 0});
    material_->SetFloat("_Strength", strength);
    Graphics::Blit(source, &destination, material_.get(), -1);
}

}  // namespace eng
