#pragma once
/// Switches every particle system, animator and UV scroller below an effect between
/// scaled and unscaled time, so that effects in menus keep moving while the game time is
/// slowed or stopped. It collects those parts once, and puts them back on scaled time
/// when it is disabled.

#include <optional>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

namespace eng {
class Animator;
class ParticleSystem;
}  // namespace eng
class ScrollUV;

class REFLECTED EffectUnscaleTimeUtil : public eng::Behaviour {
public:
    HIDDEN std::optional<std::vector<eng::Handle<eng::ParticleSystem>>> allParticles;
    HIDDEN std::optional<std::vector<eng::Handle<eng::Animator>>> allAnimator;
    HIDDEN std::optional<std::vector<eng::Handle<ScrollUV>>> allScrollUV;

    void SetUnscaleTime(bool use);

protected:
    void Awake() override { Collect(); }
    void OnDisable() override { SetUnscaleTime(false); }

private:
    void Collect();
};
