#include "world/cameras/ui_camera_blur_gaussian.h"

#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

void UICameraBlurGaussian::EnableBlurRender(Receiver callback) {
    isUIBlur = true;
    if (callback) blur_callback.push_back(std::move(callback));
    enabled(true);
}

void UICameraBlurGaussian::CloseBlurRender() {
    blur_callback.clear();
    ++closes_;
    isUIBlur = false;
    enabled(false);
}

void UICameraBlurGaussian::DisabledBlurRender() {
    isUIBlur = false;
    enabled(false);
}

void UICameraBlurGaussian::OnEnable() {
    if (!CameraBlurShader) return;
    if (!RT01)
        RT01 = eng::RenderTexture::GetTemporary(BlurWorkingSize(InitSizeX, downScale),
                                                BlurWorkingSize(InitSizeY, downScale));
    CameraBlurMat = std::make_shared<eng::Material>(CameraBlurShader);
}

void UICameraBlurGaussian::OnDisable() {
    CameraBlurMat.reset();
    // Disabled before any capture: the working texture goes back with the material.
    GiveBackWorkingTexture();
}

void UICameraBlurGaussian::GiveBackWorkingTexture() {
    if (RT01) eng::RenderTexture::ReleaseTemporary(RT01);
    RT01.reset();
}

void UICameraBlurGaussian::OnRenderImage(eng::RenderTexture &source, eng::RenderTexture &destination) {
    if (!isUIBlur) {
        eng::Graphics::Blit(source, &destination, nullptr, -1);
        return;
    }
    int w = std::max(1, source.width() / 4), h = std::max(1, source.height() / 4);
    // The receivers own what they are handed, so the result is not a pooled texture.
    rtUIBlur = std::make_shared<eng::RenderTexture>(w, h, 0);
    eng::Graphics::Blit(source, rtUIBlur.get(), nullptr, -1);
    if (CameraBlurMat && !RT01)
        RT01 = eng::RenderTexture::GetTemporary(BlurWorkingSize(InitSizeX, downScale),
                                                BlurWorkingSize(InitSizeY, downScale));
    // Without the shader the receivers get the reduced picture unblurred.
    if (CameraBlurMat && RT01)
        GaussianRounds(*CameraBlurMat, *rtUIBlur, *RT01, blurIteration, samplerScale, int(blurKernelSize));
    eng::Graphics::Blit(source, &destination, nullptr, -1);

    // The receivers waiting now share this capture; one that asks again waits for the
    // next frame, and one that closes the capture ends the hand-out.
    std::vector<Receiver> waiting;
    waiting.swap(blur_callback);
    int closes = closes_;
    for (std::size_t i = 0; i < waiting.size() && closes == closes_; ++i) {
        std::shared_ptr<eng::RenderTexture> handed = rtUIBlur;
        if (i > 0) {
            handed = std::make_shared<eng::RenderTexture>(w, h, 0);
            eng::Graphics::Blit(*rtUIBlur, handed.get(), nullptr, -1);
        }
        waiting[i](handed);
    }
    if (blur_callback.empty() && closes == closes_) {
        isUIBlur = false;
        enabled(false);
    }
    GiveBackWorkingTexture();
}
