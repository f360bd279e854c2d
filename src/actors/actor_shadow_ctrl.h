#pragma once
/// The shadow light of a map scene: the direction and colour of the characters' planar
/// shadows, set in the scene on its "MapEditorTools" object, and the blends of every
/// character's shadow from the current values to new ones and back.

#include "engine/core/reflect_marks.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/scene/behaviour.h"

class REFLECTED ActorShadowCtrl : public eng::Behaviour {
public:
    eng::Vec3 lightDir{-1.9f, -5.9f, -51.5f};
    eng::Color shadowColor{0, 0, 0, 1};

    /// Every character's shadow blends from its current direction and colour to these.
    void SetAllActorShadow(eng::Vec3 lightDir, eng::Color shadowColor);
    /// Blends every character's shadow by factor (clamped to 0..1).
    void UpdateActorShadowTransition(float factor);
    /// The default shadow as the target, blended to at once.
    void SetDefaultShadow();
};
