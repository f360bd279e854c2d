/*
 * OnEnterZone measures the children through SetBound, and Render turns the box into a circle on
 * the ground. Update then compares the current actor's ground distance with that circle, widened
 * by a separate margin for particles and for animations. Height plays no part in the check.
 */
#include "world/effects/scene_effect_controller.h"

#include <algorithm>
#include <cmath>

#include "actors/pc_actor.h"
#include "actors/player.h"
#include "engine/animation/animation.h"
#include "engine/animation/animator.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"

namespace {
constexpr float kFar = 10000;
}

bool SceneEffectController::SetBound() {
    // The box starts inside out, so the first point added replaces both ends: x = 3 gives
    // min(10000, 3) = 3 and max(-10000, 3) = 3. This holds for coordinates within 10000 of the
    // origin.
    max = {-kFar, -kFar, -kFar};
    min = {kFar, kFar, kFar};
    anis = object()->GetComponentsInChildren<eng::Animation>(false);
    bool any = false;
    auto add = [this](eng::Vec3 lo, eng::Vec3 hi) {
        min = {std::min(min.x, lo.x), std::min(min.y, lo.y), std::min(min.z, lo.z)};
        max = {std::max(max.x, hi.x), std::max(max.y, hi.y), std::max(max.z, hi.z)};
    };
    for (const auto &renderer : object()->GetComponentsInChildren<eng::Renderer>(false)) {
        if (!renderer->enabled()) continue;
        any = true;
        if (auto system = renderer->GetComponent<eng::ParticleSystem>()) {
            // A particle system adds only its position, not its spread.
            particles.push_back(system);
            eng::Vec3 at = renderer->transform()->position();
            add(at, at);
        } else {
            eng::Bounds b = renderer->bounds();
            add(b.min(), b.max());
        }
    }
    return any;
}

void SceneEffectController::Render() {
    mapstart = {min.x, max.z};
    mapend = {max.x, min.z};
    // A box from (0, 0) to (30, 40) in x and z has a diagonal of 50, so r is 25 and the centre is
    // (15, 20). The y of centerPos holds a world z.
    r = 0.5f * std::sqrt((max.z - min.z) * (max.z - min.z) + (min.x - max.x) * (min.x - max.x));
    centerPos = {(min.x + max.x) / 2, (max.z + min.z) / 2};
}

void SceneEffectController::OnEnterZone() {
    if (SetBound()) Render();
}

void SceneEffectController::Update() {
    // 0 switches the check off; -1 runs it every frame.
    if (updateRate == 0) return;
    if (updateRate != -1 && eng::Time::frameCount() % updateRate != 0) return;
    // The radius is still 0 when no renderer was found; the group is then left as it is.
    if (r == 0) return;
    auto actor = PLAYER::CurrentActor();
    if (!actor) return;
    eng::Vec3 at = actor->transform()->position();
    float dx = at.x - centerPos.x, dz = at.z - centerPos.y;
    float d = std::sqrt(dx * dx + dz * dz);
    // With r = 25 and the default offset of 20, particles are on up to 45 units from the centre.
    // The same limit serves for switching on and off.
    if (isParticle) SwitchParticles(d <= r + float(offset));
    if (isAni) SwitchAnimations(d <= r + float(aniOffSet));
}

void SceneEffectController::SwitchParticles(bool on) {
    // Only the first member is read: a group already in the wanted state is left alone.
    if (particles.empty() || !particles.front() || particles.front()->object()->activeSelf() == on) return;
    for (const auto &system : particles)
        if (system) system->object()->SetActive(on);
}

void SceneEffectController::SwitchAnimations(bool on) {
    if (anis.empty() || !anis.front()) return;
    // The first entry stands for the whole group: its animator's state counts if it has one,
    // otherwise its own. Only components are switched here, whereas SwitchParticles switches whole
    // objects.
    auto first = anis.front()->GetComponent<eng::Animator>();
    bool current = first ? first->enabled() : anis.front()->enabled();
    if (current == on) return;
    for (const auto &player : anis) {
        if (!player) continue;
        // Both the animator and the player follow the switch, so animations resume when
        // the player comes back.
        if (auto animator = player->GetComponent<eng::Animator>()) animator->enabled(on);
        player->enabled(on);
    }
}
