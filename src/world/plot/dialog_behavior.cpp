#include "world/plot/dialog_behavior.h"

#include "actors/pc_actor.h"
#include "actors/player.h"
#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "core/util/game_util.h"
#include "world/plot/plot_manager.h"

namespace {
using CustomEventSystem::EventConst;
using CustomEventSystem::EventManager;

void RaiseDialog(std::int32_t dialogId) { EventManager::Dispatch(EventConst::SET_PLOT_DIALOG, dialogId); }
}  // namespace

// A copy starts without the original's listener.
DialogBehavior::DialogBehavior(const DialogBehavior &other)
    : PlotBaseBehavior(other),
      requirePause(other.requirePause),
      pausePlot(other.pausePlot),
      dialogId(other.dialogId),
      isDialogWithBack(other.isDialogWithBack) {}

DialogBehavior &DialogBehavior::operator=(const DialogBehavior &other) {
    if (this == &other) return *this;
    PlotBaseBehavior::operator=(other);
    requirePause = other.requirePause;
    pausePlot = other.pausePlot;
    dialogId = other.dialogId;
    isDialogWithBack = other.isDialogWithBack;
    return *this;
}

DialogBehavior::~DialogBehavior() { StopListening(); }

void DialogBehavior::OnPlayableCreate(const eng::PlayableFrame &) {
    if (!requirePause || listening_) return;
    EventManager::AddListener(EventConst::ON_PLOT_DIALOG_END, eng::Callback<void(const eng::Value &)>::Method(
                                                                  this, &DialogBehavior::OnDialogEnd));
    listening_ = true;
}

void DialogBehavior::StopListening() {
    if (!listening_) return;
    EventManager::RemoveListener(
        EventConst::ON_PLOT_DIALOG_END,
        eng::Callback<void(const eng::Value &)>::Method(this, &DialogBehavior::OnDialogEnd));
    listening_ = false;
}

void DialogBehavior::OnBehaviourPlay(const eng::PlayableFrame &frame) {
    PlotBaseBehavior::OnBehaviourPlay(frame);
    if (requirePause) pausePlot = true;
    if (!isDialogWithBack) {
        RaiseDialog(dialogId);
        return;
    }
    // Without a character, an ornament, or with it aside already, no slide starts and so
    // none would ever complete: the dialog is raised at once instead of never.
    const std::int32_t id = dialogId;
    eng::Handle<PCActor> player = PLAYER::CurrentActor();
    if (!player || !player->SetBackDialogState(true, [id] { RaiseDialog(id); })) RaiseDialog(id);
}

void DialogBehavior::OnBehaviourPause(const eng::PlayableFrame &frame) {
    if (PlotCharacters::Quitting()) return;
    if (isPlaying) {
        if (pausePlot) {
            pausePlot = false;
            if (eng::Handle<PlotManager> plot = PlotManager::Inst()) plot->PauseTimeline();
        } else {
            EventManager::Dispatch(EventConst::STOP_DIALOG);
        }
    }
    PlotBaseBehavior::OnBehaviourPause(frame);
}

void DialogBehavior::OnDialogEnd(const eng::Value &dialog) {
    if (OKTUtil::ToInt(dialog.ToString()) != dialogId) return;
    if (isDialogWithBack)
        if (eng::Handle<PCActor> player = PLAYER::CurrentActor()) player->SetBackDialogState(false, nullptr);
    pausePlot = false;
}

void DialogBehavior::OnPlayableDestroy(const eng::PlayableFrame &) {
    if (PlotCharacters::Quitting()) return;
    StopListening();
}
