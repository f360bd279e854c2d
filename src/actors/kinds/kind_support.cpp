#include "actors/kinds/kind_support.h"

#include "actors/character_manager.h"
#include "actors/kinds/pc_actor.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "core/log/log_util.h"

namespace ActorKinds {

eng::Handle<PCActor> OwnCharacter() {
    auto own = PLAYER::CurrentActorInfo();
    auto registry = CharacterManager::Inst();
    if (!own || !registry) return {};
    eng::Handle<Actor> actor = registry->GetActorById(own->id);
    return actor ? eng::Handle<PCActor>(dynamic_cast<PCActor *>(actor.Get())) : eng::Handle<PCActor>();
}

void FinishBattleBuild(Actor &actor) {
    if (!actor.mInfo || !actor.mInfo->isBattleMode) return;
    if (actor.mInfo->hp == 0) {
        actor.Dead();
        return;
    }
    if (std::int32_t buffId = 0; actor.IsMorph(buffId)) {
        actor.OnActorMorph(buffId);
        actor.PlayIdleAnim();
    }
}

void LogUnsupportedState(const char *className, BattleClientLib::FsmStateType state) {
    BrenicLog::LogUtil::ErrorFormat(className, "FsmAIUpdate",
                                    "player fsm ai update failed: cur state {0} not supported",
                                    {std::int32_t(state)});
}

}  // namespace ActorKinds
