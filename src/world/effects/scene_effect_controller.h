#pragma once
/// A group of scene effects (particles and animations) that runs only while the local
/// player is near it. The group measures its children once, on its first frame, and
/// checks the player's distance on every few frames.

#include <vector>

#include "core/math/vec2.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"
#include "engine/scene/behaviour.h"

namespace eng {
class Animation;
class ParticleSystem;
}  // namespace eng

class REFLECTED SceneEffectController : public eng::Behaviour {
public:
    eng::Vec2 mapstart;  ///< Corner (min x, max z) of the ground rectangle.
    eng::Vec2 mapend;    ///< Corner (max x, min z).
    bool isParticle = false;
    int offset = 20;  ///< Extra distance, world units, for particles.
    bool isAni = false;
    int aniOffSet = 20;  ///< Extra distance for animations.
    /// The check runs on frames whose count is a multiple of this; -1 every frame, 0 never.
    int updateRate = 5;
    eng::Vec3 max;
    eng::Vec3 min;
    float r = 0;  ///< Half the diagonal of the ground rectangle.
    CommonUtility::Vec2 centerPos;
    HIDDEN std::vector<eng::Handle<eng::ParticleSystem>> particles;
    HIDDEN std::vector<eng::Handle<eng::Animation>> anis;

    /// Measures the children; false when there is no renderer.
    bool SetBound();
    /// Derives the rectangle, radius and centre from the bounds.
    void Render();
    void OnEnterZone();

protected:
    void Start() override { OnEnterZone(); }
    void Update() override;

private:
    void SwitchParticles(bool on);
    void SwitchAnimations(bool on);
};
