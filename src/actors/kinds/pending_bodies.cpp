// Bodies of the base character, its state machine and the local player's walk that the
// kinds call and whose own subjects have not landed yet. Each reports that it is not
// built; a line goes when the subject's own body lands.

#include "actors/actor.h"
#include "actors/fsm_manager.h"
#include "actors/player.h"
#include "engine/core/error.h"
#include "engine/scene/transform.h"

// Supplies definitions for base members so that the character kinds link and can call them. Most
// bodies only report themselves through eng::NotBuilt, while InitDungeonForward and BindSkills are
// silent and do nothing. Where a value is due, a neutral one follows the report: false, zero, null
// or the node's own position. The state machine's constructors do keep their owner, and a state
// request is recorded in the manager's next-state fields.
void Actor::CreateActorTitle() { eng::NotBuilt("Actor::CreateActorTitle"); }
void Actor::InitDungeonForward() {}
void Actor::OnBuildActorFinish() { eng::NotBuilt("Actor::OnBuildActorFinish"); }
void Actor::InitModelData() { eng::NotBuilt("Actor::InitModelData"); }
void Actor::InitMotion() { eng::NotBuilt("Actor::InitMotion"); }
void Actor::InitAudio() { eng::NotBuilt("Actor::InitAudio"); }
void Actor::CreateActorModel() { eng::NotBuilt("Actor::CreateActorModel"); }
void Actor::UpdateCollider() { eng::NotBuilt("Actor::UpdateCollider"); }
void Actor::StartFighting() { eng::NotBuilt("Actor::StartFighting"); }
void Actor::BindSkills() {}
void Actor::ForwardToTarget() { eng::NotBuilt("Actor::ForwardToTarget"); }
void Actor::BindWeapon() { eng::NotBuilt("Actor::BindWeapon"); }
void Actor::BindMount() { eng::NotBuilt("Actor::BindMount"); }
void Actor::BindPet() { eng::NotBuilt("Actor::BindPet"); }
void Actor::SetModelRootVisible(bool) { eng::NotBuilt("Actor::SetModelRootVisible"); }
// The answer is the same for every model, so callers take their non-monster branch.
bool Actor::IsMonsterModel() const {
    eng::NotBuilt("Actor::IsMonsterModel");
    return false;
}
eng::Vec3 Actor::GetActorCenterWorldPos() {
    eng::NotBuilt("Actor::GetActorCenterWorldPos");
    // The character's own node stands in for the centre, so callers get a point at the node's
    // origin and no height is added.
    return transform()->position();
}
// The reference argument is left unwritten, so a caller may read it only after a true result.
bool Actor::IsMorph(std::int32_t &) const {
    eng::NotBuilt("Actor::IsMorph");
    return false;
}
void Actor::OnActorMorph(std::int32_t) { eng::NotBuilt("Actor::OnActorMorph"); }
void Actor::RemoveAllBuffEffect() { eng::NotBuilt("Actor::RemoveAllBuffEffect"); }
std::int64_t Actor::GetHp() const {
    eng::NotBuilt("Actor::GetHp");
    // Zero is a placeholder, so it says nothing about whether the character is alive.
    return 0;
}
void Actor::GetHpFromPool() { eng::NotBuilt("Actor::GetHpFromPool"); }
bool Actor::HasAnim(const std::string &) const {
    eng::NotBuilt("Actor::HasAnim");
    return false;
}
bool Actor::InBuffState(Brenic::Share::Common::Battle::BuffType) const {
    eng::NotBuilt("Actor::InBuffState");
    return false;
}
void Actor::ResetCurAnim() { eng::NotBuilt("Actor::ResetCurAnim"); }
void Actor::UpdatePositionY(float) { eng::NotBuilt("Actor::UpdatePositionY"); }
void Actor::UpdateTitlePosition() { eng::NotBuilt("Actor::UpdateTitlePosition"); }
std::shared_ptr<Engine::BaseEffect> BaseActor::AddEffectDelay(std::int32_t, float, bool) {
    eng::NotBuilt("BaseActor::AddEffectDelay");
    // Callers get no effect handle and must test the result before using it.
    return nullptr;
}
void BaseActor::RemoveEff(std::int32_t) { eng::NotBuilt("BaseActor::RemoveEff"); }

void PLAYER::ClearLoadingEndMoveCallback() { eng::NotBuilt("PLAYER::ClearLoadingEndMoveCallback"); }

namespace BattleClientLib {
FsmBaseState::FsmBaseState(eng::Handle<Actor> owner_) : owner(owner_) {}
FsmManager::FsmManager(eng::Handle<Actor> owner_) : owner(owner_) {}
void FsmManager::AddFsmState(FsmStateType) { eng::NotBuilt("FsmManager::AddFsmState"); }
// The request is stored and accepted, but curFsmState is not touched, so code that reads the
// current state sees no change from this call. The unnamed restart flag has no influence.
bool FsmManager::SetNextFsmStateType(FsmStateType next_state_type, bool, eng::Value next_state_param,
                                     eng::Value next_state_param2) {
    eng::NotBuilt("FsmManager::SetNextFsmStateType");
    nextStateType = next_state_type;
    // The parameters were taken by value, so moving them into the fields saves a second copy.
    nextStateParam = std::move(next_state_param);
    nextStateParam2 = std::move(next_state_param2);
    return true;
}
void FsmManager::SetNextFsmStateTypeImmediate(FsmStateType next_state_type, bool restart, eng::Value param,
                                              eng::Value param2) {
    // This takes the same path as the ordinary request, so nothing is switched at once and the
    // report names SetNextFsmStateType.
    SetNextFsmStateType(next_state_type, restart, std::move(param), std::move(param2));
}
}  // namespace BattleClientLib
