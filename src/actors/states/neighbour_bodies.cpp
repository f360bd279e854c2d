// Members of the character, the character registry, the local player's stick and the
// battle that the states and timelines call, for as long as their own files do not define
// them. Each is weak: the owner's definition replaces it at link time. Those whose job is
// one line do it; the rest report that they are not built and give a neutral result.

#include "actors/actor.h"
#include "actors/base_actor.h"
#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "battle/battle_manager.h"
#include "battle/battle_unit_action.h"
#include "battle/fighting_manager.h"
#include "engine/core/error.h"

#define WEAK [[gnu::weak]]

WEAK std::int64_t Actor::GetHp() const { return mInfo ? mInfo->hp : 0; }
WEAK void Actor::SetSpeed(float speed) {
    if (mInfo) mInfo->speed = speed;
}
WEAK std::int32_t Actor::GetFashionSkillEffectId(std::int32_t effectId) { return effectId; }
WEAK void Actor::PlaySkillAnim(const std::string &name, float delay, Engine::AnimStart start,
                               Engine::AnimDone done, Engine::AnimDone breakDone) {
    PlayAnimDelay(name, delay, std::move(start), std::move(done), std::move(breakDone));
}
WEAK void Actor::AddBuffEffect(std::int32_t) { eng::NotBuilt("Actor::AddBuffEffect"); }
WEAK void Actor::BroadCastStop() { eng::NotBuilt("Actor::BroadCastStop"); }
WEAK void Actor::CheckDead() { eng::NotBuilt("Actor::CheckDead"); }
WEAK bool Actor::CheckMoveEnd() {
    eng::NotBuilt("Actor::CheckMoveEnd");
    return true;
}
WEAK bool Actor::HasAnim(const std::string &) const {
    eng::NotBuilt("Actor::HasAnim");
    return false;
}
WEAK void Actor::InitSkillManager() { eng::NotBuilt("Actor::InitSkillManager"); }
WEAK bool Actor::IsHeroModel() const {
    eng::NotBuilt("Actor::IsHeroModel");
    return false;
}
WEAK bool Actor::IsInDefenseState() const {
    eng::NotBuilt("Actor::IsInDefenseState");
    return false;
}
WEAK void Actor::ResetCurAnim() { eng::NotBuilt("Actor::ResetCurAnim"); }
WEAK void Actor::SetActorMoveToGoods(PathFindType, std::int32_t, std::function<void()>) {
    eng::NotBuilt("Actor::SetActorMoveToGoods");
}
WEAK void Actor::SetActorMoveToNpc(PathFindType, std::int32_t, std::function<void()>) {
    eng::NotBuilt("Actor::SetActorMoveToNpc");
}
WEAK void Actor::SetActorMoveToPos(PathFindType, float, float, float, std::function<void()>) {
    eng::NotBuilt("Actor::SetActorMoveToPos");
}
WEAK void Actor::SetHitConfig(std::shared_ptr<Battle::SkillHitConfig>) {
    eng::NotBuilt("Actor::SetHitConfig");
}
WEAK void Actor::SetPetIsShow(bool) { eng::NotBuilt("Actor::SetPetIsShow"); }
WEAK void Actor::StartDirectMove(float, float, bool) { eng::NotBuilt("Actor::StartDirectMove"); }
WEAK void Actor::UpdatePositionY(float) { eng::NotBuilt("Actor::UpdatePositionY"); }
WEAK float BaseActor::GetAnimLen(const std::string &) {
    eng::NotBuilt("BaseActor::GetAnimLen");
    return 0;
}

WEAK void PCActor::BindWeaponById(std::int32_t) { eng::NotBuilt("PCActor::BindWeaponById"); }
WEAK void PCActor::RemoveCurWeapon() { eng::NotBuilt("PCActor::RemoveCurWeapon"); }
WEAK void PCActor::CheckNpcDialogVisible() { eng::NotBuilt("PCActor::CheckNpcDialogVisible"); }

WEAK bool PLAYER::IsUsingJoystick() {
    eng::NotBuilt("PLAYER::IsUsingJoystick");
    return false;
}
WEAK void PLAYER::SetJoyStickEnable(bool) { eng::NotBuilt("PLAYER::SetJoyStickEnable"); }

