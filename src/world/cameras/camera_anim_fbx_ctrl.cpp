#include "world/cameras/camera_anim_fbx_ctrl.h"

#include "engine/scene/object.h"
#include "world/cameras/camera_controller.h"
#include "world/cameras/main_camera_controller.h"

namespace {

/// The clip object stays this long after its end, so that the last pose is shown.
constexpr float kDestroyDelay = 0.1f;
constexpr const char *kEndCall = "CameraAnimFBXCtrl.End";

eng::Handle<MainCameraController> ZoneRig() {
    eng::Handle<CameraController> cameras = CameraController::Inst();
    return cameras ? cameras->ZoneCamera() : eng::Handle<MainCameraController>();
}

}  // namespace

void CameraAnimFBXCtrl::Play(std::function<void()> onStart, std::function<void()> onEnd) {
    eng::Handle<MainCameraController> rig = ZoneRig();
    clipPlayer = rig ? rig->GetClipPlayer() : eng::Handle<eng::Animation>();
    eng::Handle<CameraAnimFBXCtrl> self(this);
    auto wrapper = [self, onEnd = std::move(onEnd)] {
        if (!self) return;
        self->Recovery();
        eng::Object::Destroy(self->object(), kDestroyDelay);
        if (onEnd) onEnd();
    };
    if (!clip || !clipPlayer) {
        // Nothing can play: the camera is not taken, since no end would hand it back,
        // and the clip object goes at once.
        eng::Object::Destroy(object());
        return;
    }
    if (onStart) onStart();
    onPlayEnd = wrapper;
    if (!isSetAnimClip) {
        clipPlayer->AddClip(clip, clip->name());
        isSetAnimClip = true;
    }
    clipPlayer->Play(clip->name());
    Invoke(kEndCall, clip->length(), [self] {
        if (!self || !self->onPlayEnd) return;
        auto end = std::move(self->onPlayEnd);
        self->onPlayEnd = nullptr;
        end();
    });
    if (rig) rig->StartFBXAnim();
}

void CameraAnimFBXCtrl::PlayOnEditor() { Play(nullptr, nullptr); }

void CameraAnimFBXCtrl::Recovery() {
    if (eng::Handle<MainCameraController> rig = ZoneRig()) rig->StopFBXAnim();
    if (clipPlayer) clipPlayer->Stop();
}

void CameraAnimFBXCtrl::OnDisable() { onPlayEnd = nullptr; }

void CameraAnimFBXCtrl::OnDestroy() {
    if (clip && clipPlayer && isSetAnimClip) clipPlayer->RemoveClip(clip->name());
}
