#pragma once
/// A map's camera settings, on its "MapEditorTools" object: the zone camera's depth of
/// field and offsets and the battle camera's background blur, applied when the map or a
/// backdrop scene becomes visible (and once when the component starts).

#include <cstdint>

#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"
#include "engine/scene/behaviour.h"

class REFLECTED MapCameraConfig : public eng::Behaviour {
public:
    bool bokehConfigEnabled = false;
    float bokehAperture = 0.15f;
    /// Millimetres; divided by 1000 when applied.
    float bokehFocalLength = 35;
    bool bgBlurConfigEnabled = false;
    float bgBlurRadius = 0;
    /// Applied only when above 0.
    std::int32_t Iteration = -1;
    /// Applied only when above 0.
    float RTDownScaling = -1;
    bool cameraOffsetConfigEnabled = false;
    eng::Vec3 cameraPosOffset;
    eng::Vec3 cameraRatateOffset;

    void RefreshCameraConfig();

protected:
    void Start() override { RefreshCameraConfig(); }
};
