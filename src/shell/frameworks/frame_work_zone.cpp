/*
 * Carries the zone, the battle and the battle replay from begin to end. In each frame the zone and
 * the battle first turn a pending tap into an event or a call on a character, then step the
 * characters and the camera; the replay takes no taps. Taps arrive through the shared PLAYER
 * state, and the frame that reads one clears it. The zone and the replay also run
 * NET::GAME_REQ::Process, the battle does not. Both battle kinds leave through one common end
 * step.
 */
#include "shell/frameworks/frame_work_zone.h"

#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "core/events/event_manager.h"
#include "core/pools/game_object_pool.h"
#include "online/net_game_req.h"
#include "script/lua_manager.h"
#include "script/script_entry_points.h"
#include "shell/ports.h"
#include "shell/settings/quality_manager.h"
#include "world/cameras/base_camera.h"
#include "world/cameras/battle_camera_controller.h"
#include "world/cameras/camera_controller.h"
#include "world/map/map_manager.h"

using CustomEventSystem::EventManager;
namespace EntryPoints = LuaFramework::EntryPoints;

namespace {

/// Scene type of the guild scenes, where taps on other players open nothing.
constexpr std::int32_t kGuildSceneType = 5;

void CallScript(std::string_view name) {
    if (auto host = LuaFramework::LuaManager::Inst()) host->Call(name);
}

void OnEnterMap() {
    if (auto map = MapManager::Inst()) map->OnEnterZone();
}

/// The registry's step and the current camera's animation step.
void TickCharactersAndCamera(float deltaTime) {
    if (auto registry = CharacterManager::Inst()) registry->OnProcess(deltaTime);
    eng::Handle<CameraController> cameras = CameraController::Inst();
    // Either the controller or its current camera may be missing; the characters are stepped all
    // the same.
    if (cameras && cameras->CurCamera()) cameras->CurCamera()->ProcessCameraAnim(deltaTime);
}

void LeaveCharacters() {
    if (auto registry = CharacterManager::Inst()) registry->OnLeaveZone();
}

/// The battle's common end: the local server stops, the characters and the play-back go,
/// the battle camera is reset and the scripts hear of it.
void EndBattleScene(bool stopClientWalk) {
    ShellPorts::Ui().OnEndScene(false);
    ShellPorts::Game().SetLocalServerStart(false);
    if (stopClientWalk) PLAYER::StopClientFindPathState();
    LeaveCharacters();
    ShellPorts::Game().LeaveBattleScene();
    eng::Handle<CameraController> cameras = CameraController::Inst();
    if (cameras && cameras->battleCamera) cameras->battleCamera->ResetCameraState();
    CallScript(EntryPoints::kEndBattle);
    if (auto pools = Common::GameObjectPool::GameObjectPoolManager::Inst())
        pools->ClearPool(Common::GameObjectPool::PoolType::DAMAGE_TIPS_POOL);
}

/// The tapped character, when a tap is pending and it is another character released on.
eng::Handle<Actor> TappedOther() {
    eng::Handle<Actor> target = PLAYER::inputTargetActor;
    // Callers read mInfo without a test of their own, so a target without one has to be turned
    // away here.
    if (!target || !target->mInfo || target->IsMyActor() || !PLAYER::InputIsUp) return {};
    return target;
}

std::string Decimal(std::int64_t value) { return std::to_string(value); }

}  // namespace

// ---- Zone ----

void FrameWork_Zone::BeginScene() {
    // The map is entered before the scripts hear of the begin, so their handler runs after the
    // map's own step.
    OnEnterMap();
    ShellPorts::Game().SetJoyStickEnable(true);
    CallScript(EntryPoints::kBeginZone);
}

void FrameWork_Zone::LoadedScene() { CallScript(EntryPoints::kLoadedZoneScene); }

void FrameWork_Zone::Process(float deltaTime) {
    ProcessInput();
    TickCharactersAndCamera(deltaTime);
    NET::GAME_REQ::Process(deltaTime);
}

