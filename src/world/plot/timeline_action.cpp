#include "world/plot/timeline_action.h"

#include "world/plot/timeline_controller.h"

void TimelineAction::DoAction() {
    controller = std::make_shared<TimelineController>(timelinePath);
    StartPlay();
}

void TimelineAction::StartPlay() {
    if (controller) controller->Play();
}

void TimelineAction::DoStop() {
    // Taken out first: the stop handlers of the clips may call back into the manager.
    std::shared_ptr<TimelineController> stopping = std::move(controller);
    controller.reset();
    if (stopping) stopping->Stop();
}
