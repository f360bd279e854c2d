#pragma once
/// A map's camera settings, on its "MapEditorTools" object, applied to the zone camera.

#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

class REFLECTED MapCameraConfig : public eng::Behaviour {
public:
    void RefreshCameraConfig();
};
