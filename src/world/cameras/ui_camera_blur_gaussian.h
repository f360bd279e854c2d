#pragma once
/// The blur capture on the UI camera: when a panel asks for a blurred backdrop, the next
/// frame the camera renders is reduced to a quarter of its size, blurred and handed to
/// every waiting receiver, while the screen itself shows the sharp frame.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/reflect_marks.h"
#include "engine/render/camera.h"
#include "engine/render/shader.h"
#include "world/cameras/camera_blur.h"

namespace eng {
class Material;
class RenderTexture;
}  // namespace eng

class REFLECTED UICameraBlurGaussian : public eng::ImageEffect {
public:
    using Receiver = std::function<void(std::shared_ptr<eng::RenderTexture>)>;
    static constexpr int InitSizeX = 1920;
    static constexpr int InitSizeY = 1080;
    static constexpr const char *_offsets_ID = "_offsets";
    std::shared_ptr<eng::Shader> CameraBlurShader;
    HIDDEN std::shared_ptr<eng::Material> CameraBlurMat;
    float samplerScale = 1;
    int downScale = 1;
    int blurIteration = 1;
    BlurKernelSize blurKernelSize = BlurKernelSize::Gaussian3x3;
    HIDDEN std::shared_ptr<eng::RenderTexture> RT01;
    HIDDEN std::shared_ptr<eng::RenderTexture> rtUIBlur;
    bool isUIBlur = false;
    HIDDEN std::vector<Receiver> blur_callback;

    /// Queues the receiver for the next rendered frame and switches the capture on.
    HIDDEN void EnableBlurRender(Receiver callback);
    /// Drops every waiting receiver and switches the capture off.
    void CloseBlurRender();
    /// Switches the capture off and keeps the receivers.
    void DisabledBlurRender();

    HIDDEN void OnRenderImage(eng::RenderTexture &source, eng::RenderTexture &destination) override;
    /// Only a frame that captures for the receivers passes through the effect.
    HIDDEN bool changesPicture() const override { return isUIBlur; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void GiveBackWorkingTexture();
    /// Counts closes, so that a receiver that closes the capture stops the hand-out.
    int closes_ = 0;
};
