// The Show and Close operations of the seven backdrop kinds, each read from its own
// settings table.
#include <string>

#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "actors/pc_actor.h"
#include "actors/player.h"
#include "core/log/log_util.h"
#include "core/tables/data_list_manager.h"
#include "core/util/game_util.h"
#include "engine/animation/animator.h"
#include "engine/scene/object.h"
#include "presentation/sound/sound_manager.h"
#include "world/backdrop/backdrop_steps.h"
#include "world/backdrop/ui_scene_controller.h"
#include "world/cameras/base_camera.h"
#include "world/cameras/camera_controller.h"
#include "world/cameras/main_camera_controller.h"
#include "world/effects/bg_fog_effect.h"
#include "world/map/map_color_controller.h"
#include "world/map/map_manager.h"

namespace {

using namespace BackdropSteps;

// Each Show method and its Close method pass the same table name, so both take the scene name from
// the same SceneName row.
constexpr const char *kChangeJob = "ChangeJobClientConfig";
constexpr const char *kTavern = "TavernNewSceneConfig";
constexpr const char *kGuild = "GuildSceneConfig";
constexpr const char *kFish = "FishSceneClientConfig";
constexpr const char *kHunting = "MechanicalAnimalKillSceneConfig";
constexpr const char *kRelic = "RelicSceneClientConfig";
constexpr const char *kSpace = "SpaceExplorationSceneConfig";
constexpr const char *kTavernMusic = "BGM_C_bar_01";
constexpr const char *kSpaceCameraAnim = "SpaceExplorationCameraAnim";
/// The zone camera's left and right bounds in the tavern and the guild hall.
constexpr float kTavernLeft = 3995, kTavernRight = 4005;
// Each pair spans ten units, centred on 4000 for the tavern and on 5000 for the guild hall.
constexpr float kGuildLeft = 4995, kGuildRight = 5005;
/// The class change starts the states of two animators.
constexpr std::size_t kChangeJobAnimators = 2;

/// "r,g,b" as an opaque colour.
eng::Color ColorSetting(const std::string &table, const std::string &row) {
    // The numbers are used as written, without scaling, and an absent part counts as 0: "0.2,0.4"
    // gives red 0.2, green 0.4, blue 0 and alpha 1.
    std::vector<std::string> parts = Split(Setting(table, row), ',');
    auto channel = [&](std::size_t i) { return i < parts.size() ? OKTUtil::ToFloat(parts[i]) : 0.0f; };
    return eng::Color(channel(0), channel(1), channel(2), 1);
}

}  // namespace

// Switches the map to the scene named in the table, at the position EnterPos reads from it.
// Without a map manager nothing is switched, yet the calling Show method still runs its other
// steps, so those must not rely on the switch having happened.
void UISceneController::EnterBackdrop(const std::string &table, bool integerPos) {
    eng::Vec2 pos = EnterPos(table, integerPos);
    if (eng::Handle<MapManager> map = MapManager::Inst())
        map->SwitchToUIScene(Setting(table, "SceneName"), pos.x, pos.y);
}

// Reads the same SceneName row as EnterBackdrop, so the scene being left is the one that was
// entered as long as both calls get the same table.
void UISceneController::LeaveBackdrop(const std::string &table) {
    if (eng::Handle<MapManager> map = MapManager::Inst())
        map->SwitchToZoneFromUIScene(Setting(table, "SceneName"));
}

// Pairs the animator nodes with the states by position, up to count nodes. A state list that is
// too short falls back to its first entry: nodes "A,B" with states "idle" start "idle" on both,
// while "idle,turn" starts "turn" on B. Fewer nodes than count is no error.
void UISceneController::StartStatesOnNodes(const std::string &table, const std::string &statesRow,
                                           std::size_t count) {
    std::vector<std::string> nodes = Split(Setting(table, "Scene_Ani_Node"), ',');
    std::vector<std::string> states = Split(Setting(table, statesRow), ',');
    for (std::size_t i = 0; i < count && i < nodes.size(); ++i)
        StartSceneAnimation(nodes[i], i < states.size() ? states[i] : states.empty() ? "" : states.front());
}

