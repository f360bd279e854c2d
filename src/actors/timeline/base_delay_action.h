#pragma once
/// One callback scheduled on a character's delayed actions, run once after its delay.

#include <functional>

#include "engine/core/handle.h"

class BaseActor;

namespace Engine {

class BaseDelayAction {
public:
    using DelayActionCallback = std::function<void()>;

    DelayActionCallback callback;
    eng::Handle<BaseActor> Caster;  ///< Declared; not set.
    float delay = 0;                ///< Seconds after scheduling.
    float startTime = 0;            ///< Seconds on the owner's timeline.
    bool isStart = false;           ///< It has run.

    void Start() {
        isStart = true;
        if (callback) callback();
    }
    void Clear() {}
};

}  // namespace Engine
