// The base character's answers on sides, birth and hate, which heroes and monsters
// override and the target search reads.

#include "actors/actor.h"
#include "actors/records/actor_info.h"
#include "core/tables/data.h"

bool Actor::IsEnemy(eng::Handle<Actor>) { return false; }
bool Actor::IsAlly(eng::Handle<Actor>) { return true; }

bool Actor::IsMonsterBorningState() const { return mInfo && mInfo->isBorning; }

std::int32_t Actor::HateRatio() const {
    if (!mInfo || (mInfo->type != ActorType::PC && mInfo->type != ActorType::Hero)) return 0;
    return baseData ? baseData->GetInt("HateRatio") : 0;
}
