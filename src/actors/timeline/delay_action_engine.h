#pragma once
/// The per-character timeline of delayed actions.

#include <memory>
#include <vector>

#include "engine/core/handle.h"

class BaseActor;

namespace Engine {

class BaseDelayAction;

class DelayActionEngine {
public:
    eng::Handle<BaseActor> mCaster;
    std::vector<std::shared_ptr<BaseDelayAction>> mAddList;

    void SetCaster(eng::Handle<BaseActor> caster) { mCaster = caster; }
    void Init() {}
    void AddAction(std::shared_ptr<BaseDelayAction> action) { mAddList.push_back(std::move(action)); }
    void Process(float delta) { (void)delta; }
};

}  // namespace Engine
