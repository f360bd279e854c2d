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
    bool IsEditActorShadow = true;
    eng::Vec3 curLightDir;
    eng::Color curShadowColor{0, 0, 0, 1};
    eng::Vec3 srcLightDir;
    eng::Color srcShadowColor{0, 0, 0, 1};
    eng::Vec3 destLightDir;
    eng::Color destShadowColor{0, 0, 0, 1};

    /// Prepares a blend from the current values to the given ones; applies nothing yet.
    void SetAllActorShadow(eng::Vec3 _lightDir, eng::Color _shadowColor);
    /// Applies the blend at factor (clamped to 0..1) to every player, hero and monster.
    void UpdateActorShadowTransition(float factor);
    /// Back to the scene's values at once.
    void SetDefaultShadow();

protected:
    void Awake() override;
};
