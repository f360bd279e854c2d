#include "engine/core/error.h"
#include "world/camera_anim/camera_animation_ctrl.h"
#include "world/cameras/main_camera_controller.h"
#include "world/cameras/set_top_camera.h"

void MainCameraController::SetCameraCullingMask(bool) {
    eng::NotBuilt("MainCameraController::SetCameraCullingMask");
}

void SetTopCamera::OnEnterZone() { eng::NotBuilt("SetTopCamera::OnEnterZone"); }

namespace CameraAnim {

void CameraAnimationCtrl::Play(const std::string &, bool, std::function<void()>) {
    eng::NotBuilt("CameraAnimationCtrl::Play");
}
void CameraAnimationCtrl::Play(std::shared_ptr<CameraAnimationData>, bool, std::function<void()>) {
    eng::NotBuilt("CameraAnimationCtrl::Play");
}
void CameraAnimationCtrl::Play(std::shared_ptr<SkillCameraAnimationData>, bool, std::function<void()>) {
    eng::NotBuilt("CameraAnimationCtrl::Play");
}
std::shared_ptr<SkillCameraAnimationData> CameraAnimationCtrl::GetSkillAnim(const std::string &) {
    eng::NotBuilt("CameraAnimationCtrl::GetSkillAnim");
    return nullptr;
}
void CameraAnimationCtrl::StopAnim() { eng::NotBuilt("CameraAnimationCtrl::StopAnim"); }
bool CameraAnimationCtrl::IsCurAnim(const std::string &) const {
    eng::NotBuilt("CameraAnimationCtrl::IsCurAnim");
    return false;
}
void CameraAnimationCtrl::Process(float) { eng::NotBuilt("CameraAnimationCtrl::Process"); }

}  // namespace CameraAnim
