/*
 * Blends the shadow direction and colour shared by the actors in mActorList. SetAllActorShadow
 * only records both ends of a blend; UpdateActorShadowTransition computes the mix for the caller's
 * factor and pushes it to the actors.
 */
#include "actors/actor_shadow_ctrl.h"

#include <algorithm>

#include "actors/actor.h"
#include "actors/character_manager.h"
#include "actors/shading/actor_shader_manager.h"

void ActorShadowCtrl::Awake() {
    curLightDir = lightDir;
    curShadowColor = shadowColor;
}

void ActorShadowCtrl::SetAllActorShadow(eng::Vec3 _lightDir, eng::Color _shadowColor) {
    // Starting from the current mix keeps a blend that interrupts another from jumping.
    srcLightDir = curLightDir;
    srcShadowColor = curShadowColor;
    destLightDir = _lightDir;
    destShadowColor = _shadowColor;
    IsEditActorShadow = false;
}

void ActorShadowCtrl::UpdateActorShadowTransition(float factor) {
    // At a factor of 0.25 a red going from 0 to 1 becomes 0.25; factors outside 0 to 1 hold at the
    // ends.
    float t = std::clamp(factor, 0.0f, 1.0f);
    curLightDir = srcLightDir + (destLightDir - srcLightDir) * t;
    curShadowColor = {srcShadowColor.r + (destShadowColor.r - srcShadowColor.r) * t,
                      srcShadowColor.g + (destShadowColor.g - srcShadowColor.g) * t,
                      srcShadowColor.b + (destShadowColor.b - srcShadowColor.b) * t,
                      srcShadowColor.a + (destShadowColor.a - srcShadowColor.a) * t};
    auto characters = CharacterManager::Inst();
    if (!characters) return;
    // A copy: a shadow write never changes the list, but the handles are checked anyway.
    auto list = characters->mActorList;
    for (const auto &[id, actor] : list) {
        (void)id;
        if (actor && actor->sm) actor->sm->UpdateActorShadow(curLightDir, curShadowColor);
    }
}

void ActorShadowCtrl::SetDefaultShadow() {
    SetAllActorShadow(lightDir, shadowColor);
    UpdateActorShadowTransition(1);
}
