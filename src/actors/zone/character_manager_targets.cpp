// Target searches over the registry's players, heroes and monsters, and the limit on how
// many other players a zone shows.

#include <algorithm>

#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "battle/records/hero_info.h"
#include "core/math/vec2.h"
#include "core/settings/setting_config.h"
#include "world/guild/guild_defence_manager.h"
#include "world/map/map_manager.h"

namespace {

constexpr float kFarestEnemyRange = 30.0f;
/// The guild defence scene's type.
constexpr std::int32_t kGuildDefenceSceneType = 5;

std::int32_t OwnId() {
    auto own = PLAYER::CurrentActorInfo();
    return own ? own->id : 0;
}

bool IsPlayer(const eng::Handle<Actor> &actor) { return actor && actor->mInfo && actor->mInfo->IsPC(); }
bool IsMonster(const eng::Handle<Actor> &actor) { return actor && actor->mInfo && actor->mInfo->IsMonster(); }

float DisPower(const eng::Handle<Actor> &a, const eng::Handle<Actor> &b) {
    return CommonUtility::Vec2::DisPower(&a->mPosition, &b->mPosition);
}

bool Holds(const std::vector<std::int32_t> &ids, std::int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool IsHuntingBossScene() {
    auto map = MapManager::Inst();
    return map && map->IsHuntingBossScene();
}

/// Players first; of two monsters bosses first; then fewer hit points first.
bool RanksBefore(const eng::Handle<Actor> &a, const eng::Handle<Actor> &b) {
    const bool playerA = IsPlayer(a), playerB = IsPlayer(b);
    if (playerA != playerB) return playerA;
    if (IsMonster(a) && IsMonster(b)) {
        const bool bossA = static_cast<MonsterActor *>(a.Get())->IsBoss();
        const bool bossB = static_cast<MonsterActor *>(b.Get())->IsBoss();
        if (bossA != bossB) return bossA;
    }
    return a->GetHp() < b->GetHp();
}

}  // namespace

// ---- Target search ----

eng::Handle<Actor> CharacterManager::GetNearestEnemy(eng::Handle<Actor> actor) const {
    if (!actor) return {};
    eng::Handle<Actor> best;
    float bestDis = 0;
    for (const auto &[id, other] : mActorList) {
        if (!other || other == actor || !actor->IsEnemy(other)) continue;
        const float dis = DisPower(actor, other);
        if (!best || dis < bestDis) {
            best = other;
            bestDis = dis;
        }
    }
    return best;
}

eng::Handle<Actor> CharacterManager::GetFarestEnemy() const {
    eng::Handle<Actor> own = GetActorById(OwnId());
    if (!own) return {};
    eng::Handle<Actor> best;
    float bestDis = 0;
    for (const auto &[id, other] : mActorList) {
        if (!IsMonster(other)) continue;
        // A true distance: the 30 units are map units, not squared ones.
        const float dis = CommonUtility::Vec2::GetDistance(own->mPosition, other->mPosition);
        if (dis < kFarestEnemyRange && dis > bestDis) {
            best = other;
            bestDis = dis;
        }
    }
    return best;
}

bool CharacterManager::IsHaveEnemy(eng::Handle<Actor> actor) const {
    if (!actor) return false;
    for (const auto &[id, other] : mActorList)
        if (IsMonster(other) && other->IsAlive() && !other->IsMonsterBorningState() && actor->IsEnemy(other))
            return true;
    return false;
}

bool CharacterManager::CheckIsHaveMonster() const {
    // Any hero or monster of the enemy team counts, not only the first one met.
    for (const auto &[id, other] : mActorList) {
        if (!other || !other->mInfo) continue;
        if (auto hero = std::dynamic_pointer_cast<BattleClientLib::HeroInfo>(other->mInfo)) {
            if (hero->teamType == 2) return true;
        } else if (auto monster = std::dynamic_pointer_cast<MonsterInfo>(other->mInfo)) {
            if (monster->teamType == 2) return true;
        }
    }
    return false;
}

eng::Handle<Actor> CharacterManager::PlayerSearchTarget(eng::Handle<Actor> actor, float attackRange,
                                                        std::map<std::int32_t, bool> &ignoreIds) {
    if (!actor) return {};
    while (true) {
        inRangeTargets.clear();
        outRangeTargets.clear();
        std::vector<eng::Handle<Actor>> candidates;
        for (const auto &[id, other] : mActorList) {
            if (!other || other == actor || !other->mInfo) continue;
            if (!actor->IsEnemy(other) || !other->IsAlive() || other->IsMonsterBorningState()) continue;
            if (other == actor->curTarget || ignoreIds.contains(other->mInfo->id)) continue;
            candidates.push_back(other);
        }
        if (isEnmity) {
            eng::Handle<Actor> best;
            for (auto &candidate : candidates)
                if (!best || candidate->HateRatio() > best->HateRatio()) best = candidate;
            isEnmity = false;
            return best;
        }
        const float rangePower = attackRange * attackRange;
        for (auto &candidate : candidates)
            (rangePower >= DisPower(actor, candidate) ? inRangeTargets : outRangeTargets)
                .push_back(candidate);
        std::vector<eng::Handle<Actor>> &working = inRangeTargets.empty() ? outRangeTargets : inRangeTargets;
        if (!working.empty()) {
            std::stable_sort(working.begin(), working.end(), RanksBefore);
            return working.front();
        }
        if (ignoreIds.empty()) return actor->curTarget;
        ignoreIds.clear();
    }
}

// ---- Shown players ----

void CharacterManager::CheckLimitToShowPC(std::int32_t id, bool afterRemoval) {
    if (IsHuntingBossScene()) return;
    const std::size_t limit = std::size_t(std::max(0, SettingConfig::PlayerShownLimit()));
    if (mActorShowList.size() > limit) return;
    if (afterRemoval) {
        for (const auto &[otherId, actor] : mActorList) {
            if (!IsPlayer(actor) || otherId == id || Holds(mActorShowList, otherId)) continue;
            // A player already leaving would take the freed slot and then lose it.
            if (Holds(mActorRemoveList, otherId)) continue;
            mActorShowList.push_back(otherId);
            actor->SetActorActiveByLimit(true);
            return;
        }
        return;
    }
    if (Holds(mActorShowList, id)) return;
    eng::Handle<Actor> actor = GetActorById(id);
    auto map = MapManager::Inst();
    auto guild = GuildDefenceManager::Inst();
    if (map && map->sceneType == kGuildDefenceSceneType && guild && guild->isHideActor) {
        // While the guild scene hides characters only the own formation shows.
        std::int64_t ownLeader = 0, leader = 0;
        guild->CheckIsHaveFormatoin(PLAYER::uid, ownLeader);
        if (ownLeader <= 0 || !actor || !actor->mInfo) return;
        guild->CheckIsHaveFormatoin(actor->mInfo->uid, leader);
        if (leader != ownLeader) return;
        mActorShowList.push_back(id);
        actor->SetActorActiveByLimit(true);
        return;
    }
    // Only players take a slot ("L other players are shown"): not monsters, heroes, nor
    // units that have no character.
    if (!IsPlayer(actor)) return;
    mActorShowList.push_back(id);
    actor->SetActorActiveByLimit(true);
}

void CharacterManager::RemoveShowPC(std::int32_t id) {
    std::erase(mActorShowList, id);
    CheckLimitToShowPC(id, true);
}

void CharacterManager::UpdateShowPCLimit(const eng::Value &) {
    const std::int32_t own = OwnId();
    for (std::int32_t id : std::vector<std::int32_t>(mActorShowList)) {
        if (id == own) continue;
        if (eng::Handle<Actor> actor = GetActorById(id)) actor->SetActorActiveByLimit(false);
    }
    mActorShowList.clear();
    mActorShowList.push_back(own);
    const std::size_t limit = std::size_t(std::max(0, SettingConfig::PlayerShownLimit()));
    for (const auto &[id, actor] : ActorMap(mActorList)) {
        if (mActorShowList.size() > limit) break;
        if (IsPlayer(actor)) CheckLimitToShowPC(id, false);
    }
}
