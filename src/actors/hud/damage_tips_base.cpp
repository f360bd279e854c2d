/*
 * Places a pooled battle number and sets how long it lives. Init fixes the world point once, draws
 * the screen offset, starts the clip and hands the pool component its delay; LateUpdate then
 * projects that stored point, so the number does not follow a character who walks on.
 */
#include "actors/hud/damage_tips_base.h"

#include <climits>

#include "actors/actor.h"
#include "actors/records/actor_info.h"
#include "core/pools/game_object_pool.h"
#include "engine/animation/animation.h"
#include "engine/animation/animation_clip.h"
#include "engine/render/camera.h"
#include "engine/scene/transform.h"

namespace {
constexpr float kNoClipSeconds = 0.3f;
constexpr float kAfterClipSeconds = 0.1f;
constexpr float kMonsterRaise = 20;
}  // namespace

// Each instance seeds its own generator, so the numbers do not share one sequence of offsets.
DamageTipsBase::DamageTipsBase() : ran(CommonUtility::RAND::Range(0, INT_MAX - 1)) {}

void DamageTipsBase::Init(eng::Handle<Actor> actor, Engine::DamageEffectType damageEffectType,
                          eng::Handle<Common::GameObjectPool::RecycleObjectComponent> obj,
                          Engine::DamageAnimType animType) {
    target = actor;
    poolObj = obj;
    auto dummy = actor ? actor->GetDummyByName("Dummy_Hit") : eng::Handle<eng::Transform>();
    // Without a hit dummy the character's own position serves, and without a character the origin.
    worldPosition = dummy ? dummy->position() : (actor ? actor->transform()->position() : eng::Vec3{});
    projection.lastWorldPosition = {};
    // Needs target set already, since the offset depends on the character's type.
    OnRandomOffset(damageEffectType);
    if (clipPlayer) clipPlayer->Play(animType == Engine::DamageAnimType::Left ? "Left" : "Default");
    Recycle();
}

// Only sets the delay on the pool component; nothing is returned to the pool in this call.
void DamageTipsBase::Recycle() {
    if (!poolObj) return;
    float seconds = kNoClipSeconds;
    // A clip of 0.8 s gives a delay of 0.9 s, so the clip ends before the number goes; without a
    // clip the delay is 0.3 s.
    if (clipPlayer && clipPlayer->clip()) seconds = clipPlayer->clip()->length() + kAfterClipSeconds;
    poolObj->delay = seconds;
}

void DamageTipsBase::OnRandomOffset(Engine::DamageEffectType damageEffectType) {
    using T = Engine::DamageEffectType;
    // Kinds without a layout of their own start from no offset rather than from the
    // previous use's, which would drift with each reuse.
    float x = 0, y = 0;
    switch (damageEffectType) {
        case T::UPDATE_NATURE:
            y = float(ran.Next(80, 130));
            break;
        case T::BUFF:
            x = float(ran.Next(-40, 40));
            y = 70;
            break;
        case T::NORMAL_DAMAGE:
            x = float(ran.Next(-30, 30));
            y = float(ran.Next(40, 90));
            break;
        case T::CURE:
            x = float(ran.Next(-25, 25));
            y = 45;
            break;
        case T::CRI_DAMAGE:
            x = float(ran.Next(-30, 30));
            y = float(ran.Next(30, 75));
            break;
        case T::BLEED_DAMAGE:
        case T::POISON_DAMAGE:
        case T::BURN_DAMAGE:
            x = float(ran.Next(-30, 30));
            y = float(ran.Next(-10, 45));
            break;
        case T::IMMUNE_BUFF:
        case T::MISS:
        case T::IMMUNE_DAMAGE:
        case T::IMMUNE_DEAD:
            x = float(ran.Next(-30, 30));
            y = float(ran.Next(20, 60));
            break;
        default:
            break;
    }
    // The raise is added to whatever the kind chose, the default included: a BUFF on a monster
    // gets y 70 + 20 = 90.
    if (target && target->mInfo && target->mInfo->type == ActorType::Monster) y += kMonsterRaise;
    rectOffsetX = x;
    rectOffsetY = y;
}

void DamageTipsBase::LateUpdate() {
    // The target is tested only for presence here; the position comes from worldPosition.
    if (!target) return;
    hud::PinFloatingNumber(transform(), projection, worldPosition, {}, {rectOffsetX, rectOffsetY}, tempPos,
                           newPos);
}
