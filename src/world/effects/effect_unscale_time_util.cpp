/*
 * Collect caches the three lists on first use, from Awake or from SetUnscaleTime, whichever runs
 * first; each switch then walks the cached handles and skips the empty ones.
 */
#include "world/effects/effect_unscale_time_util.h"

#include "engine/animation/animator.h"
#include "engine/render/particle_system.h"
#include "engine/scene/object.h"
#include "presentation/effects/scroll_uv.h"

void EffectUnscaleTimeUtil::Collect() {
    // A search that found nothing still fills its optional, so it is not repeated; parts added
    // below the effect later are not picked up.
    if (allParticles || allAnimator || allScrollUV) return;
    allParticles = object()->GetComponentsInChildren<eng::ParticleSystem>(true);
    allAnimator = object()->GetComponentsInChildren<eng::Animator>(true);
    allScrollUV = object()->GetComponentsInChildren<ScrollUV>(true);
}

void EffectUnscaleTimeUtil::SetUnscaleTime(bool use) {
    Collect();
    if (allParticles)
        for (auto &particles : *allParticles)
            if (particles) particles->useUnscaledTime = use;
    if (allAnimator)
        for (auto &animator : *allAnimator)
            if (animator)
                animator->updateMode =
                    use ? eng::AnimatorUpdateMode::UnscaledTime : eng::AnimatorUpdateMode::Normal;
    if (allScrollUV)
        for (auto &scroll : *allScrollUV)
            if (scroll) scroll->useUnscaleTime = use;
}