// ---- Class change ----

void UISceneController::ShowChangeJobScene() {
    EnterBackdrop(kChangeJob, true);
    ShowMainUI(false);
    ShowPlayerOnZoneCamera(false);
    SetGestures(false);
    StartStatesOnNodes(kChangeJob, "Scene_Normal_Ani", kChangeJobAnimators);
}

// Reverses the interface, player and gesture switches of ShowChangeJobScene. The sky and map
// colours are not handled here; they belong to the pair StartChangeJobAnim and
// SetChangeJobSceneNormal.
void UISceneController::CloseChangeJobScene() {
    LeaveBackdrop(kChangeJob);
    ShowMainUI(true);
    ShowPlayerOnZoneCamera(true);
    SetGestures(true);
}

// Sky box and map get the same duration from Scene_Darken_Time, so both colour changes take
// equally long. The map part is skipped when there is no colour controller; the effects and
// animator states start regardless.
void UISceneController::StartChangeJobAnim() {
    float time = OKTUtil::ToFloat(Setting(kChangeJob, "Scene_Darken_Time"));
    SetSkyBoxColorTansition(time, ColorSetting(kChangeJob, "Scene_Darken_Color"));
    if (mapColorCtrl) mapColorCtrl->SetSceneColor(mapColorCtrl->allDarkColor, 0, time);
    SetAnimationEffect(Setting(kChangeJob, "Scene_Effect"), true);
    SetAnimationEffect(true);
    StartStatesOnNodes(kChangeJob, "Scene_Change_Job_Ani", kChangeJobAnimators);
}

// The counterpart of StartChangeJobAnim: it has its own duration and sky colour rows, takes the
// map colour to white and puts the animators back in the states ShowChangeJobScene started.
void UISceneController::SetChangeJobSceneNormal() {
    float time = OKTUtil::ToFloat(Setting(kChangeJob, "Scene_Lighten_Time"));
    SetSkyBoxColorTansition(time, ColorSetting(kChangeJob, "Scene_Lighten_Color"));
    if (mapColorCtrl) mapColorCtrl->SetSceneColor(eng::Color::white(), 1, time);
    StartStatesOnNodes(kChangeJob, "Scene_Normal_Ani", kChangeJobAnimators);
    SetAnimationEffect(false);
}

// ---- Tavern and guild hall ----

void UISceneController::ShowTavernScene() {
    EnterBackdrop(kTavern, false);
    eng::Handle<PCActor> player = PLAYER::CurrentActor();
    if (player) player->SetTavernMapPlayer();
    FacePlayer(OKTUtil::ToFloat(Setting(kTavern, "Character_Enter_Rot")));
    if (eng::Handle<SoundManager> sound = SoundManager::Inst()) sound->PlaySourceBGM(kTavernMusic);
    ZoneBoundariesOn(kTavernLeft, kTavernRight);
    std::vector<std::string> npcs = Split(Setting(kTavern, "TavernNPC"), ',');
    eng::Handle<CharacterManager> registry = CharacterManager::Inst();
    // The first listed NPC stands for the whole list. With "101,102", an existing actor for 101
    // means that neither is bound again, so a repeated visit does not bind the same NPCs twice.
    if (npcs.empty() || !registry || registry->GetNPCActor(OKTUtil::ToInt(npcs.front()))) return;
    // An id without a row in NPCConfig is passed over and the remaining ids are still bound.
    for (const std::string &id : npcs)
        if (auto row = DataProperty::DataListManager::Inst().GetData("NPCConfig", OKTUtil::ToInt(id)))
            registry->BindNPC(row);
}

// Undoes the scene switch, the player's tavern state, the music and the zone bounds. The NPCs
// bound on entry are not named here; the check on the first NPC in ShowTavernScene covers the next
// visit.
void UISceneController::CloseTavernScene() {
    LeaveBackdrop(kTavern);
    if (eng::Handle<PCActor> player = PLAYER::CurrentActor()) player->LeaveTavernMapPlayer();
    if (eng::Handle<SoundManager> sound = SoundManager::Inst()) sound->PlayCurZoneSourceBGM();
    ZoneBoundariesOff();
}

