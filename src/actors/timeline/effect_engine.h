#pragma once
/// The per-character effect timeline.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"

class BaseActor;

namespace Engine {

class BaseEffect;
enum class BreakType : std::int32_t;

class EffectEngine {
public:
    eng::Handle<BaseActor> mCaster;
    std::vector<std::shared_ptr<BaseEffect>> mAddList;

    void SetCaster(eng::Handle<BaseActor> caster) { mCaster = caster; }
    void Init() {}
    void AddEff(std::shared_ptr<BaseEffect> eff, bool isUseUnscaleTime) {
        (void)isUseUnscaleTime;
        mAddList.push_back(std::move(eff));
    }
    void Process(float delta) { (void)delta; }
    void Remove(const std::string &name) { (void)name; }
    void Remove(std::int32_t id) { (void)id; }
    void End(BreakType type) { (void)type; }
    void SetProcessingEffectsUnscaleTime(bool flag) { (void)flag; }
    void SetProcessingEffectsOpacity(float duration, float opacity) { (void)duration, (void)opacity; }
};

}  // namespace Engine
