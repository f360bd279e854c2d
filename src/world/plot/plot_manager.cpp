#include "world/plot/plot_manager.h"

#include "actors/character_manager.h"
#include "actors/fsm_manager.h"
#include "actors/kinds.h"
#include "actors/player.h"
#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "world/cameras/camera_controller.h"
#include "world/cameras/main_camera_controller.h"
#include "world/map/map_manager.h"
#include "world/plot/timeline_action.h"

namespace {
using CustomEventSystem::EventConst;
using CustomEventSystem::EventManager;
constexpr const char *kPlotPanel = "Panel_PlotUI";

}  // namespace

void PlotManager::InitAwake() {
    EventManager::AddListener(EventConst::ON_PLOT_DIALOG_END, eng::Callback<void(const eng::Value &)>::Method(
                                                                  this, &PlotManager::OnDialogEnd));
    EventManager::AddListener(EventConst::ON_PLOT_STOP, eng::Callback<void(const eng::Value &)>::Method(
                                                            this, &PlotManager::OnPlotStop));
}

void PlotManager::OnDestroy() {
    EventManager::RemoveListener(
        EventConst::ON_PLOT_DIALOG_END,
        eng::Callback<void(const eng::Value &)>::Method(this, &PlotManager::OnDialogEnd));
    EventManager::RemoveListener(EventConst::ON_PLOT_STOP, eng::Callback<void(const eng::Value &)>::Method(
                                                               this, &PlotManager::OnPlotStop));
    StopAction();
}

void PlotManager::CreatePlot(const std::string &path) {
    EventManager::Dispatch(EventConst::CLOSE_ALL_UI);
    EventManager::Dispatch(EventConst::OPEN_UI, std::string(kPlotPanel));
    // A cutscene still playing is stopped first, so that its timeline does not play on
    // unwatched across scene loads.
    StopAction();
    gameMode = PlotPlayableDirectorMode::GamePlay;
    isPause = false;
    action = std::make_shared<TimelineAction>(path);
    action->DoAction();
    isPlayPlot = true;
    PLAYER::StopClientFindPathState();
    if (eng::Handle<PCActor> player = PLAYER::CurrentActor()) {
        player->EnterPlot();
        player->CheckNpcDialogVisible();
    }
}

void PlotManager::Update() {
    if (!curPlayableDirector) return;
    if (gameMode == PlotPlayableDirectorMode::DialogueMoment && !isPause) ResumeTimeline();
    if (curPlayableDirector && curPlayableDirector->state() != eng::PlayState::Playing) {
        StopAction();
        curPlayableDirector = {};
    }
}

void PlotManager::PauseTimeline() {
    if (!isPlayPlot || !curPlayableDirector) return;
    gameMode = PlotPlayableDirectorMode::DialogueMoment;
    isPause = true;
    curPlayableDirector->speed(0);
}

void PlotManager::ResumeTimeline() {
    gameMode = PlotPlayableDirectorMode::GamePlay;
    if (curPlayableDirector) curPlayableDirector->speed(1);
}

void PlotManager::OnDialogEnd(const eng::Value &) { isPause = false; }

void PlotManager::StopAction() {
    std::shared_ptr<TimelineAction> stopping = std::move(action);
    action.reset();
    if (stopping) stopping->DoStop();
}

void PlotManager::OnPlotStop(const eng::Value &) {
    if (!isPlayPlot) return;
    if (eng::Handle<MapManager> map = MapManager::Inst()) map->ShowMapDefaultEffect();
    if (eng::Handle<MainCameraController> zone = CameraController::Zone()) zone->SetPostProcessEnabled(false);
    StopAction();
    if (eng::Handle<PCActor> player = PLAYER::CurrentActor()) {
        player->LeavePlot();
        if (player->fsmManager)
            player->fsmManager->SetNextFsmStateType(BattleClientLib::FsmStateType::IDLE, true);
    }
    if (eng::Handle<MainCameraController> zone = CameraController::Zone()) {
        zone->ResetCameraRelativeOffset();
        zone->SetCamreaFollow(true);
    }
    if (eng::Handle<CharacterManager> registry = CharacterManager::Inst())
        for (const auto &[id, npc] : CharacterManager::ActorMap(registry->mNPCActorList))
            if (npc) npc->PlayIdleAnim();
    isPlayPlot = false;
}