void UISceneController::ShowGuildScene() {
    EnterBackdrop(kGuild, false);
    if (eng::Handle<CharacterManager> registry = CharacterManager::Inst())
        registry->OnUpdateNpcActorVisible();
    if (eng::Handle<PCActor> player = PLAYER::CurrentActor()) player->SetGuildMapPlayer();
    FacePlayer(OKTUtil::ToFloat(Setting(kGuild, "Character_Enter_Rot")));
    // The bounds set here stay in force until CloseGuildScene calls ZoneBoundariesOff, so the two
    // methods must be called as a pair.
    ZoneBoundariesOn(kGuildLeft, kGuildRight);
}

void UISceneController::CloseGuildScene() {
    LeaveBackdrop(kGuild);
    if (eng::Handle<PCActor> player = PLAYER::CurrentActor()) player->LeaveGuildMapPlayer();
    if (eng::Handle<SoundManager> sound = SoundManager::Inst()) sound->PlayCurZoneSourceBGM();
    ZoneBoundariesOff();
}

// ---- Fishing and hunting ----

void UISceneController::ShowFishScene() {
    // The fog component is looked up first but used last. Both the child object and its component
    // may be missing, in which case the reset at the end is skipped.
    eng::Handle<BgFogEffect> fog;
    if (eng::Handle<eng::Object> sky = object()->FindChild("SkyBoxFog"))
        fog = sky->GetComponent<BgFogEffect>();
    PlayerToIdle();
    if (eng::Handle<CameraController> cameras = CameraController::Inst()) cameras->UsePVPCamera();
    CameraBackOnPlayer();
    EnterBackdrop(kFish, false);
    PlayerHeightZero();
    PLAYER::SetJoyStickEnable(false);
    ShowMainUI(false);
    // Fishing runs on the camera chosen by UsePVPCamera, so the player is hidden on the battle
    // camera. The other kinds that hide the player do so on the zone camera.
    ShowPlayerOnBattleCamera(false);
    // The fog's camera is reset only after the camera change and the map switch are done; an
    // earlier reset would come before the view it has to match.
    if (fog) fog->ResetMainCamera();
}

// The zone camera is chosen before CameraBackOnPlayer, just as the Show method chooses its camera
// first. The joystick is enabled only after SnapPlayer, so input does not return before the player
// is placed.
void UISceneController::CloseFishScene() {
    LeaveBackdrop(kFish);
    if (eng::Handle<CameraController> cameras = CameraController::Inst()) cameras->UsePVECamera();
    CameraBackOnPlayer();
    SnapPlayer();
    PLAYER::SetJoyStickEnable(true);
    ShowMainUI(true);
    ShowPlayerOnBattleCamera(true);
}

// The camera lets go of its target before the map switch, so that a move of the player during the
// switch does not pull it along. CloseMechanicalAnimalKillScene gives the target back with
// CameraBackOnPlayer.
void UISceneController::ShowMechanicalAnimalKillScene() {
    PlayerToIdle();
    if (eng::Handle<MainCameraController> zone = CameraController::Zone()) zone->SetChangeJobBackCamera();
    CameraDropTarget();
    SetGestures(false);
    EnterBackdrop(kHunting, false);
    PlayerHeightZero();
    ShowMainUI(false);
    ShowPlayerOnZoneCamera(false);
}

void UISceneController::CloseMechanicalAnimalKillScene() {
    LeaveBackdrop(kHunting);
    CameraBackOnPlayer();
    SetGestures(true);
    SnapPlayer();
    ShowMainUI(true);
    ShowPlayerOnZoneCamera(true);
}

// ---- Relics ----

