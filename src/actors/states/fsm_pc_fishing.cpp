/*
 * Puts the rod in the character's hand, plays the cast animation facing down and, once its length
 * has passed, switches to the loop animation and dispatches FISH_START. Nothing here sets isEnd,
 * so the state lasts until something outside it changes the state; End then takes the weapon away.
 */
#include "actors/states/fsm_pc_fishing.h"

#include "actors/actor.h"
#include "actors/kinds.h"
#include "actors/player.h"
#include "core/events/event_manager.h"
#include "engine/time/time.h"
#include "presentation/sound/sound_manager.h"

namespace BattleClientLib {

namespace {
constexpr std::int32_t kFishingRod = 30064;
}

void FSMPCFishing::Start(StateType) {
    curState = AniState::Normal;
    curTime = 0;
    pcActor = owner.As<PCActor>();
    if (!pcActor) return;
    pcActor->BindWeaponById(kFishingRod);
    startTime = pcActor->GetAnimLen("fish_start");
    pcActor->PlayAnim("fish_start", false);
    if (auto sound = SoundManager::Inst()) sound->PlayMoreAudio("Fish_Swing");
    pcActor->SetForwardByMoveType(Actor::MoveType::Down);
    if (pcActor->IsMyActor()) PLAYER::SetJoyStickEnable(false);
}

void FSMPCFishing::Update(float) {
    // The switch to the loop happens once per start; later updates stop here, so the event is not
    // repeated.
    if (curState != AniState::Normal) return;
    // The engine's frame time, also for a character on unscaled time.
    curTime += eng::Time::deltaTime();
    if (curTime <= startTime) return;
    curState = AniState::Loop;
    if (pcActor) pcActor->PlayAnim("fish_loop", false);
    CustomEventSystem::EventManager::Dispatch("FISH_START");
}

void FSMPCFishing::End(StateType) {
    if (pcActor) pcActor->RemoveCurWeapon();
}

}  // namespace BattleClientLib
