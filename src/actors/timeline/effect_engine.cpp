/*
 * Runs effects through two lists: `mAddList` for those waiting for their start and `mProcessList`
 * for those running. `AddEff` stamps start and end times on the chosen clock, and `Process`
 * advances both clocks, starts what is due and destroys what has outlived its time or lost its
 * object. `SetCaster` has to come first, because `Process` and `PlayEffectIm` do nothing until it
 * sets `mWork`. The removing methods take an effect out of its list before they stop it.
 */
#include "actors/timeline/effect_engine.h"

#include "actors/base_actor.h"
#include "actors/timeline/anim_engine.h"
#include "actors/timeline/base_effect.h"
#include "actors/timeline/effect_info.h"
#include "core/pools/game_object_pool.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"

namespace Engine {

void EffectEngine::SetCaster(eng::Handle<BaseActor> caster) {
    mCaster = caster;
    mTimeline = 0;
    mUnscaleTimeline = 0;
    mWork = true;
}

void EffectEngine::AddEff(std::shared_ptr<BaseEffect> eff, bool isUseUnscaleTime) {
    if (!eff || !eff->mInfo) return;
    float clock = isUseUnscaleTime ? mUnscaleTimeline : mTimeline;
    float delay = eff->mInfo->Delay + eff->DynamicDelay;
    // With the clock at 10, `Delay` 0.5, `DynamicDelay` 0.2 and `Life` 2, the effect starts after
    // 10.7 and ends after 12.7.
    eff->StartTime = clock + delay;
    eff->DestroyTime = eff->StartTime + eff->mInfo->Life;
    // An effect made without its object (EffectFactory::GetEffect()) gets it here.
    if (!eff->mPrefab) eff->CreateEffect();
    if (auto prefab = eff->Prefab()) {
        prefab->transform()->localScale(eng::Vec3{1, 1, 1} * effectScale);
        prefab->SetUnscaleTime(isUseUnscaleTime);
    }
    // Only a delay of exactly 0 starts here; any other waits for a later `Process`, which starts
    // it once its clock is strictly past the start time.
    if (delay == 0) {
        eff->Start();
        mProcessList.push_back(eff);
    } else {
        mAddList.push_back(eff);
    }
}

float EffectEngine::ClockOf(const BaseEffect &eff) const {
    return eff.UsesUnscaledTime() ? mUnscaleTimeline : mTimeline;
}

void EffectEngine::Process(float delta) {
    if (!mWork) return;
    mTimeline += delta;
    mUnscaleTimeline += eng::Time::unscaledDeltaTime();
    rm.clear();
    // Starting an effect can reach code that adds effects; walk copies.
    std::vector<std::shared_ptr<BaseEffect>> waiting = mAddList;
    for (auto &eff : waiting) {
        if (ClockOf(*eff) <= eff->StartTime) continue;
        std::erase(mAddList, eff);
        eff->Start();
        mProcessList.push_back(eff);
    }
    // Effects started just above are checked too, so a step longer than the whole life starts and
    // ends an effect in one call. Finished ones are collected first, as erasing here would break
    // the walk.
    for (auto &eff : mProcessList)
        if (!eff->Prefab() || ClockOf(*eff) > eff->DestroyTime) rm.push_back(eff);
    std::vector<std::shared_ptr<BaseEffect>> finished;
    finished.swap(rm);
    for (auto &eff : finished) {
        std::erase(mProcessList, eff);
        eff->DestroyEffect();
    }
}

void EffectEngine::PlayEffectIm(std::shared_ptr<BaseEffect> eff) {
    if (!mWork || !eff || !eff->mInfo) return;
    // The delay moves only the end time, since the effect starts at once: `Delay` 0.5 and `Life` 2
    // keep it for 2.5 seconds.
    eff->StartTime = mTimeline + eff->mInfo->Delay + eff->DynamicDelay;
    eff->DestroyTime = eff->StartTime + eff->mInfo->Life;
    if (!eff->mPrefab) eff->CreateEffect();
    eff->Start();
    mProcessList.push_back(eff);
}

template <class Match>
void EffectEngine::RemoveFirst(Match match) {
    // Waiting effects are searched before running ones, and at most one effect is removed per
    // call.
    for (auto *list : {&mAddList, &mProcessList}) {
        for (auto it = list->begin(); it != list->end(); ++it) {
            if (!(*it)->mInfo || !match(*(*it)->mInfo)) continue;
            // This copy keeps the effect alive, because erasing destroys the pointer held in the
            // list. The return after `Stop` matters as well: the erase has invalidated the
            // iterator.
            std::shared_ptr<BaseEffect> eff = *it;
            list->erase(it);
            eff->Stop();
            return;
        }
    }
}

void EffectEngine::Remove(const std::string &name) {
    RemoveFirst([&](const EffectInfo &info) { return info.Name == name; });
}

void EffectEngine::Remove(std::int32_t id) {
    RemoveFirst([&](const EffectInfo &info) { return info.ID == id; });
}

void EffectEngine::End(BreakType type) {
    for (auto *list : {&mAddList, &mProcessList}) {
        std::vector<std::shared_ptr<BaseEffect>> ended;
        // Each effect decides through its own `End` whether this break type ends it. `Stop` runs
        // after the erase, so it can't disturb a list that is being compacted.
        std::erase_if(*list, [&](const std::shared_ptr<BaseEffect> &eff) {
            if (!eff->End(type)) return false;
            ended.push_back(eff);
            return true;
        });
        for (auto &eff : ended) eff->Stop();
    }
}

void EffectEngine::SetProcessingEffectsUnscaleTime(bool flag) {
    // Waiting effects are included because `AddEff` creates their objects before they start.
    for (auto *list : {&mProcessList, &mAddList})
        for (auto &eff : *list)
            if (auto prefab = eff->Prefab()) prefab->SetUnscaleTime(flag);
}

void EffectEngine::SetProcessingEffectsOpacity(float duration, float opacity) {
    for (auto *list : {&mProcessList, &mAddList})
        for (auto &eff : *list)
            if (auto prefab = eff->Prefab()) prefab->SetOpacity(duration, opacity);
}

void EffectEngine::LogEff() {
    std::vector<std::shared_ptr<BaseEffect>> running = mProcessList;
    // Each running effect gets a new object and starts again, while its stamped start and end
    // times stay as they were.
    for (auto &eff : running) {
        // The old object goes back by its own countdown.
        eff->mPrefab = {};
        eff->CreateEffect();
        eff->Start();
    }
}

}  // namespace Engine
