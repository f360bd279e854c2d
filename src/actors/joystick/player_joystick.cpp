/*
 * Turns stick events into movement. A touch start sets mEnable and ends client path finding; later
 * move events pick a direction, scale it by speed and send interval, and test the target against
 * the ground of the current map. Camp, tavern and guild targets go straight to the actor, while
 * other maps send a move request. The Joystick has to be on the same object when Start runs, or
 * nothing is subscribed.
 */
#include "actors/joystick/player_joystick.h"

#include <cmath>

#include "actors/joystick/joystick.h"
#include "actors/kinds/pc_actor.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "core/events/event_manager.h"
#include "core/texts/text.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "online/net_game_req.h"
#include "world/backdrop/ui_scene_controller.h"
#include "world/cameras/base_camera.h"
#include "world/cameras/camera_controller.h"
#include "world/map/camp_map_controller.h"
#include "world/map/map_manager.h"

namespace {

/// Fractions of the step tried in the world when the full step is blocked.
constexpr float kWorldSteps[] = {1.0f, 0.8f, 0.6f, 0.4f, 0.2f};
/// The backdrop scenes of the tavern and the guild map, which know their own ground.
constexpr const char *kTavernScene = "C_bar_01";
constexpr const char *kGuildScene = "D_jidichenei_01";

// Without a camera the yaw is 0, so the stick direction is used without a turn.
float CameraYaw() {
    auto cameras = CameraController::Inst();
    eng::Handle<BaseCamera> camera = cameras ? cameras->CurCamera() : eng::Handle<BaseCamera>();
    return camera ? camera->transform()->eulerAngles().y : 0;
}

}  // namespace

void PlayerJoystick::Start() {
    eng::Handle<Joystick> stick = object()->GetComponent<Joystick>();
    if (!stick) return;
    stick->OnTouchDown.AddListener(eng::Callback<void()>::Method(this, &PlayerJoystick::JoystickTouchStart));
    stick->OnTouchMove.AddListener(
        eng::Callback<void(eng::Vec2)>::Method(this, &PlayerJoystick::JoystickMove));
}

void PlayerJoystick::SetJoyStickActive(bool active) { object()->SetActive(active); }

void PlayerJoystick::JoystickTouchStart() {
    eng::Handle<PCActor> actor = PLAYER::CurrentActor();
    if (!actor) return;
    mTrans = actor->transform();
    mEnable = true;
    if (PLAYER::IsFindPathInClient) {
        PLAYER::StopClientFindPathState();
        PLAYER::ClearLoadingEndMoveCallback();
    }
    // Following blocks movement: the tip is shown here, and JoystickMove drops the moves for as
    // long as isFollow holds.
    if (actor->isFollow)
        CustomEventSystem::EventManager::Dispatch("FLOATING_TIPS",
                                                  eng::Value(TEXT::FLOAT("guild_play_follow_not_move")));
}

bool PlayerJoystick::CheckChanged(float x, float y) const {
    return std::abs(lastOffset.x - x) >= mChangedDelta || std::abs(lastOffset.y - y) >= mChangedDelta;
}

// 0.3 gives -0.5, 0.75 still gives -0.5 and 0.8 gives -1; -0.8 gives 1.
float PlayerJoystick::Snap(float c) {
    if (std::abs(c) < 0.25f) return 0;
    if (c > 0.75f) return -1;
    if (c >= 0.25f) return -0.5f;
    if (c < -0.75f) return 1;
    return 0.5f;
}

eng::Vec3 PlayerJoystick::MoveDirection(eng::Vec2 offset, float cameraYaw) {
    const eng::Vec3 v = eng::Quat::Euler(0, cameraYaw, 0) * eng::Vec3(offset.x, 0, offset.y);
    // An offset of (0.6, 0.8) at yaw 0 snaps to (-0.5, -1), which divided by its length of 1.118
    // becomes about (-0.45, -0.89).
    const eng::Vec3 u(Snap(v.x), 0, Snap(v.z));
    const float length = std::sqrt(u.x * u.x + u.z * u.z);
    // Both axes inside the dead zone give length 0; returning the zero vector avoids dividing by
    // it.
    return length > 1e-5f ? u / length : eng::Vec3();
}

void PlayerJoystick::JoystickMove(eng::Vec2 direction) {
    eng::Handle<PCActor> actor = PLAYER::CurrentActor();
    if (!actor || PLAYER::mapTransforming || !mEnable || actor->isFollow) return;
    // A change below mChangedDelta on both axes keeps the old direction, and the move still goes
    // on with it.
    if (CheckChanged(direction.x, direction.y)) lastOffset = direction;
    const eng::Vec3 u = MoveDirection(lastOffset, CameraYaw());
    const float step = (actor->mInfo ? actor->mInfo->speed : 0) * NET::GAME_REQ::mSendMoveInterval;
    const eng::Vec3 from = actor->transform()->position();
    if (actor->isInCampMap) {
        const eng::Vec3 target = from + u * step;
        auto camp = CampMapController::Inst();
        if (camp && camp->IsWalkable(target)) actor->SetupMovementClient(target.x, target.z);
        return;
    }
    if (actor->isInTavernMap || actor->isInGuildMap) {
        // The tavern and guild scenes check their own walkable ground.
        const eng::Vec3 target = from + u * step;
        eng::Handle<UISceneController> scene =
            UISceneController::GetUISceneController(actor->isInTavernMap ? kTavernScene : kGuildScene);
        if (scene && scene->IsWalkable(target)) actor->SetupMovementClient(target.x, target.z);
        return;
    }
    auto map = MapManager::Inst();
    if (!map) return;
    // Longest first: with a step of 2 the targets lie 2, 1.6, 1.2, 0.8 and 0.4 away, and the first
    // walkable one is sent. If none is walkable, no request goes out.
    for (float fraction : kWorldSteps) {
        const eng::Vec3 target = from + u * (step * fraction);
        if (!map->IsWalkable(target)) continue;
        NET::GAME_REQ::Move(target);
        return;
    }
}
