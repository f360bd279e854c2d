#pragma once
/// The zone camera rig: it follows the local player at the configured height, zooms by
/// wheel and pinch between a near and a far field of view with an eased change, offers
/// the field-of-view presets of dialogs, the job change and space exploration, hands the
/// camera to authored camera clips for a while, and switches its post-processing volumes.

#include <functional>

#include "engine/animation/animation.h"
#include "engine/animation/animator.h"
#include "engine/core/callback.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/quat.h"
#include "world/cameras/base_camera.h"

namespace CameraAnim {
class ShakeCamera;
}
class CameraSpeedBlur;
class PostProcessLayer;
class PostProcessVolume;

class REFLECTED MainCameraController : public BaseCamera {
public:
    HIDDEN eng::Handle<CameraAnim::ShakeCamera> shakeCamera;
    HIDDEN eng::Handle<CameraSpeedBlur> cameraSpeedBlur;
    bool isCameraFollow = true;
    bool isMainCameraLerp = false;
    float transitionTime = 2;
    float srcFov = 0;
    float destFov = 0;
    float transitionStartTime = 0;
    bool gestureScaleEnable = true;
    bool isPlayingFBXAnim = false;
    eng::Vec3 fbxAnimOriginPos;
    eng::Quat fbxAnimOriginRotation;
    eng::Handle<eng::Animation> clipPlayer;
    eng::Handle<eng::Animator> animator;
    HIDDEN eng::Handle<PostProcessLayer> postProcessLayer;
    HIDDEN eng::Handle<PostProcessVolume> postProcessVolume;
    HIDDEN eng::Handle<PostProcessVolume> postProcessVolumeWarning;
    HIDDEN eng::Handle<PostProcessVolume> postProcessVolumeBlur;

    void InitAwake() override;
    void Init(eng::Handle<eng::Transform> target) override;
    void SetActiveCameras(bool active) override;

    /// The layer and the main volume together.
    void SetPostProcessEnabled(bool enabled);
    void SetPostProcessWarningEnabled(bool enabled);
    /// The layer and the blur volume together.
    void SetPostProcessBlurEnabled(bool enabled);
    /// The depth of field's f-number and focal length.
    void SetBokehConfig(float aperture, float focalLength);
    /// Adds (select) or removes the layer in the main camera's culling mask.
    void SetCameraCullingMask(bool select, int layer);
    /// Shows (true) or hides the local player's layer "PlayerActor".
    void SetCameraCullingMask(bool show);

    // Field-of-view presets; each starts an eased change from the present field of view.
    void SetCommonNearCamera(float time);
    void SetCommonBackCamera(float time);
    /// Near, with characters and their effects hidden and the head-up titles moved away.
    void SetTaskDialogNearCamera(float time);
    void SetTaskDialogBackCamera(float time);
    void SetChangeJobNearCamera();
    void SetChangeJobBackCamera();
    void SetSpaceExplorationCamera();
    /// 30 degrees and the usual near plane at once.
    void ResetSpaceExplorationCamera();

    void SetCamreaFollow(bool follow);
    /// The UI event system has that pointer over a UI element.
    bool IsTouchHoverUGUI(int fingerId) const;
    void SetGestureInputEnabled(bool enabled);
    void SetCameraRelativeOffsetAddtive(float dx, float dy);
    void SetCameraRelativeOffset(float x, float y);
    void ResetCameraRelativeOffset();
    eng::Vec2 GetCameraRelativeOffset() const;

    /// Creates the clip template "Camera/CameraAnimFBX/Zone/" + name under the rig and
    /// plays it; the camera is handed back when the clip ends.
    void PlayCameraFBXAnim(const std::string &name, eng::Callback<void()> onStart,
                           eng::Callback<void()> onEnd);
    /// The clip takes the camera: following stops and the camera's pose is kept.
    void StartFBXAnim();
    /// The camera is handed back in the pose it had before the clip.
    void StopFBXAnim();
    eng::Handle<eng::Animation> GetClipPlayer() const { return clipPlayer; }

    void StartEnterBattleSpeedBlur();
    void StopSpeedBlur();

protected:
    void Update() override;
    void LateUpdate() override;

private:
    void StartTransition(float time, float fov);
    void GestureZoom();
};
