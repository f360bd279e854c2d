// The battle manager's camera cues, mirroring, target touch and remembered targets.

#include "actors/actor.h"
#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "actors/records/actor_info.h"
#include "battle/battle_actors.h"
#include "battle/battle_manager.h"
#include "battle/battle_unit_action.h"
#include "battle/records/hero_info.h"
#include "battle/skill_manager.h"
#include "core/settings/constants.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/space/collider.h"
#include "engine/space/ray.h"
#include "world/camera_anim/camera_animation_data.h"
#include "world/cameras/battle_camera_controller.h"

namespace Battle {

namespace {

using BattleClientLib::FindActor;

using CameraAnim::CameraAnimConst;

// The z offset for a battle entered in the Started state; every other state takes the larger
// kOpenCameraZ.
constexpr float kStartedCameraZ = 12.8f;
constexpr float kOpenCameraZ = 17.5f;
constexpr std::int32_t kMirroredTeam = 2;

}  // namespace

// Reads initDungeonState, so that must be set before this call. Started gives the offset (0, 3.5,
// 12.8); the other four states, Stopped and Closed included, give (0, 3.5, 17.5).
void BattleManager::SetBattleStartCamera() {
    if (!battleCamera) return;
    float z = initDungeonState == DungeonState::Started ? kStartedCameraZ : kOpenCameraZ;
    battleCamera->SetCameraOffset(eng::Vec3{0, 3.5f, z}, eng::Vec3{3.2f, 180, 0});
}

void BattleManager::StartEnterBattleCameraAnim() {
    // The entry plays for a dungeon that had not started when it was entered, and for every video.
    // Coming into a Started battle skips both the camera animation and the boss's sound.
    bool fresh = initDungeonState == DungeonState::Created || initDungeonState == DungeonState::Open;
    if (!fresh && !isVideo) return;
    if (battleCamera) {
        battleCamera->PlayCameraAnim(CameraAnimConst::ENTER_BATTLE_CAMERA_ANIM, false, {});
        // The loading closes after the frame's camera steps: the camera takes the entry's
        // first view now, so that no frame shows the start offset once the battle is seen.
        battleCamera->ProcessCameraAnim(0);
        battleCamera->PlaceNow();
        battleCamera->StartEnterBattleSpeedBlur();
    }
    auto registry = CharacterManager::Inst();
    if (!registry) return;
    // The loop walks a copy, so a change to mActorList while a sound is started cannot invalidate
    // the iteration.
    auto actors = registry->mActorList;
    for (const auto &[id, actor] : actors) {
        auto monster = actor.As<MonsterActor>();
        // The loop stops after the first boss found, so a battle with two bosses plays one "born"
        // sound. This part runs even without a battle camera.
        if (!monster || !monster->IsBoss()) continue;
        actor->PlayAnimSoundConfig("born");
        break;
    }
}

void BattleManager::StartDefaultCameraAnim() {
    if (battleCamera) battleCamera->PlayCameraAnim(CameraAnimConst::BATTLE_DEFAULT_CAMERA_ANIM, false, {});
}

// Whoever is not a melee hero gets the default view, but isTurn is still passed on, so that view
// can be mirrored too.
void BattleManager::StartAttackPosCameraAnim(bool isHero, bool isTurn, std::int32_t attackType) {
    // A ranged hero attacks from its slot: the default view, never a ranged position.
    const char *name = isHero && attackType == std::int32_t(ActorAttackType::MELEE)
                           ? CameraAnimConst::BATTLE_LEFT_MELEE_POS
                           : CameraAnimConst::BATTLE_DEFAULT_CAMERA_ANIM;
    if (battleCamera) battleCamera->PlayCameraAnim(name, isTurn, {});
}

void BattleManager::StartSelectAllyCameraAnim() {
    if (battleCamera) battleCamera->PlayCameraAnim(CameraAnimConst::BATTLE_LEFT_ALLY_POS, false, {});
}

void BattleManager::StartCurActorAttckPosCameraAnim() {
    // Acts only while the ally-selection view is the current one, which brings the camera back
    // from StartSelectAllyCameraAnim. Without this test, a call at another moment would replace
    // whatever animation is current.
    if (!curUnitAction || !IsCurAnim(CameraAnimConst::BATTLE_LEFT_ALLY_POS)) return;
    auto actor = curUnitAction->curActor;
    if (!actor || !actor->mInfo || !actor->mInfo->IsHero()) return;
    StartAttackPosCameraAnim(true, IsTurnBattleCamera(actor->mInfo->id),
                             std::int32_t(actor->mInfo->attackType));
}

bool BattleManager::IsCurAnim(const std::string &animName) const {
    return battleCamera && battleCamera->IsCurAnim(animName);
}

// An unknown unit, or one without info, counts as not mirrored. The team number is read from the
// hero or monster record, hence the casts; a failed cast also gives false.
bool BattleManager::IsTurnBattleCamera(std::int32_t instanceId) const {
    auto actor = FindActor(instanceId);
    if (!actor || !actor->mInfo) return false;
    if (actor->mInfo->IsHero()) {
        auto hero = std::dynamic_pointer_cast<BattleClientLib::HeroInfo>(actor->mInfo);
        bool shape = actor->IsHeroModel() || actor->IsPlayerModel() || actor->IsNPCModel();
        return shape && hero && hero->teamType == kMirroredTeam;
    }
    if (actor->mInfo->IsMonster()) {
        auto monster = std::dynamic_pointer_cast<MonsterInfo>(actor->mInfo);
        // A monster is mirrored only when it wears a hero model: on team 2 with any other model it
        // still gives false, whereas a hero may have a hero, player or NPC model.
        return actor->IsHeroModel() && monster && monster->teamType == kMirroredTeam;
    }
    return false;
}

// Fixing first stops the running animation and returns to the default view. Releasing only clears
// the flag and leaves the view as it is. The camera cues here do not test the flag; callers ask
// IsSkipCameraAnim.
void BattleManager::SetBattleCameraIsFixed(bool isFixed) {
    if (isFixed) {
        if (battleCamera) battleCamera->StopCameraAnim();
        StartDefaultCameraAnim();
    }
    isFixedCamera = isFixed;
}

void BattleManager::OnOpenActorInfo(const eng::Value &param) {
    if (battleCamera) battleCamera->OnOpenActorInfo(param.AsBool());
}

void BattleManager::OnCloseActorInfo(const eng::Value &) {
    if (battleCamera) battleCamera->OnCloseActorInfo();
}

// ---- Touch ----

void BattleManager::ProcessInput() {
    int count = eng::Input::isMobile() ? GetTouchCount(true) : GetTouchCount(false);
    if (count != 0 && isInputSwitch) OnSelectTouch(count);
}

int BattleManager::GetTouchCount(bool realTouch) const {
    if (realTouch) return eng::Input::touchCount();
    // The release frame has to count as a touch, because OnSelectTouch acts on the release; with a
    // count of 0 ProcessInput would never pass it on.
    bool mouse =
        eng::Input::GetMouseButtonDown(0) || eng::Input::GetMouseButton(0) || eng::Input::GetMouseButtonUp(0);
    return mouse ? 1 : 0;
}

// On mobile the index picks a finger, and one out of range returns false with a reset message.
// Elsewhere it picks a mouse button and the result is true even when nothing is pressed, with Type
// left at its default.
bool BattleManager::GetTouchMsg(int index, TouchMsg &msg) const {
    msg = TouchMsg();
    if (eng::Input::isMobile()) {
        if (index < 0 || index >= eng::Input::touchCount()) return false;
        eng::Touch touch = eng::Input::GetTouch(index);
        switch (touch.phase) {
            case eng::TouchPhase::Began:
                msg.Type = TouchType::Down;
                break;
            case eng::TouchPhase::Moved:
            case eng::TouchPhase::Stationary:
                msg.Type = TouchType::Move;
                break;
            case eng::TouchPhase::Ended:
                msg.Type = TouchType::Up;
                break;
            case eng::TouchPhase::Canceled:
                break;
        }
        msg.Position = eng::Vec3{touch.position.x, touch.position.y, 0};
        msg.fingerId = touch.fingerId;
        return true;
    }
    // Down is tested before held, so a frame in which both are true is reported as Down and not as
    // Move.
    if (eng::Input::GetMouseButtonDown(index))
        msg.Type = TouchType::Down;
    else if (eng::Input::GetMouseButton(index))
        msg.Type = TouchType::Move;
    else if (eng::Input::GetMouseButtonUp(index))
        msg.Type = TouchType::Up;
    msg.Position = eng::Input::mousePosition();
    msg.fingerId = 0;
    return true;
}

void BattleManager::OnSelectTouch(int touchCnt) {
    // Two or more fingers never choose a target.
    if (touchCnt != 1) return;
    TouchMsg touch;
    if (!GetTouchMsg(0, touch)) return;
    if (touch.Type != TouchType::Up || !battleCamera || !battleCamera->mainUICameraRef) return;
    eng::Ray ray = battleCamera->mainUICameraRef->ScreenPointToRay(touch.Position);
    // Without a "Character" layer nothing can be touched.
    int layer = CameraLayer::ACTOR_LAYER();
    // The layer becomes a bit of a 32-bit mask, so it must lie in 0 to 31. Layer 8, for example,
    // gives 1 << 8 = 256. The shift is done unsigned so that layer 31 fits.
    if (layer < 0 || layer > 31) return;
    int mask = int(1u << unsigned(layer));
    eng::Handle<Actor> touched;
    // The first box collider in the returned order decides, and other collider shapes are passed
    // over. The actor is looked up on the collider's parent; if there is none, the search still
    // ends and the target stays unchanged.
    for (const auto &hit : eng::Physics::RaycastAll(ray, kTouchRayLength, mask)) {
        auto box = hit.collider.As<eng::BoxCollider>();
        if (!box) continue;
        auto parent = box->transform()->parent();
        if (parent) touched = parent->object()->GetComponent<Actor>();
        break;
    }
    if (!touched || !curUnitAction || !curUnitAction->curActor) return;
    if (auto skills = curUnitAction->curActor->skillManager) skills->OnChangeSkillTarget(touched);
}

// Sets the switch that ProcessInput checks. A true parameter, or no acting unit with skills, turns
// touch targeting off; otherwise the skill manager decides.
void BattleManager::OnSelectSkillTarget(const eng::Value &param) {
    auto actor = curUnitAction ? curUnitAction->curActor : eng::Handle<Actor>();
    if (param.AsBool() || !actor || !actor->skillManager) {
        isInputSwitch = false;
        return;
    }
    isInputSwitch = actor->skillManager->CheckIsSkillSelectTarget();
}

// ---- Remembered targets ----

void BattleManager::SaveSkillTargets(std::int32_t targetCamp, std::int32_t targetCount,
                                     std::vector<std::int32_t> ids) {
    // Replaces the list kept for the same camp and count. An empty list is stored as well, and is
    // later returned as an empty list, not as null.
    saveSkillTargetDic[TargetCampType(targetCamp)][targetCount] = std::move(ids);
}

// Looks up without inserting. The pointer refers into the map, so a later save for the same camp
// and count changes what it shows; copy the ids to keep them.
const std::vector<std::int32_t> *BattleManager::GetSaveSkillTargets(std::int32_t targetCamp,
                                                                    std::int32_t targetCount) const {
    std::int32_t count = targetCount;
    auto byCamp = saveSkillTargetDic.find(TargetCampType(targetCamp));
    if (byCamp == saveSkillTargetDic.end()) return nullptr;
    auto byCount = byCamp->second.find(count);
    return byCount == byCamp->second.end() ? nullptr : &byCount->second;
}

}  // namespace Battle
