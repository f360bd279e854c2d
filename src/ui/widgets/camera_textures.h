#pragma once
/// Cameras into textures: a one-off capture of what some cameras render in a rectangle,
/// and a preview camera that draws into a texture shown by a raw image while enabled.

#include <memory>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/image.h"

class REFLECTED CaptureCameraTools {
public:
    /// A new texture of what the cameras render, in list order, in the rectangle; the
    /// caller owns it. Empty without a drawing context.
    static std::shared_ptr<eng::Texture2D> CaptureCamera(const std::vector<eng::Handle<eng::Camera>> &cameras,
                                                         eng::Rect rect);
};

class REFLECTED ThrowingTool : public eng::Behaviour {
public:
    static constexpr int kWidth = 1400;
    static constexpr int kHeight = 1000;

    eng::Handle<eng::Camera> previewCamera;
    eng::Handle<eng::RawImage> targetImage;

    HIDDEN std::shared_ptr<eng::RenderTexture> texture() const { return texture_; }

protected:
    void OnEnable() override;
    void OnDisable() override { Release(); }
    void OnDestroy() override { Release(); }

private:
    void Release();
    std::shared_ptr<eng::RenderTexture> texture_;
};
