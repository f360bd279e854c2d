#pragma once
/// The bloom of the main scene camera: after the camera draws, the bright parts of its
/// picture are taken at a quarter of its size, blurred by halving and doubling the size
/// again, and added back onto the picture. The cameras' bloom switch turns it on and off.

#include <memory>

#include "engine/core/reflect_marks.h"
#include "engine/render/camera.h"

namespace eng {
class Material;
}

class REFLECTED FastMobileBloom : public eng::ImageEffect {
public:
    float threshhold = 0.25f;                          ///< Brightness threshold.
    float intensity = 1;                               ///< Strength of the added bloom.
    float blurSize = 1;                                ///< Blur spread.
    int blurIterations = 2;                            ///< Halving steps plus one.
    std::shared_ptr<eng::Material> fastBloomMaterial;  ///< Threshold, down, up and composite passes.

    HIDDEN void OnRenderImage(eng::RenderTexture &source, eng::RenderTexture &destination) override;
};
