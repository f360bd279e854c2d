/*
 * Switches the player between the zone and a camp map that stays loaded but hidden. InitAwake
 * reads the configured positions, collects the optional components and hides the whole hierarchy.
 * SetCampMapInfo shows it again and does the one-time work, such as the navigation mesh and the
 * NPCs, on entry rather than at start. Moves inside the camp record their destination in
 * targetPos, and the two range checks compare that record with the configured points. The
 * commander's check runs as a callback when its walk ends.
 */
#include "world/map/camp_map_controller.h"

#include <cmath>
#include <string>

#include "actors/character_manager.h"
#include "actors/kinds.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "core/settings/constants.h"
#include "core/settings/res_ext.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "core/text/split.h"
#include "core/util/game_util.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/height_fog.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/space/collider.h"
#include "engine/space/nav_mesh.h"
#include "presentation/sound/sound_manager.h"
#include "resources/loader/res_manager.h"
#include "world/cameras/base_camera.h"
#include "world/cameras/camera_controller.h"
#include "world/effects/bg_fog_effect.h"
#include "world/map/map_camera_config.h"
#include "world/map/map_color_controller.h"
#include "world/map/sub_map_walk_test.h"

namespace {

constexpr const char *kTable = "CommanderClientConfig";
constexpr const char *kNavMeshPath = "Zone/C_yingdi_01/NavMesh";
constexpr const char *kNavMeshNode = "NavMeshNode";
constexpr float kCheckFacing = 270;
/// The check sound and the commander's voice by sex (1 male).
constexpr const char *kCheckSound = "commander_AssessHitSound";
constexpr const char *kVoiceMale = "commander_AssessVoiceM";
constexpr const char *kVoiceFemale = "commander_AssessVoiceF";
/// Engine vector equality: squared distance below this.
constexpr float kSameSquared = 1e-10f;

// A missing row reads as an empty string, the same as a row with an empty value.
std::string Setting(const char *row) {
    auto data = DataProperty::DataListManager::Inst().GetData(kTable, row);
    return data ? data->GetString("default") : "";
}

/// "x,z" as two floats; what does not parse reads 0.
eng::Vec2 Position(const char *row) {
    // The text "12.5,-3" gives x 12.5 and y -3, so the map's z travels in the y of the vector.
    // Without a comma the whole text becomes x and y is 0.
    std::string text = Setting(row);
    std::size_t comma = text.find(',');
    if (comma == std::string::npos) return eng::Vec2(OKTUtil::ToFloat(text), 0);
    return eng::Vec2(OKTUtil::ToFloat(text.substr(0, comma)), OKTUtil::ToFloat(text.substr(comma + 1)));
}

// Points must lie closer than 0.00001 units to match, so this recognises a stored copy of a
// configured point and does not measure nearness.
bool Same(eng::Vec2 a, eng::Vec2 b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy < kSameSquared;
}

}  // namespace

void CampMapController::InitAwake() {
    playerEnterPos = Position("Player_Enter_Pos");
    playerCheckPos = Position("Player_Check_Pos");
    playerConferPos = Position("Player_Confer_Pos");
    checkTargetId = OKTUtil::ToInt(Setting("CheckTargetId"));
    FindGround();
    // The named children are optional. A missing one leaves its handle empty, which is why
    // SetCampMapInfo tests the fog and camera handles before use.
    if (eng::Handle<eng::Object> sky = object()->FindChild("SkyBoxFog"))
        bgFogEffect = sky->GetComponent<BgFogEffect>();
    if (eng::Handle<eng::Object> fog = object()->FindChild("Height Fog Global"))
        heightFogGlobal = fog->GetComponent<eng::HeightFog>();
    if (eng::Handle<eng::Object> tools = object()->FindChild("MapEditorTools")) {
        actorShadowCtrl = tools->GetComponent<ActorShadowCtrl>();
        mapColorCtrl = tools->GetComponent<MapColorController>();
        mapCameraConfig = tools->GetComponent<MapCameraConfig>();
    }
    // Hiding and keeping apply to the topmost ancestor, so everything beside this object in the
    // hierarchy goes with it. SetCampMapActive climbs the same way to show it again.
    eng::Handle<eng::Object> root = object();
    while (root->parent()) root = root->parent();
    root->SetActive(false);
    eng::Object::KeepAcrossLoads(root);
}

