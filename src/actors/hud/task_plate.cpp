/*
 * Finds the shared parts of a task plate, routes icon taps to the derived class and lets a playing
 * plot override the icon's state in every Update.
 */
#include "actors/hud/task_plate.h"

#include "actors/hud/plate_tools.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

void TaskPlate::Awake() {
    nameLabel = hud::ChildComponent<eng::TextMeshLabel>(transform(), "Node_Go/NameText");
    taskIcon = hud::ChildComponent<eng::UIImage>(transform(), "Image_TaskIcon");
    // The callback holds a handle and tests it before use.
    eng::Handle<TaskPlate> self(this);
    if (taskIcon)
        hud::OnClick(taskIcon->object(), [self] {
            if (self) self->OnClickTaskIcon();
        });
}

void TaskPlate::Update() {
    if (!taskIcon) return;
    if (hud::IsPlotPlaying()) {
        hud::SetActive(taskIcon->object(), false);
        return;
    }
    UpdateTaskTipState();
}