WEAK std::int32_t CharacterManager::GetCrossSceneGateList(std::int32_t, std::int32_t,
                                                          std::vector<std::int32_t> &) {
    eng::NotBuilt("CharacterManager::GetCrossSceneGateList");
    return -1;
}
WEAK std::int32_t CharacterManager::GetGateIdSceneId(std::int32_t, std::int32_t) {
    eng::NotBuilt("CharacterManager::GetGateIdSceneId");
    return -1;
}
WEAK void CharacterManager::RemoveNPCActorById(std::int32_t, bool) {
    eng::NotBuilt("CharacterManager::RemoveNPCActorById");
}

namespace Battle {
WEAK void BattleManager::InitAwake() {}
WEAK void BattleManager::CurActionActorStartCharge() {
    eng::NotBuilt("BattleManager::CurActionActorStartCharge");
}
WEAK void BattleManager::EndAction(std::int32_t) { eng::NotBuilt("BattleManager::EndAction"); }
WEAK void BattleManager::OnEndAction(std::int32_t) { eng::NotBuilt("BattleManager::OnEndAction"); }
WEAK bool BattleManager::IsCacheCastSkillEndMsg(std::int32_t) const {
    eng::NotBuilt("BattleManager::IsCacheCastSkillEndMsg");
    return false;
}
WEAK void BattleManager::UseCacheCastSkillEndMsg() {
    eng::NotBuilt("BattleManager::UseCacheCastSkillEndMsg");
}
WEAK bool BattleManager::IsTurnBattleCamera(std::int32_t) const {
    eng::NotBuilt("BattleManager::IsTurnBattleCamera");
    return false;
}
WEAK void BattleManager::StartAttackPosCameraAnim(bool, bool, std::int32_t) {
    eng::NotBuilt("BattleManager::StartAttackPosCameraAnim");
}
WEAK void BattleManager::StartDefaultCameraAnim() { eng::NotBuilt("BattleManager::StartDefaultCameraAnim"); }
}  // namespace Battle

namespace BattleClientLib {
WEAK void BattleUnitAction::Charge() { eng::NotBuilt("BattleUnitAction::Charge"); }
WEAK void BattleUnitAction::BeginAction() { eng::NotBuilt("BattleUnitAction::BeginAction"); }
WEAK void BattleUnitAction::DoSkillEffect(std::int32_t, std::int32_t) {
    eng::NotBuilt("BattleUnitAction::DoSkillEffect");
}
WEAK void BattleUnitAction::OnCastSkillEnd() { eng::NotBuilt("BattleUnitAction::OnCastSkillEnd"); }
WEAK void BattleUnitAction::WaitDamageEnd(const Message::Model::UnitBattleRefresh &) {
    eng::NotBuilt("BattleUnitAction::WaitDamageEnd");
}
WEAK eng::Handle<Actor> BattleUnitAction::GetTarget() {
    eng::NotBuilt("BattleUnitAction::GetTarget");
    return {};
}
WEAK eng::Vec3 BattleUnitAction::GetTargetCentrePos() {
    eng::NotBuilt("BattleUnitAction::GetTargetCentrePos");
    return {};
}

WEAK bool FightingManager::IsFlyActor(std::int32_t instanceId) const {
    for (const auto &[team, id] : flyDic)
        if (id == instanceId) return true;
    return false;
}
namespace {
CommonUtility::Vec2 Mirror(const CommonUtility::Vec2 &p, const CommonUtility::Vec2 &centre, bool isTurn) {
    return isTurn ? CommonUtility::Vec2(2 * centre.x - p.x, 2 * centre.y - p.y) : p;
}
}  // namespace
WEAK CommonUtility::Vec2 FightingManager::GetHeroChargePos(ActorAttackType attackType, bool isTurn) const {
    if (attackType != ActorAttackType::MELEE) return {};
    return Mirror(heroChargeNearPos, pvpCentrePos, isTurn);
}
WEAK CommonUtility::Vec2 FightingManager::GetHeroPosByIndex(std::int32_t index, bool isTurn) const {
    if (index < 0 || index > 4) return {};
    return Mirror(heroPosList[index], pvpCentrePos, isTurn);
}
}  // namespace BattleClientLib
