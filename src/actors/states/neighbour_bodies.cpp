// Members of the player character, the character registry, the local player's stick and
// the battle that the states call, for as long as their own files do not define them. Each
// is weak: the owner's definition replaces it at link time. The battle geometry's lookups
// do their few lines; the rest report that they are not built and give a neutral result.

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
#include "presentation/shading/pet_shader_manager.h"

#define WEAK [[gnu::weak]]

WEAK void PCActor::BindWeaponById(std::int32_t) { eng::NotBuilt("PCActor::BindWeaponById"); }
WEAK void PCActor::RemoveCurWeapon() { eng::NotBuilt("PCActor::RemoveCurWeapon"); }

// Without the fade the pet changes at once, so it still hides for a pet's skill and shows after.
WEAK void PetShaderManager::FadeTo(float, float, bool, std::function<void()> callback) {
    eng::NotBuilt("PetShaderManager::FadeTo");
    if (callback) callback();
}

WEAK bool PLAYER::IsUsingJoystick() {
    eng::NotBuilt("PLAYER::IsUsingJoystick");
    return false;
}

WEAK void CharacterManager::RemoveNPCActorById(std::int32_t, bool) {
    eng::NotBuilt("CharacterManager::RemoveNPCActorById");
}

namespace Battle {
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
