/*
 * Moves a hero to a point next to the unit whose id is in startParam. Start finds the unit and
 * requests the "def" clip; the clip's first callback starts the move and ends the state. With no
 * unit or owner the state ends at once.
 */
#include "actors/states/fsm_intervene.h"

#include "actors/actor.h"
#include "actors/character_manager.h"
#include "battle/battle_manager.h"
#include "battle/fighting_manager.h"

namespace BattleClientLib {

void FSMIntervene::Start(StateType) {
    auto characters = CharacterManager::Inst();
    target = {};
    if (!startParam.is_null() && characters)
        target = characters->GetActorById(std::int32_t(startParam.AsInt()));
    if (!target || !owner) {
        isEnd = true;
        return;
    }
    owner->IsIntervene(true);
    auto fighting = FightingManager::Inst();
    CommonUtility::Vec2 offset = fighting ? fighting->InterveneOffsetPos() : CommonUtility::Vec2();
    auto battle = Battle::BattleManager::Inst();
    // A turned camera mirrors the offset in x: 1.5 becomes -1.5.
    if (battle && battle->IsTurnBattleCamera(owner->GetId())) offset.x = -offset.x;
    // The callback can outlive the state, so it holds the state weakly and the actors by handle.
    std::weak_ptr<FsmBaseState> self = weak_from_this();
    eng::Handle<Actor> hero = owner, protectedUnit = target;
    owner->PlayAnimDelay(
        "def", 0,
        [self, hero, protectedUnit, offset] {
            if (auto state = self.lock()) state->isEnd = true;
            if (!hero || !protectedUnit) return;
            eng::Vec3 at = protectedUnit->viewPosition;
            // The offset's y is a ground coordinate and is added to z. The unit's position is read
            // when the callback runs, not when the state starts.
            hero->StartDirectMove(at.x + offset.x, at.z + offset.y, false);
        },
        nullptr, nullptr);
}

}  // namespace BattleClientLib
