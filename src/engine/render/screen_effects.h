#pragma once
/// The engine's own screen effect, depth of field. It is an ImageEffect: enabled, it
/// changes its camera's picture; disabled, it costs nothing.

#include <memory>

#include "engine/core/handle.h"
#include "engine/math/vector.h"
#include "engine/render/camera.h"

namespace eng {

class Material;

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

}  // namespace eng
