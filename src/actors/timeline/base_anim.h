#pragma once
/// One animation on a character's timeline, with its start and end callbacks.

#include <cstdint>
#include <memory>
#include <string>

#include "actors/base_actor.h"
#include "actors/timeline/anim_info.h"

namespace Engine {

class BaseAnim {
public:
    BaseAnim(eng::Handle<BaseActor> caster, const std::string &modelName, const std::string &animName,
             bool force, float delay)
        : ForcePlay(force), Delay(delay), Caster(caster) {
        (void)modelName, (void)animName;
    }
    BaseAnim(eng::Handle<BaseActor> caster, std::int32_t id, bool force, float delay)
        : ForcePlay(force), Delay(delay), Caster(caster) {
        (void)id;
    }

    std::shared_ptr<AnimInfo> Info;
    bool ForcePlay = false;
    float Delay = 0;  ///< Seconds between queueing and start.
    eng::Handle<BaseActor> Caster;
    AnimStart OnAnimStart;
    AnimDone OnCasterAnimDone;
    AnimDone OnBreakDone;
};

}  // namespace Engine
