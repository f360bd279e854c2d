#pragma once
/// The base of a floating battle number: it takes the character's hit-dummy position when
/// it is initialised, draws its screen offset by kind, plays its appear clip, pins itself to
/// that point on the screen after all updates and hands itself back to its pool when the
/// clip has played.

#include <cstdint>
#include <memory>
#include <string>

#include "actors/hud/damage_effect_type.h"
#include "actors/hud/screen_pin.h"
#include "core/random/rand.h"
#include "engine/animation/animation.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"
#include "engine/scene/behaviour.h"

class Actor;
namespace Common::GameObjectPool {
class RecycleObjectComponent;
}

class REFLECTED DamageTipsBase : public eng::Behaviour {
public:
    HIDDEN eng::Handle<Actor> target;
    HIDDEN eng::Handle<Common::GameObjectPool::RecycleObjectComponent> poolObj;
    eng::Vec3 worldPosition;
    HIDDEN hud::ProjectionCache projection;
    eng::Vec3 tempPos;
    eng::Vec2 newPos;
    float rectOffsetY = 0, rectOffsetX = 0;
    HIDDEN CommonUtility::RandomGenerator ran;
    eng::Handle<eng::Animation> clipPlayer;

    DamageTipsBase();
    HIDDEN void Init(eng::Handle<Actor> actor, Engine::DamageEffectType damageEffectType,
                     eng::Handle<Common::GameObjectPool::RecycleObjectComponent> obj,
                     Engine::DamageAnimType animType);
    void Recycle();
    HIDDEN virtual void OnRandomOffset(Engine::DamageEffectType damageEffectType);
    virtual void SetValue(std::int64_t value) { (void)value; }
    virtual void SetValue(const std::string &value) { (void)value; }

protected:
    void LateUpdate() override;
};
