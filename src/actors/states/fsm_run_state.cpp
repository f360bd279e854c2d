/*
 * Moves the owner once per update and ends when its path is done, unless the own character is
 * still steered by joystick. For the own character, Start and End also switch the walk sound, the
 * frame rate and the auto-finding effect on and off. A change from RUN to RUN skips that teardown,
 * so they carry over into the new walk.
 */
#include "actors/states/fsm_run_state.h"

#include "actors/actor.h"
#include "actors/kinds.h"
#include "actors/player.h"
#include "ui/ports.h"
#include "ui/ui_manager.h"
#include "world/map/map_manager.h"

namespace BattleClientLib {

void FsmRunState::Start(StateType prevState) {
    if (!owner) return;
    owner->OnMoveStart(RunType::Normal);
    if (!owner->IsMyActor()) return;
    owner->OnPlayWalkSound();
    if (PLAYER::IsFindPathInClient) PLAYER::ShowAutoFindingEff();
    if (prevState != StateType::RUN)
        if (auto &quality = UIPorts::Installed().quality) quality->SwitchToHighFps();
}

void FsmRunState::Update(float deltaTime) {
    if (!owner) return;
    if (owner->CheckMoveEnd()) {
        // The own character walks on while the player holds the joystick.
        if (!(owner->IsMyActor() && PLAYER::IsUsingJoystick())) isEnd = true;
    }
    owner->OnMove(deltaTime);
}

void FsmRunState::End(StateType nextState) {
    if (!owner) return;
    // Asked before OnMoveStop, so AutoFindingEnd learns how the walk stood when the state was
    // left, not after the stop.
    bool reachedEnd = owner->CheckMoveEnd();
    owner->OnMoveStop();
    if (nextState == StateType::RUN || !owner->IsMyActor()) return;
    owner->OnStopWalkSound();
    if (!UIManager::Inst().IsOpenHighFpsUI())
        if (auto &quality = UIPorts::Installed().quality) quality->SwitchToDefaultFps();
    PLAYER::HideAutoFindingEff();
    PLAYER::AutoFindingEnd(owner, reachedEnd);
    auto map = MapManager::Inst();
    if (map && !map->IsWalkable(owner->viewPosition)) owner->BindPosition(true, true);
    if (auto pc = owner.As<PCActor>()) pc->CheckNpcDialogVisible();
}

}  // namespace BattleClientLib
