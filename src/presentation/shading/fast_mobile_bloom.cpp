/*
 * Adds bloom to a rendered image: a threshold pass into a quarter-size target, a chain of
 * shrinking and then growing blur passes, and a composite with the source. One temporary target is
 * current at a time, and each step releases it after drawing from it.
 */
#include "presentation/shading/fast_mobile_bloom.h"

#include <string>

#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace {

enum Pass { kThreshold = 0, kDown = 1, kUp = 2, kComposite = 3 };

const std::string &Spread() {
    static const std::string name = "_Spread";
    return name;
}

}  // namespace

void FastMobileBloom::OnRenderImage(eng::RenderTexture &source, eng::RenderTexture &destination) {
    static const std::string thresholdParams = "_ThresholdParams", bloomIntensity = "_BloomIntensity",
                             bloomTex = "_BloomTex";
    // Without a material the image is still copied, so the destination is filled.
    if (!fastBloomMaterial) {
        eng::Graphics::Blit(source, &destination, nullptr, -1);
        return;
    }
    auto &material = *fastBloomMaterial;
    int width = source.width() / 4, height = source.height() / 4;
    auto current = eng::RenderTexture::GetTemporary(width, height, 0);
    material.SetFloat(Spread(), blurSize);
    material.SetVector(thresholdParams, {1, -threshhold, 0, 0});
    eng::Graphics::Blit(source, current.get(), &material, kThreshold);
    // Runs blurIterations - 1 times, as does the loop back up; at 1 or less both are skipped. With
    // 3 iterations, a 1920x1080 source goes 480x270, 240x135, 120x67, then 240x134 and 480x268,
    // since halving drops the remainder.
    for (int i = 1; i < blurIterations; ++i) {
        width /= 2;
        height /= 2;
        auto next = eng::RenderTexture::GetTemporary(width, height, 0);
        material.SetFloat(Spread(), blurSize);
        eng::Graphics::Blit(*current, next.get(), &material, kDown);
        eng::RenderTexture::ReleaseTemporary(current);
        current = next;
    }
    for (int i = 1; i < blurIterations; ++i) {
        width *= 2;
        height *= 2;
        auto next = eng::RenderTexture::GetTemporary(width, height, 0);
        material.SetFloat(Spread(), blurSize);
        eng::Graphics::Blit(*current, next.get(), &material, kUp);
        eng::RenderTexture::ReleaseTemporary(current);
        current = next;
    }
    material.SetFloat(bloomIntensity, intensity);
    material.SetTexture(bloomTex, current);
    eng::Graphics::Blit(source, &destination, &material, kComposite);
    // The material must not keep the pooled target alive.
    material.SetTexture(bloomTex, nullptr);
    eng::RenderTexture::ReleaseTemporary(current);
}
