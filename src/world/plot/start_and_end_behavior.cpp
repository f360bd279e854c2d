/*
 * Acts on one flag: a start clip hands its player to PlotManager on each prepared frame, while any
 * other clip dispatches PLOT_TRANSITION_END when it begins to play.
 */
#include "world/plot/start_and_end_behavior.h"

#include "core/events/event_const.h"
#include "core/events/event_manager.h"
#include "world/plot/plot_manager.h"

void StartAndEndBehavior::PrepareFrame(const eng::PlayableFrame &) {
    if (!isStart) return;
    if (eng::Handle<PlotManager> plot = PlotManager::Inst()) plot->SetPlayableDirector(playableDirector);
}

void StartAndEndBehavior::OnBehaviourPlay(const eng::PlayableFrame &frame) {
    PlotBaseBehavior::OnBehaviourPlay(frame);
    if (!isStart)
        CustomEventSystem::EventManager::Dispatch(CustomEventSystem::EventConst::PLOT_TRANSITION_END);
}
