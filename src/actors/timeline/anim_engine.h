#pragma once
/// The per-character animation timeline: queued animations started after their delays.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/handle.h"

class BaseActor;

namespace Engine {

class BaseAnim;

/// What ends a character's timeline entries: everything, or all but death's.
enum class BreakType : std::int32_t { All = 0, Dead = 1 };

class AnimEngine {
public:
    eng::Handle<BaseActor> mCaster;
    std::vector<std::shared_ptr<BaseAnim>> mAddList;

    void SetCaster(eng::Handle<BaseActor> caster) { mCaster = caster; }
    void Init() {}
    void AddAnim(std::shared_ptr<BaseAnim> anim) { mAddList.push_back(std::move(anim)); }
    void Process(float delta) { (void)delta; }
    void StopAll() { mAddList.clear(); }
};

}  // namespace Engine
