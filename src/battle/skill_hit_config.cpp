// The hit configuration's binding and its end test; the frame step, the break and the
// ground lights come with the battle unit action and the map's ground light.

#include "battle/skill_hit_config.h"

#include "core/settings/anim_id.h"

namespace Battle {

std::vector<std::string> HitData::GetHitAnimNames() {
    auto names = AnimID::GetHitAnimArr();
    return {names.begin(), names.end()};
}

void SkillHitConfig::InitHitConfig(eng::Handle<Actor> caster) {
    actor = caster;
    Reset();
}

void SkillHitConfig::Reset() {
    // A running ground light step is not dropped.
    startTime = 0;
    curSceneColorIndex = 0;
    curHitAnimIndex = 0;
    curSkillLightIndex = 0;
}

bool SkillHitConfig::IsEnd() const { return IsHitEnd() && IsSkillLightEnd() && IsSceneColorEnd(); }

bool SkillHitConfig::IsSceneColorEnd() const {
    return curSceneColorIndex >= std::int32_t(sceneColorConfig.size());
}

bool SkillHitConfig::IsHitEnd() const { return curHitAnimIndex >= std::int32_t(hitData.size()); }

bool SkillHitConfig::IsSkillLightEnd() const {
    return !curSkillLightData && curSkillLightIndex >= std::int32_t(lightData.size());
}

}  // namespace Battle
