/*
 * Turns settings rows into usable values and applies single changes to the local player, the
 * camera rigs and the main UI. Setting reads a row's text, Split cuts it up and EnterPos makes a
 * position of the pieces, so a missing row ends as the point (0, 0) and not as an error. The
 * functions keep no state: the player and camera steps look up their target on every call and do
 * nothing when it is absent, so callers need no checks of their own.
 */
#include "world/backdrop/backdrop_steps.h"

#include <map>

#include "actors/fsm_manager.h"
#include "actors/pc_actor.h"
#include "actors/player.h"
#include "core/settings/constants.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "core/text/split.h"
#include "core/util/game_util.h"
#include "engine/scene/transform.h"
#include "ui/ui.h"
#include "world/cameras/base_camera.h"
#include "world/cameras/battle_camera_controller.h"
#include "world/cameras/camera_controller.h"
#include "world/cameras/main_camera_controller.h"

namespace {

constexpr float kBoundaryTop = 17;
constexpr float kBoundaryBottom = 12;

}  // namespace

std::string BackdropSteps::Setting(const std::string &table, const std::string &row) {
    auto data = DataProperty::DataListManager::Inst().GetData(table, row);
    return data ? data->GetString("default") : "";
}

std::vector<std::string> BackdropSteps::Split(const std::string &text, char separator) {
    if (text.empty()) return {};
    // The view covers the one character of the by-value parameter, so it is valid only during this
    // call.
    return CommonUtility::SplitText(text, std::string_view(&separator, 1), true);
}

eng::Vec2 BackdropSteps::EnterPos(const std::string &table, bool integers) {
    std::vector<std::string> parts = Split(Setting(table, "Character_Enter_Pos"), ',');
    // A missing part reads as 0: the text "12" gives (12, 0), and an empty text gives (0, 0).
    auto read = [&](std::size_t i) -> float {
        if (i >= parts.size()) return 0;
        return integers ? float(OKTUtil::ToInt(parts[i])) : OKTUtil::ToFloat(parts[i]);
    };
    return eng::Vec2(read(0), read(1));
}

void BackdropSteps::PlayerToIdle() {
    eng::Handle<PCActor> player = PLAYER::CurrentActor();
    // An actor can be present without its state machine, so both are tested.
    if (player && player->fsmManager)
        player->fsmManager->SetNextFsmStateTypeImmediate(BattleClientLib::FsmStateType::IDLE);
}

void BackdropSteps::CameraBackOnPlayer() {
    eng::Handle<PCActor> player = PLAYER::CurrentActor();
    eng::Handle<BaseCamera> camera = CameraController::Current();
    // Undoes CameraDropTarget by starting the rig again on the player's transform; it needs both a
    // rig and a player.
    if (camera && player) camera->Init(player->transform());
}

void BackdropSteps::CameraDropTarget() {
    if (eng::Handle<BaseCamera> camera = CameraController::Current()) camera->RemoveCameraTargetTransform();
}

void BackdropSteps::SetGestures(bool enabled) {
    if (eng::Handle<MainCameraController> zone = CameraController::Zone()) zone->gestureScaleEnable = enabled;
}

void BackdropSteps::ShowPlayerOnZoneCamera(bool show) {
    if (eng::Handle<MainCameraController> zone = CameraController::Zone()) zone->SetCameraCullingMask(show);
}

void BackdropSteps::ShowPlayerOnBattleCamera(bool show) {
    eng::Handle<CameraController> cameras = CameraController::Inst();
    if (cameras && cameras->battleCamera)
        cameras->battleCamera->SetCameraCullingMask(show, CameraLayer::PLAYER_ACTOR());
}

void BackdropSteps::SnapPlayer() {
    // Moves the model to the record, so a new position must be written to the record before this
    // step.
    if (eng::Handle<PCActor> player = PLAYER::CurrentActor()) player->BindPosition(true, true);
}

void BackdropSteps::PlayerHeightZero() {
    if (eng::Handle<PCActor> player = PLAYER::CurrentActor()) player->UpdatePositionY(0);
}

void BackdropSteps::FacePlayer(float angle) {
    if (eng::Handle<PCActor> player = PLAYER::CurrentActor()) player->SetForward(angle);
}

void BackdropSteps::ShowMainUI(bool show) { UI::ChangeMainUIPos(show, false); }

void BackdropSteps::ResetZoneCameraOffset() {
    if (eng::Handle<MainCameraController> zone = CameraController::Zone()) zone->ResetDefaultCameraOffset();
}

void BackdropSteps::ZoneBoundariesOn(float left, float right) {
    eng::Handle<MainCameraController> zone = CameraController::Zone();
    if (!zone) return;
    zone->IsEnabledNumericBoundaries(true);
    // Each side pairs a switch with its limit. Top and bottom are the same for every caller, while
    // left and right come from the arguments.
    zone->SetNumericBoundaries({{"top", {true, kBoundaryTop}},
                                {"bottm", {true, kBoundaryBottom}},
                                {"left", {true, left}},
                                {"right", {true, right}}});
}

void BackdropSteps::ZoneBoundariesOff() {
    // Drops only the switch; ZoneBoundariesOn passes all four limits again when it is next called.
    if (eng::Handle<MainCameraController> zone = CameraController::Zone())
        zone->IsEnabledNumericBoundaries(false);
}
