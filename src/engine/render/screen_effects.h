#pragma once
/// The screen effects the game switches on and off on its cameras: a Gaussian blur (the
/// blurred background behind panels) and a radial blur (speed lines towards a centre).
/// Each is an ImageEffect: enabled, it changes its camera's picture; disabled, it costs
/// nothing.

#include <memory>

#include "engine/core/handle.h"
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

/// Depth of field: pixels away from the focus distance blur in step with their distance
/// from it. The focus is focusTarget's distance from the camera when set, else
/// focusDistance. A longer focal length (mm) or a smaller f-number blurs more: a 50 mm
/// lens at f/1 is fully blurred one world unit off focus.
class REFLECTED DepthOfFieldEffect : public ImageEffect {
public:
    float focusDistance = 10;
    Handle<Transform> focusTarget;
    float aperture = 5.6f;   ///< f-number.
    float focalLength = 50;  ///< Millimetres.
    float blurSize = 2;

    /// The focus distance in use.
    float currentFocus() const;
    HIDDEN void OnRenderImage(RenderTexture &source, RenderTexture &destination) override;

private:
    std::shared_ptr<Material> blur_;
    std::shared_ptr<Material> composite_;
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
