#pragma once
/// The post-processing stack of the camera rigs: volumes that carry blur settings, and a
/// layer on the camera that applies the settings of its enabled volumes to the picture.
/// A volume sits on the camera's object or one of its children; the layer runs as the
/// camera's screen effect, so switching the layer off turns every volume off with it.

#include <memory>
#include <vector>

#include "engine/core/reflect_marks.h"
#include "engine/render/camera.h"
#include "engine/scene/behaviour.h"

namespace eng {
class Material;
class RenderTexture;
}  // namespace eng

/// Speed lines toward the picture's centre; the radius is the signed share of the way to
/// the centre that is sampled (its size is what counts).
struct REFLECTED RadialBlurSetting {
    bool active = false;
    float blurRadius = 0;
};

/// A background blur: the picture is reduced, blurred in `iteration` rounds with a tap
/// spacing of `blurRadius` texels, and brought back.
struct REFLECTED DualKawaseBlurSetting {
    bool active = false;
    float blurRadius = 0;
    int iteration = 1;
    /// The picture is reduced by this factor first (1 keeps it whole).
    float rtDownScaling = 1;
};

/// One volume: its profile's settings, used while the volume is enabled.
class REFLECTED PostProcessVolume : public eng::Behaviour {
public:
    RadialBlurSetting radialBlur;
    DualKawaseBlurSetting dualKawaseBlur;
};

/// Applies enabled volumes to its camera's picture: those it names, in their order, or,
/// when it names none, those under the camera's object in component order. Naming them
/// lets two cameras of one rig each take their own (the map background's blur on the
/// background camera, the speed blur on the camera above it).
class REFLECTED PostProcessLayer : public eng::ImageEffect {
public:
    std::vector<eng::Handle<PostProcessVolume>> volumes;

    HIDDEN void OnRenderImage(eng::RenderTexture &source, eng::RenderTexture &destination) override;
    /// True while an applied volume has a blur that moves pixels.
    HIDDEN bool changesPicture() const override;

private:
    /// The enabled volumes it applies, in order.
    std::vector<const PostProcessVolume *> Applied() const;
    std::shared_ptr<eng::Material> radial_;
    std::shared_ptr<eng::Material> blur_;
};
