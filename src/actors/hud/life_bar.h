#pragma once
/// The life bar over a battle character.

#include <cstdint>

#include "engine/core/handle.h"
#include "engine/math/vector.h"
#include "engine/scene/behaviour.h"

class Actor;

class LifeBar : public eng::Behaviour {
public:
    eng::Vec3 worldPosition;

    void Init(eng::Handle<Actor> actor, float offsetX, float offsetY) {
        (void)actor, (void)offsetX, (void)offsetY;
    }
    void BindPosition(eng::Vec3 position) { worldPosition = position; }
    void UpdateHp(std::int64_t hp, std::int64_t maxHp) { (void)hp, (void)maxHp; }
    void SetTitleActive(bool active) { (void)active; }
};
