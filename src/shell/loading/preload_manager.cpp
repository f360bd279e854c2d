/*
 * Spreads the warm-up of resources over frames: one mode field lets atlases through, another lets
 * battle effects through. The setup calls fill a list of atlas paths and a set of effect counts,
 * and Process then takes entries from their front, a few per call. StartPreload checks the effect
 * mode, so BATTLE has to be set before it is called. StopPreload switches both modes off and drops
 * the effects not yet made.
 */
#include "shell/loading/preload_manager.h"

#include <climits>
#include <cmath>

#include "actors/actor.h"
#include "actors/records/actor_info.h"
#include "actors/timeline/effect_dic.h"
#include "core/log/log_util.h"
#include "core/pools/game_object_pool.h"
#include "core/tables/data_list.h"
#include "core/tables/data_list_manager.h"
#include "core/text/number_text.h"
#include "core/text/split.h"
#include "engine/core/error.h"
#include "engine/time/time.h"
#include "ui/services/atlas_manager.h"

using Common::GameObjectPool::GameObjectPoolManager;

namespace {

// Has to be tested before a count is summed: added to a stored 3 it would leave a huge negative
// number, and ProcessPreloadDict would then make nothing for that effect.
constexpr std::int32_t kAbsent = INT_MIN;

std::shared_ptr<DataProperty::DataList> Table(const std::string &name) {
    return DataProperty::DataListManager::Inst().GetDataList(name);
}

/// The template path of an effect row by its name; none without the row.
std::optional<std::string> EffectPath(const std::string &name) {
    auto effect = Engine::EffectDic::GetEffect(name);
    if (!effect) return std::nullopt;
    return effect->Path;
}

}  // namespace

PreloadManager &PreloadManager::Inst() {
    if (!mInstance) mInstance = std::make_unique<PreloadManager>();
    return *mInstance;
}

// The atlas step depends on preloadMode alone, so it also runs while no effect mode is set. Each
// effect set gives up at most one name per call, so three names in a set need three calls.
void PreloadManager::Process() {
    if (preloadMode == PreloadMode::LAUNCH_GAME) ProcessAtlas();
    if (effPreloadMode == PreloadMode::NONE) return;
    ProcessPreloadDict(preloadDict, PreloadCountType::ALL);
    ProcessPreloadDict(preloadAtkDict, PreloadCountType::ALL);
    ProcessPreloadDict(preloadSkillDict, PreloadCountType::HALF);
}

// The mode changes only when the table exists; without it preloadMode keeps its value.
void PreloadManager::CheckPreConfig() {
    auto table = Table("PreloadClientConfig");
    if (!table) return;
    for (const auto &[id, row] : table->GetEnumerator())
        if (row && row->GetInt("Type") == std::int32_t(PreloadConfigType::Atlas))
            preloadAtlasList.push_back(row->GetString("Path"));
    preloadMode = PreloadMode::LAUNCH_GAME;
}

void PreloadManager::ProcessAtlas() {
    // With a step of 5, two atlases listed at frame 7 are taken at frames 10 and 15.
    if (preloadAtlasList.empty() || eng::Time::frameCount() % kAtlasFrameStep != 0) return;
    // A copy, because the erase destroys the string at the front.
    std::string name = preloadAtlasList.front();
    preloadAtlasList.erase(preloadAtlasList.begin());
    AtlasManager::CheckSpriteAtlas(name);
}

// The entry leaves the set even when its count is below 1 or the pool or effect row is missing;
// otherwise it would stay first and block the names behind it.
void PreloadManager::ProcessPreloadDict(EffectSet &map, PreloadCountType countType) {
    if (map.empty()) return;
    const std::string name = map.begin()->first;
    const std::int32_t stored = map.begin()->second;
    std::int32_t n = stored;
    if (countType == PreloadCountType::ONLY_ONE) n = 1;
    // Rounds up, so a stored 3 gives 2 and a stored 1 still gives 1.
    if (countType == PreloadCountType::HALF) n = std::int32_t(std::ceil(stored * 0.5));
    if (n >= 1) {
        auto pools = GameObjectPoolManager::Inst();
        std::shared_ptr<Common::GameObjectPool::GameObjectPool> pool = pools ? pools->EffectPool : nullptr;
        std::optional<std::string> path = pool ? EffectPath(name) : std::nullopt;
        for (std::int32_t i = 0; path && i < n; ++i)
            if (auto instance = pool->PushObject(*path)) instance->Recycle();
    }
    map.erase(name);
}

void PreloadManager::StartPreload() {
    if (effPreloadMode != PreloadMode::BATTLE) return;
    auto table = Table("EffectPreload");
    if (!table) return;
    for (const auto &[id, row] : table->GetEnumerator()) {
        if (!row) continue;
        const std::string effect = row->GetString("Effect");
        if (effect.empty()) continue;
        const std::int32_t count = row->GetInt("Count");
        // An absent count adds nothing: the set keeps a sum it can make instances of.
        if (count == kAbsent) continue;
        // Rows that name the same effect add up: counts 2 and 3 become 5.
        AddEffect(preloadDict, effect, count);
    }
}

void PreloadManager::StopPreload() {
    preloadMode = PreloadMode::NONE;
    effPreloadMode = PreloadMode::NONE;
    preloadDict.clear();
    preloadAtkDict.clear();
    preloadSkillDict.clear();
}

void PreloadManager::AddEffect(EffectSet &map, const std::string &eff, std::int32_t num) {
    if (eff.empty()) return;
    auto found = map.find(eff);
    if (found != map.end())
        found->second += num;
    else
        map[eff] = num;
}

// Repeats count: a, a, b adds 2 to a and 1 to b. A null list adds nothing.
void PreloadManager::AddEffect(EffectSet &map, const std::vector<std::string> *effectArr) {
    if (!effectArr) return;
    for (const std::string &eff : *effectArr)
        if (!eff.empty()) AddEffect(map, eff, 1);
}

void PreloadManager::AddEffect(EffectSet &, std::int32_t, std::int32_t) {}

void PreloadManager::AddPreloadActorEffect(eng::Handle<Actor> actor) {
    if (effPreloadMode == PreloadMode::BATTLE) InitHeroSkillEffect(actor);
}

// Parts of the skill text that do not read as a number are skipped silently, while an id without a
// row is logged and the loop goes on. Without the skill table each id read counts as lacking its
// row.
void PreloadManager::InitHeroSkillEffect(eng::Handle<Actor> actor) {
    if (!actor || !actor->mInfo) return;
    auto unit = DataProperty::DataListManager::Inst().GetData("UnitConfig", actor->mInfo->baseId);
    // A hero without its row has no skills to look at.
    if (!unit) return;
    auto skills = Table("SkillConfig");
    for (const std::string &part : CommonUtility::SplitText(unit->GetString("Skills"), ":", true)) {
        std::optional<std::int32_t> skillId = CommonUtility::ReadIntText(part);
        if (!skillId) continue;
        auto skill = skills ? skills->Get(*skillId) : nullptr;
        if (!skill) {
            BrenicLog::LogUtil::ErrorFormat("PreloadManager", "InitHeroSkillEffect",
                                            "SkillConfig.xml中不包含技能Id:{0}", {*skillId});
            continue;
        }
        // The skill's kind is read; its effects are not preloaded.
        (void)skill->GetInt("Type");
    }
}
