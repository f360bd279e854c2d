#pragma once
/// A map's scene colour, effect opacity and skill ground light, on its "MapEditorTools"
/// object.

#include "engine/core/reflect_marks.h"
#include "engine/math/color.h"
#include "engine/scene/behaviour.h"

class REFLECTED MapColorController : public eng::Behaviour {
public:
    /// Fades the scene colour and the effect opacity to the values in changeTime seconds.
    void SetSceneToDark(eng::Color color, float opacity, float changeTime);
    /// White and full opacity at once, no change running.
    void SetDefaultSenceColor();
    /// The ground light materials on or off.
    void SetMapGroundVisible(bool isVisible);
    /// The ground light back to its neutral values.
    void SetMapGroundDefault();
    /// The scene colour shown now (mid-fade too); the overlay fades from its brightness.
    eng::Color GetCurSceneColor() const;
};
