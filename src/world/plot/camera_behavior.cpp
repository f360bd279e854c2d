#include "world/plot/camera_behavior.h"

#include <algorithm>

#include "world/cameras/camera_controller.h"
#include "world/cameras/main_camera_controller.h"

void CameraBehavior::OnBehaviourPlay(const eng::PlayableFrame &frame) {
    eng::Handle<MainCameraController> zone = CameraController::Zone();
    if (zone && !isMoveCamera && !isResetCamera) zone->PlayCameraFBXAnim(cameraName, {}, {});
    if (zone && isResetCamera) zone->ResetCameraRelativeOffset();
    duration = frame.duration;
    processTime = 0;
    startOffsetPos = zone ? zone->GetCameraRelativeOffset() : eng::Vec2(0, 0);
}

void CameraBehavior::ProcessFrame(const eng::PlayableFrame &frame) {
    if (!isMoveCamera) return;
    processTime += frame.deltaTime;
    // A clip of no length is at its end at once.
    float t = duration > 0 ? std::clamp(processTime / duration, 0.0f, 1.0f) : 1.0f;
    eng::Vec2 offset = startOffsetPos + (offSetPos - startOffsetPos) * t;
    if (eng::Handle<MainCameraController> zone = CameraController::Zone())
        zone->SetCameraRelativeOffset(offset.x, offset.y);
}
