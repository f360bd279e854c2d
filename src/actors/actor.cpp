// The character's set-up and tick as far as the registry needs them now: the record
// binding and the own-character test. The model build, behaviour, movement and combat
// steps report that they are not built yet.

#include "actors/actor.h"
#include "actors/pc_actor.h"

#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "engine/core/error.h"

// Takes shared ownership of the record and marks the character as not built, whatever model was
// there before. A null pointer is accepted: IsMyActor tests for a missing record before reading
// it.
void Actor::SetActorInfo(std::shared_ptr<ActorInfo> info) {
    mInfo = std::move(info);
    // A model belongs to the record it was built from, so a new record clears the flag.
    // IsCreatedModel then answers false, and PlayAnim only stores the requested name in mSavedAnim
    // instead of driving an animator.
    isCreatedActor = false;
}

// The test compares record ids, not pointers, so two separate record objects with the same id, say
// 7 and 7, still match. With either record missing the answer is false, because both pointers are
// tested before the ids are read.
bool Actor::IsMyActor() const {
    auto own = PLAYER::CurrentActorInfo();
    return mInfo && own && mInfo->id == own->id;
}

// The text passed on is the qualified method name, so the report tells which step was reached.
// Parameters stay unnamed because their values are not used.
void Actor::BuildActor() { eng::NotBuilt("Actor::BuildActor"); }
void Actor::InitActorSystem() { eng::NotBuilt("Actor::InitActorSystem"); }
void Actor::InitFSM() { eng::NotBuilt("Actor::InitFSM"); }
void Actor::FsmAIUpdate() { eng::NotBuilt("Actor::FsmAIUpdate"); }
void Actor::Process(float) { eng::NotBuilt("Actor::Process"); }
void Actor::ProcessCustomComponent(float) { eng::NotBuilt("Actor::ProcessCustomComponent"); }
void Actor::OnDestroyActor() { eng::NotBuilt("Actor::OnDestroyActor"); }
void Actor::SetActorActive(bool) { eng::NotBuilt("Actor::SetActorActive"); }
void Actor::SetActorActiveByLimit(bool) { eng::NotBuilt("Actor::SetActorActiveByLimit"); }
void Actor::RefreshActorShadow() { eng::NotBuilt("Actor::RefreshActorShadow"); }
void Actor::ActorBorn() { eng::NotBuilt("Actor::ActorBorn"); }
void Actor::ActorBornStart() { eng::NotBuilt("Actor::ActorBornStart"); }
void Actor::ActorBornEnd() { eng::NotBuilt("Actor::ActorBornEnd"); }
// The answer is a constant that does not look at the record, so it says nothing about hit points
// or a death.
bool Actor::IsAlive() {
    eng::NotBuilt("Actor::IsAlive");
    return true;
}
void Actor::Dead() { eng::NotBuilt("Actor::Dead"); }
void Actor::OnDead() { eng::NotBuilt("Actor::OnDead"); }
// The reference parameter is left untouched, so the caller's time keeps the value it had before
// the call.
bool Actor::OnActorMorphSkill(float &) {
    eng::NotBuilt("Actor::OnActorMorphSkill");
    return false;
}
void Actor::ChangeActorModel(const ActorModelData &, bool) { eng::NotBuilt("Actor::ChangeActorModel"); }
void Actor::PlayIdleAnim() { eng::NotBuilt("Actor::PlayIdleAnim"); }
void Actor::OnMoveStart(RunType) { eng::NotBuilt("Actor::OnMoveStart"); }
void Actor::OnMove(float) { eng::NotBuilt("Actor::OnMove"); }
void Actor::OnMoveStop() { eng::NotBuilt("Actor::OnMoveStop"); }
void Actor::OnPlayWalkSound() { eng::NotBuilt("Actor::OnPlayWalkSound"); }
void Actor::OnStopWalkSound() { eng::NotBuilt("Actor::OnStopWalkSound"); }
void Actor::BindPosition(bool, bool) { eng::NotBuilt("Actor::BindPosition"); }
void Actor::SetActorPos(float, float) { eng::NotBuilt("Actor::SetActorPos"); }
void Actor::SetupMovement(float, float, float, float, bool) { eng::NotBuilt("Actor::SetupMovement"); }
void Actor::SetForward(eng::Handle<Actor>) { eng::NotBuilt("Actor::SetForward"); }
// Both SetForward overloads here pass the same name, so the report alone does not tell the target
// form from the angle form.
void Actor::SetForward(float) { eng::NotBuilt("Actor::SetForward"); }
void Actor::SetForwardByMoveType(MoveType) { eng::NotBuilt("Actor::SetForwardByMoveType"); }
void Actor::SetSpeed(float) { eng::NotBuilt("Actor::SetSpeed"); }
void Actor::ShowWorldEmoji(std::int32_t, bool) { eng::NotBuilt("Actor::ShowWorldEmoji"); }
void Actor::ShowWorldTitle() { eng::NotBuilt("Actor::ShowWorldTitle"); }
void Actor::UpdatePCActorName(const std::string &) { eng::NotBuilt("Actor::UpdatePCActorName"); }
void Actor::UpdatePCActorMilitaryRank(std::int32_t) { eng::NotBuilt("Actor::UpdatePCActorMilitaryRank"); }
void Actor::UpdateTitleId(std::int32_t) { eng::NotBuilt("Actor::UpdateTitleId"); }
void Actor::CheckTargetDis(const std::string &, const std::vector<std::string> &) {
    eng::NotBuilt("Actor::CheckTargetDis");
}
void Actor::SetBattleForward(eng::Handle<Actor>) { eng::NotBuilt("Actor::SetBattleForward"); }
void Actor::SetTarget(eng::Handle<Actor>, bool) { eng::NotBuilt("Actor::SetTarget"); }
bool Actor::IsPlayerModel() const {
    eng::NotBuilt("Actor::IsPlayerModel");
    return false;
}
void PCActor::UpdatePCActorGuild(const std::string &) { eng::NotBuilt("PCActor::UpdatePCActorGuild"); }
void PCActor::InitSelfPlayerCamera() { eng::NotBuilt("PCActor::InitSelfPlayerCamera"); }