void FrameWork_Zone::ProcessInput() {
    if (!PLAYER::IsPlayerInput) return;
    // The tap is consumed whatever it hits.
    PLAYER::IsPlayerInput = false;
    eng::Handle<Actor> target = TappedOther();
    auto map = MapManager::Inst();
    // In a hunting boss scene taps do nothing. Without a map manager the scene tests here and
    // below count as false, and the tap is still routed.
    if (!target || (map && map->IsHuntingBossScene())) return;
    eng::Handle<PCActor> own = PLAYER::CurrentActor();
    // With no local character both flags are false, so NPC taps take the ordinary zone path.
    const bool ownFollows = own && own->isFollow;
    const bool ownInCamp = own && own->isInCampMap;
    const ActorInfo &info = *target->mInfo;
    const std::int32_t id = info.id;
    // While the local character follows, this branch is skipped and the tap falls through to the
    // goods and player tests.
    if (info.IsNPC() && !ownFollows) {
        if (ownInCamp) {
            // In a camp this is the only event: neither CLICK_NPC nor a head-up display request
            // follows.
            EventManager::Dispatch("CLICK_CAMP_NPC", eng::Value(id));
            return;
        }
        // NPC 1203 gives the list "1203" and an empty second text. The list is overwritten for
        // each request, so its content holds only until the next tap.
        tempMsg = {Decimal(id), ""};
        EventManager::Dispatch("CLICK_NPC", eng::Value(id));
        // A gate raises the click event alone, without a head-up display request.
        if (!info.IsGate()) target->CheckTargetDis("SHOW_NPC_HUD", tempMsg);
        return;
    }
    if (info.IsGoods()) {
        EventManager::Dispatch("CLICK_GOODS", eng::Value(id));
        return;
    }
    if (!info.IsPC()) return;
    const bool ownInGuild = own && own->isInGuildMap;
    if (ownInGuild || (map && map->sceneType == kGuildSceneType) || ownInCamp) return;
    // The order is base id, skin id, name, level, with numbers in decimal: base id 7, skin 2 and
    // level 30 give "7", "2", the name and "30".
    tempMsg = {Decimal(info.baseId), Decimal(info.skinId), info.name, Decimal(info.level)};
    target->CheckTargetDis("SHOW_PC_HUD", tempMsg);
}

void FrameWork_Zone::EndScene() {
    auto map = MapManager::Inst();
    // These map steps depend on the local character, so they come before LeaveCharacters. A camp
    // is left for the zone map first, then an open UI scene is closed.
    if (eng::Handle<PCActor> own = PLAYER::CurrentActor(); own && map) {
        if (own->isInCampMap) map->SwitchToZoneMap();
        if (map->IsInUIScene()) map->LeaveCurUIScene();
    }
    PLAYER::StopClientFindPathState();
    LeaveCharacters();
    ShellPorts::Ui().OnEndScene(false);
    ShellPorts::Game().SetJoyStickEnable(false);
    CallScript(EntryPoints::kEndZone);
}

// ---- Battle ----

void FrameWork_Battle::BeginScene() {
    QualityManager::SwitchToDefaultFps();
    OnEnterMap();
    ShellPorts::Game().SetJoyStickEnable(false);
    CallScript(EntryPoints::kBeginBattle);
}

void FrameWork_Battle::LoadedScene() { CallScript(EntryPoints::kLoadedBattleScene); }

void FrameWork_Battle::Process(float deltaTime) {
    // Comes before the tick, so a target chosen by a tap is handed over before the characters step
    // in this frame.
    ProcessInput();
    TickCharactersAndCamera(deltaTime);
}

void FrameWork_Battle::ProcessInput() {
    if (!PLAYER::IsPlayerInput) return;
    // Cleared before the target is tested, so a tap that hits nothing is not tried again in the
    // next frame.
    PLAYER::IsPlayerInput = false;
    eng::Handle<Actor> target = TappedOther();
    if (!target) return;
    eng::Handle<PCActor> own = PLAYER::CurrentActor();
    const ActorInfo &info = *target->mInfo;
    if (info.IsNPC()) {
        // The event goes out even without a local character; only the call after it needs one.
        EventManager::Dispatch("CLICK_NPC", eng::Value(info.id));
        if (own) own->SetBattleForward(target);
    } else if (info.IsGoods()) {
        EventManager::Dispatch("CLICK_GOODS", eng::Value(info.id));
    } else if (!info.IsPC() && info.IsMonster()) {
        // The player test comes first, so an info that counts as both player and monster does not
        // become a target.
        if (own) own->SetTarget(target, true);
    }
}

void FrameWork_Battle::EndScene() { EndBattleScene(true); }

// ---- Battle video ----

void FrameWork_BattleVideo::BeginScene() {
    QualityManager::SwitchToDefaultFps();
    OnEnterMap();
    CallScript(EntryPoints::kBeginBattle);
}

void FrameWork_BattleVideo::LoadedScene() { CallScript(EntryPoints::kLoadedBattleScene); }

void FrameWork_BattleVideo::Process(float deltaTime) {
    TickCharactersAndCamera(deltaTime);
    NET::GAME_REQ::Process(deltaTime);
}

// False skips PLAYER::StopClientFindPathState; the rest of the clean-up is the same as for a
// played battle.
void FrameWork_BattleVideo::EndScene() { EndBattleScene(false); }