// The first match wins. Without a match meshCollider keeps its value, and the next entry searches
// again while it is empty.
void CampMapController::FindGround() {
    const int tokLayer = CameraLayer::TOK_LAYER();
    for (eng::Handle<eng::MeshCollider> collider : object()->GetComponentsInChildren<eng::MeshCollider>(true))
        if (collider->object()->layer() == tokLayer) {
            meshCollider = collider;
            return;
        }
}

void CampMapController::SetCampMapActive(bool active) {
    eng::Handle<eng::Object> root = object();
    while (root->parent()) root = root->parent();
    root->SetActive(active);
}

// Leaving hides the camp and puts the player back into its zone state, but releases nothing, so a
// later entry reuses the navigation mesh and the ground.
void CampMapController::SetCampMapInfo(bool isEnter) {
    SetCampMapActive(isEnter);
    eng::Handle<PCActor> player = PLAYER::CurrentActor();
    if (!isEnter) {
        if (player) player->SetZoneMapPlayer();
        return;
    }
    if (!isLoadNavMesh) {
        // Raised before the attempt, so a mesh that fails to load is not requested again on every
        // later entry.
        isLoadNavMesh = true;
        LoadNavMesh();
    }
    // The camp starts hidden, so its ground's collider is made on the first entry.
    if (!meshCollider) FindGround();
    if (bgFogEffect) bgFogEffect->ResetMainCamera();
    // Assigned on each entry because this object outlives scene loads, and the camera it was given
    // earlier may no longer be the current one.
    if (heightFogGlobal) heightFogGlobal->mainCamera = CameraController::CurrentMainCamera();
    eng::Handle<CharacterManager> registry = CharacterManager::Inst();
    if (player) player->SetCampMapPlayer();
    if (registry) registry->OnUpdateNpcActorVisible();
    if (!IsCreatedNPC()) CreateCampNPC();
    if (mapCameraConfig) mapCameraConfig->RefreshCameraConfig();
    if (!registry) return;
    // Runs after the registry's own visibility update, so camp NPCs in the list end up active
    // whatever that update decided.
    for (const auto &[id, npc] : registry->mNPCActorList) {
        std::shared_ptr<NPCInfo> info = registry->GetNPCActorInfo(id);
        if (npc && info && info->npcType == NPCType::CampNPC) npc->SetActorActive(true);
    }
}

void CampMapController::LoadNavMesh() {
    auto data = ResManager::ResLoad<eng::NavMeshData>(kNavMeshPath, std::string(ResExt::SERILIZER_OBJECT));
    if (!data) {
        eng::LogError("Camp Map NavMesh is null!");
        return;
    }
    eng::Handle<eng::Object> node = eng::Object::Create(kNavMeshNode, object());
    // This is the world position, not the local one, so an offset of the parent does not shift the
    // mesh.
    node->transform()->position(eng::Vec3(0, 0, 0));
    eng::Handle<eng::NavMeshSurface> surface = node->AddComponent<eng::NavMeshSurface>();
    surface->navMeshData(data);
    // Removed and added again so that the navigation system holds the mesh now.
    surface->RemoveData();
    surface->AddData();
}

bool CampMapController::IsWalkable(eng::Vec3 pos) {
    return SubMapWalkTest::IsWalkable(meshCollider, viewRay, airWallRay, pos);
}

