#pragma once
/// A character's effect timeline: starts its effects at their time, keeps them for their
/// life on the scaled or unscaled clock, and ends them when the character dies or a caller
/// removes them.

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
    /// Added effects waiting for their start.
    std::vector<std::shared_ptr<BaseEffect>> mAddList;
    std::vector<std::shared_ptr<BaseEffect>> mProcessList;
    bool mWork = false;
    float mTimeline = 0;         ///< Seconds of the character's delta.
    float mUnscaleTimeline = 0;  ///< Seconds of the unscaled frame delta over the same steps.
    float effectScale = 1;

    void SetCaster(eng::Handle<BaseActor> caster);
    void Init() {}
    void Clear() {}
    void AddEff(std::shared_ptr<BaseEffect> eff, bool isUseUnscaleTime);
    void Process(float delta);
    void PlayEffectIm(std::shared_ptr<BaseEffect> eff);
    void Remove(const std::string &name);
    void Remove(std::int32_t id);
    void End(BreakType type);
    void SetEffectScale(float scale) { effectScale = scale; }
    void SetProcessingEffectsUnscaleTime(bool flag);
    void SetProcessingEffectsOpacity(float duration, float opacity);
    void LogEff();

private:
    float ClockOf(const BaseEffect &eff) const;
    template <class Match>
    void RemoveFirst(Match match);
    std::vector<std::shared_ptr<BaseEffect>> rm;
};

}  // namespace Engine
