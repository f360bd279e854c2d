/*
 * Runs the picture through the blurs of the applied volumes one after another, each reading what
 * the one before it produced, with the radial blur ahead of the background blur within a volume.
 * Applied chooses the volumes for both changesPicture and OnRenderImage, and both use the same
 * threshold tests, so they agree on whether there is work. The two materials are created at first
 * need and kept for later frames.
 */
#include "world/cameras/post_processing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"

namespace {

// Pass indices of the blur shader, handed to Blit as its last argument.
constexpr int kHorizontal = 0;
constexpr int kVertical = 1;
/// Below this a setting changes no pixel, so it is skipped.
constexpr float kNoBlur = 1e-4f;

// Returns the cached slot itself, so the caller can test it: if creation yields nothing, that blur
// is skipped and tried again on the next frame.
std::shared_ptr<eng::Material> &Ensure(std::shared_ptr<eng::Material> &material, const char *shader) {
    if (!material) material = eng::Material::Create(shader);
    return material;
}

bool Radial(const RadialBlurSetting &radial) {
    return radial.active && std::fabs(radial.blurRadius) > kNoBlur;
}
// Unlike the radial radius, a negative radius here counts as no blur.
bool Blurs(const DualKawaseBlurSetting &blur) { return blur.active && blur.blurRadius > kNoBlur; }

}  // namespace

std::vector<const PostProcessVolume *> PostProcessLayer::Applied() const {
    std::vector<const PostProcessVolume *> applied;
    const auto named = volumes;
    // Only an empty list falls back to the children. A list whose volumes are all disabled applies
    // none. The result holds plain pointers, meant for use within the frame and not for keeping.
    for (const auto &volume : named.empty() ? object()->GetComponentsInChildren<PostProcessVolume>() : named)
        if (volume && volume->isActiveAndEnabled()) applied.push_back(volume.Get());
    return applied;
}

bool PostProcessLayer::changesPicture() const {
    for (const PostProcessVolume *volume : Applied())
        if (Radial(volume->radialBlur) || Blurs(volume->dualKawaseBlur)) return true;
    return false;
}

void PostProcessLayer::OnRenderImage(eng::RenderTexture &source, eng::RenderTexture &destination) {
    const std::vector<const PostProcessVolume *> applied = Applied();
    auto current = eng::RenderTexture::GetTemporary(source.width(), source.height());
    auto spare = eng::RenderTexture::GetTemporary(source.width(), source.height());
    // From here on current holds the newest picture and spare is free to write to; the source is
    // only read.
    eng::Graphics::Blit(source, current.get(), nullptr, -1);
    for (const PostProcessVolume *volume : applied) {
        const RadialBlurSetting &radial = volume->radialBlur;
        if (Radial(radial) && Ensure(radial_, "Hidden/RadialBlur")) {
            radial_->SetVector("_Center", {0.5f, 0.5f, 0, 0});
            radial_->SetFloat("_Strength", std::fabs(radial.blurRadius));
            eng::Graphics::Blit(*current, spare.get(), radial_.get(), -1);
            // A pass cannot read and write the same texture, so the result lands in spare and the
            // two trade roles.
            std::swap(current, spare);
        }
        const DualKawaseBlurSetting &blur = volume->dualKawaseBlur;
        if (Blurs(blur) && Ensure(blur_, "Hidden/Blur")) {
            // Factors below 1 count as 1, so the picture is never enlarged. 1920 x 1080 with a
            // factor of 4 is blurred at 480 x 270.
            float scale = std::max(1.0f, blur.rtDownScaling);
            int w = std::max(1, int(float(source.width()) / scale));
            int h = std::max(1, int(float(source.height()) / scale));
            auto a = eng::RenderTexture::GetTemporary(w, h);
            auto b = eng::RenderTexture::GetTemporary(w, h);
            blur_->SetFloat("_BlurSize", blur.blurRadius);
            eng::Graphics::Blit(*current, a.get(), nullptr, -1);
            // At least one round runs. Each ends with its result in a, which is why a is copied
            // back whatever the number of rounds.
            for (int i = 0; i < std::max(1, blur.iteration); ++i) {
                eng::Graphics::Blit(*a, b.get(), blur_.get(), kHorizontal);
                eng::Graphics::Blit(*b, a.get(), blur_.get(), kVertical);
            }
            eng::Graphics::Blit(*a, current.get(), nullptr, -1);
            eng::RenderTexture::ReleaseTemporary(a);
            eng::RenderTexture::ReleaseTemporary(b);
        }
    }
    // Also runs when no volume applies, so the destination still receives the unchanged picture.
    eng::Graphics::Blit(*current, &destination, nullptr, -1);
    eng::RenderTexture::ReleaseTemporary(current);
    eng::RenderTexture::ReleaseTemporary(spare);
}