void CampMapController::MoveToCheckPosition() {
    // Recorded before the player is looked up, so CheckIsCheckRange already answers true while the
    // walk is under way.
    targetPos = playerCheckPos;
    eng::Handle<PCActor> player = PLAYER::CurrentActor();
    if (!player) return;
    // The callback may fire after this controller is gone, so it holds a handle it can test
    // instead of a bare pointer.
    eng::Handle<CampMapController> self(this);
    player->SetActorMoveToPos(PathFindType::COMMANDER_CHECK, playerCheckPos.x, playerCheckPos.y, 0, [self] {
        if (self) self->OnArriveAtCheckPosition();
    });
}

void CampMapController::OnArriveAtCheckPosition() {
    eng::Handle<PCActor> player = PLAYER::CurrentActor();
    // Tested on arrival because the walk takes time and the player may have left the camp
    // meanwhile.
    if (!player || !player->isInCampMap) return;
    player->SetForward(kCheckFacing);
    if (player->fsmManager)
        player->fsmManager->SetNextFsmStateType(BattleClientLib::FsmStateType::CHECK, true);
    eng::Handle<SoundManager> sound = SoundManager::Inst();
    if (!sound) return;
    sound->PlayMoreAudio(kCheckSound);
    std::shared_ptr<ActorInfo> own = PLAYER::CurrentActorInfo();
    // Sex 1 selects the male voice; any other value, or a missing record, selects the female one.
    sound->PlayMoreAudio(own && own->sex == 1 ? kVoiceMale : kVoiceFemale);
}

void CampMapController::SetCampActorMoveToPos(PathFindType pathFindType, eng::Handle<Actor> actor,
                                              eng::Vec2 pos, std::function<void()> callBack) {
    targetPos = pos;
    constexpr float kEndRange = 0.5f;
    // Without an actor the callback is dropped uncalled, though targetPos has already changed.
    if (actor) actor->SetActorMoveToPos(pathFindType, pos.x, pos.y, kEndRange, std::move(callBack));
}

// Both checks look at the last ordered destination, not at where the player stands. They turn true
// when the move is ordered, before arrival, and ResetTargetPos clears them unless a configured
// point is itself (0, 0).
bool CampMapController::CheckIsCheckRange() const { return Same(targetPos, playerCheckPos); }
bool CampMapController::CheckIsConferRange() const { return Same(targetPos, playerConferPos); }

void CampMapController::CreateCampNPC() {
    std::string ids = Setting("CampNPCId");
    eng::Handle<CharacterManager> registry = CharacterManager::Inst();
    if (ids.empty() || !registry) return;
    // A setting of "101,102" leads to two lookups, and an id without a row is skipped without
    // stopping the rest.
    for (const std::string &id : CommonUtility::SplitText(ids, ",", false))
        if (auto row = DataProperty::DataListManager::Inst().GetData("NPCConfig", OKTUtil::ToInt(id)))
            registry->BindNPC(row);
}

// The check target stands for the whole set: while it is absent from the registry, each entry
// calls CreateCampNPC again.
bool CampMapController::IsCreatedNPC() const {
    eng::Handle<CharacterManager> registry = CharacterManager::Inst();
    return registry && registry->GetNPCActor(checkTargetId);
}

void CampMapController::SetCampNPCVisible(bool isVisible) {
    eng::Handle<CharacterManager> registry = CharacterManager::Inst();
    if (!registry) return;
    for (const auto &[id, npc] : registry->mNPCActorList) {
        std::shared_ptr<NPCInfo> info = registry->GetNPCActorInfo(id);
        if (!npc || !info) continue;
        // An NPC is passed over only when it fails both tests, so one with a running task is
        // handled even if it is not of the camp kind.
        if (info->GetCurTaskTip() != TaskTipState::DOING_TASK && info->npcType != NPCType::CampNPC) continue;
        // The flag is the opposite of the visibility: hiding raises it and showing lowers it
        // again.
        info->isSkipCheckVisible = !isVisible;
        npc->SetActorActive(isVisible);
    }
}
