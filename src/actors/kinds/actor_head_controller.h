#pragma once
/// The flat head pieces of a player or hero body in their three views.

#include <optional>
#include <string>
#include <vector>

#include "actors/actor.h"
#include "engine/core/handle.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/object.h"

class ActorHeadController : public eng::Behaviour {
public:
    eng::Handle<Actor> actor;

    void SetActor(eng::Handle<Actor> owner) { actor = owner; }
    void SetActorHeadAnim(const std::optional<std::vector<std::string>> &paths) { (void)paths; }
    void ResetHeadObjs() {}
    void SetHeadObjs(const std::vector<std::string> &back, const std::vector<std::string> &side,
                     const std::vector<std::string> &front) {
        (void)back, (void)side, (void)front;
    }
    void SetHeadActiveByType(Actor::MoveType type) { (void)type; }
    void SetHeadAngle(float angle) { (void)angle; }
    void SetHeadAngle(Actor::MoveType type) { (void)type; }
    void ReseHeadOffset() {}
    void RefreshHeadRenderParam() {}
    eng::Handle<eng::Object> CreateHeadShadowObj() { return {}; }
    void SetAnimatorNotCulling() {}
    void OnPlayAnim(const std::string &anim) { (void)anim; }
    void DestroyHeadObj() {}
};