void UISceneController::ShowRelicScene() {
    PlayerToIdle();
    CameraDropTarget();
    EnterBackdrop(kRelic, true);
    PlayerHeightZero();
    ShowMainUI(false);
    ShowPlayerOnZoneCamera(false);
    SetGestures(false);
    SetAnimationEffect(false);
    std::vector<std::string> nodes = Split(Setting(kRelic, "Scene_Ani_Node"), ',');
    // The state setting is taken whole, not split at commas as in StartStatesOnNodes, so the first
    // two animators both start in the same state.
    std::string normal = Setting(kRelic, "Scene_Normal_Ani");
    for (std::size_t i = 0; i < 2 && i < nodes.size(); ++i) StartSceneAnimation(nodes[i], normal);
}

void UISceneController::CloseRelicScene() {
    LeaveBackdrop(kRelic);
    CameraBackOnPlayer();
    SetGestures(true);
    SnapPlayer();
    ShowMainUI(true);
    ShowPlayerOnZoneCamera(true);
}

// Entering and leaving a slot differ only in the settings rows they read; RelicAnim does the work
// for both.
void UISceneController::EnterRelicAnim(std::int32_t index) {
    RelicAnim(index, "Scene_Enter_Effect_", "Scene_Enter_Ani");
}
void UISceneController::ExitRelicAnim(std::int32_t index) {
    RelicAnim(index, "Scene_Exit_Effect_", "Scene_Exit_Ani");
}

void UISceneController::RelicAnim(std::int32_t index, const char *effectRow, const char *stateRow) {
    // Effects are switched off first, so that those of a previously shown slot do not stay on
    // beside the new ones.
    SetAnimationEffect(false);
    // The slot number completes the row name: slot 2 on entering reads "Scene_Enter_Effect_2".
    // Effect nodes are separated by '|', whereas the animator nodes below use ','.
    for (const std::string &node : Split(Setting(kRelic, effectRow + std::to_string(index)), '|'))
        SetAnimationEffect(node, true);
    std::vector<std::string> nodes = Split(Setting(kRelic, "Scene_Ani_Node"), ',');
    // Slots count from 1; a slot without an animator name starts nothing.
    if (index < 1 || std::size_t(index) > nodes.size()) {
        BrenicLog::LogUtil::ErrorFormat("UISceneController", "RelicAnim", "relic slot {0} has no animator",
                                        {std::to_string(index)});
        return;
    }
    // Slot 1 is the first node. The lower bound tested above is needed for 0, which would pass the
    // size test and then wrap round to a huge index here.
    StartSceneAnimation(nodes[std::size_t(index) - 1], Setting(kRelic, stateRow), 0.0f);
}

// ---- Space exploration ----

void UISceneController::ShowSpaceExplorationScene() {
    PlayerToIdle();
    eng::Handle<CameraController> cameras = CameraController::Inst();
    if (cameras) cameras->UsePVECamera();
    if (eng::Handle<MainCameraController> zone = CameraController::Zone()) zone->SetSpaceExplorationCamera();
    SetGestures(false);
    // The current camera is fetched after UsePVECamera, so the changes below reach the camera just
    // chosen and not the one used before.
    if (eng::Handle<BaseCamera> camera = CameraController::Current()) {
        camera->RemoveCameraTargetTransform();
        camera->SetBloomIsEnabled(false);
        camera->SetBokehIsEnabled(false);
        // The animation starts without an end callback, so none of the steps below wait for it.
        camera->PlayCameraAnim(kSpaceCameraAnim, false, {});
    }
    EnterBackdrop(kSpace, true);
    PlayerHeightZero();
    ShowMainUI(false);
    ShowPlayerOnZoneCamera(false);
}

void UISceneController::CloseSpaceExplorationScene() {
    LeaveBackdrop(kSpace);
    eng::Handle<MainCameraController> zone = CameraController::Zone();
    if (zone) zone->ResetSpaceExplorationCamera();
    SetGestures(true);
    if (eng::Handle<BaseCamera> camera = CameraController::Current()) {
        // Bloom and bokeh are set on outright; ShowSpaceExplorationScene stores no earlier values
        // to go back to.
        camera->SetBloomIsEnabled(true);
        camera->SetBokehIsEnabled(true);
    }
    CameraBackOnPlayer();
    SnapPlayer();
    ShowMainUI(true);
    ShowPlayerOnZoneCamera(true);
}
