/*
 * Turns the distance to the watched character into events for the target panel. Process compares
 * record ids on each call but the distance only at intervals, and remembers on the actor, in
 * targetHudVisible, whether the panel was shown. It clears enabled when watching ends but does not
 * test it.
 */
#include "actors/hud/hub_target_controller.h"

#include "actors/actor.h"
#include "actors/pc_actor.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "core/events/event_manager.h"
#include "core/math/vec2.h"
#include "core/settings/cfg.h"
#include "engine/core/value.h"
#include "engine/scene/transform.h"

namespace {
constexpr float kCheckSeconds = 0.1f;

std::int32_t RecordId(const eng::Handle<Actor> &actor) {
    return actor && actor->mInfo ? actor->mInfo->id : 0;
}
}  // namespace

void HubTargetController::Init(eng::Handle<Actor> actor, const std::string &type,
                               const std::vector<std::string> &args) {
    mActor = actor;
    eventType = type;
    param = args;
}

void HubTargetController::Process(float delta) {
    // Ids are compared rather than handles, so another handle with the same record id still counts
    // as the same target.
    if (!mActor || !PLAYER::hudTargetActor || RecordId(mActor) != RecordId(PLAYER::hudTargetActor)) {
        enabled = false;
        SetDisable();
        return;
    }
    timer += delta;
    if (timer < kCheckSeconds) return;
    // The excess is dropped, not carried over: with 0.03 s frames a check comes every fourth
    // frame, at 0.12 s.
    timer = 0;
    eng::Handle<Actor> own = PLAYER::CurrentActor();
    if (!own) return;
    float d2 = CommonUtility::Vec2::DisPower(&mActor->mPosition, &own->mPosition);
    // The table's limit is compared with the squared distance as it stands.
    float limit = CFG::TargetHudVisibleDis();
    if (!mActor->targetHudVisible) {
        // With an empty param no show event goes out and the flag stays down.
        if (d2 < limit && !param.empty()) {
            eng::Value::List args;
            for (const auto &text : param) args.push_back(eng::Value(text));
            CustomEventSystem::EventManager::Dispatch(eventType, eng::Value(std::move(args)));
            mActor->targetHudVisible = true;
        }
    } else if (d2 >= limit) {
        // Reached only after the panel was shown, so a target that is still too far away keeps
        // being watched.
        enabled = false;
        SetDisable();
    }
}

void HubTargetController::SetDisable() {
    if (!mActor) return;
    mActor->targetHudVisible = false;
    CustomEventSystem::EventManager::Dispatch("HIDE_TARGET_HUD", eng::Value(RecordId(mActor)));
}
