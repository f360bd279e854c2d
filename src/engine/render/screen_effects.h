#pragma once
/// The screen effects the game switches on and off on its cameras: a Gaussian blur (the
/// blurred background behind panels) and a radial blur (speed lines towards a centre).
/// Each is an ImageEffect: enabled, it changes its camera's picture; disabled, it costs
/// nothing.

#include <memory>

#include "engine/math/vector.h"
#include "engine/render/camera.h"

namespace eng {

class Material;

class REFLECTED BlurEffect : public ImageEffect {
public:
    /// Horizontal-then-vertical passes; each widens the blur.
    int iterations = 2;
    /// Tap spacing in texels of the reduced picture.
    float blurSize = 1.5f;
    /// The picture is reduced by 2^downsample before blurring (0 keeps it whole).
    int downsample = 1;

    HIDDEN void OnRenderImage(RenderTexture &source, RenderTexture &destination) override;

private:
    std::shared_ptr<Material> material_;
};

class REFLECTED RadialBlurEffect : public ImageEffect {
public:
    Vec2 center{0.5f, 0.5f};  ///< Viewport coordinates.
    float strength = 0.1f;    ///< Fraction of the way to the centre sampled.

    HIDDEN void OnRenderImage(RenderTexture &source, RenderTexture &destination) override;

private:
    std::shared_ptr<Material> material_;
};

}  // namespace eng
