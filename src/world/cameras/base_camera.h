#pragma once
/// What the zone and battle camera rigs share: the offsets that place the camera over its
/// followed target, the link to the ground-plane follow component, the camera animation
/// player, the depth-of-field and bloom switches, and the render target. It sits on the
/// root object of a rig; the rigs' own wake-up, target binding and activation extend it.
/// Built from: camera base and camera controller; the rigs add the zone and battle cameras.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/callback.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/quat.h"
#include "engine/math/vector.h"
#include "engine/render/camera.h"
#include "engine/render/screen_effects.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/transform.h"
#include "engine/space/camera_follow_2d.h"

namespace eng {
class Material;
class Object;
class RenderTexture;
}  // namespace eng
namespace CameraAnim {
class CameraAnimationCtrl;
class CameraAnimationData;
class SkillCameraAnimationData;
}  // namespace CameraAnim
class OpaCameraController;

/// One side of a numeric boundary: whether it is used and where it lies (world units).
struct REFLECTED NumericBoundariesCameraData {
    bool isUse = false;
    float value = 0;
};

class REFLECTED BaseCamera : public eng::Behaviour {
public:
    eng::Handle<eng::Camera> mainCamera;
    /// Copies the main camera every frame; touches and head-up widgets go through it.
    eng::Handle<eng::Camera> mainUICameraRef;
    HIDDEN eng::Handle<OpaCameraController> opaCtrl;
    /// The main camera's bloom; only its enabled switch is used.
    eng::Handle<eng::Behaviour> bloom;
    eng::Handle<eng::Behaviour> blurGaussian;
    eng::Handle<eng::Object> cameraEff;
    eng::Handle<eng::CameraFollow2D> camera2D;
    eng::Handle<eng::CameraNumericBoundaries> numericBoundariesCamera;
    /// x and z: the target offset on the ground; y: the camera height.
    eng::Vec3 cameraPosOffset;
    /// Local Euler angles of the main camera, degrees.
    eng::Vec3 cameraRatateOffset;
    eng::Vec3 cameraOriginPosOffset;
    eng::Vec3 cameraOriginRatateOffset;
    eng::Handle<eng::Transform> mTargetTransform;
    eng::Handle<eng::DepthOfFieldEffect> bokehComponent;
    HIDDEN eng::Handle<CameraAnim::CameraAnimationCtrl> cameraAnimCtrl;

    PROPERTY eng::Handle<eng::Transform> TargetTransform() const { return mTargetTransform; }

    /// The rig's own wake-up.
    virtual void InitAwake() {}
    /// Binds the followed target.
    virtual void Init(eng::Handle<eng::Transform> target);
    void InitDefaultCameraOffset();
    void ResetDefaultCameraOffset();
    /// Stops the camera animation, then restores the default offsets.
    virtual void ResetCameraState();
    void SetCameraOffset(float posX, float posY, float posZ, float rotX, float rotY, float rotZ);
    void SetCameraOffset(float posX, float posY, float posZ);
    HIDDEN void SetCameraOffset(eng::Vec3 posOffset, eng::Vec3 rotateOffset);
    void SetCameraRotateOffset(float rotX, float rotY, float rotZ);
    /// Hands the main camera its per-layer cull distances again.
    void UpdateCameraCullDist();

    // ---- Camera animations, through the rig's player ----
    void PlayCameraAnim(const std::string &animName, bool isTurn, eng::Callback<void()> endCallback);
    HIDDEN void PlayCameraAnim(std::shared_ptr<CameraAnim::CameraAnimationData> anim, bool isTurn,
                               std::function<void()> endCallback);
    HIDDEN std::shared_ptr<CameraAnim::SkillCameraAnimationData> GetSkillAnim(const std::string &path);
    HIDDEN void SkillCameraAnimationData(std::shared_ptr<CameraAnim::SkillCameraAnimationData> anim,
                                         bool isTurn, std::function<void()> endCallback);
    void StopCameraAnim();
    bool IsCurAnim(const std::string &name);
    /// Advances the playing camera animation by the frame time (seconds).
    void ProcessCameraAnim(float deltaTime);

    void SetMainCameraFOV(float fov);
    float GetMainCameraFOV() const;
    /// The reference camera's local rotation; identity without it.
    eng::Quat GetMainCameraRefRotation() const;
    /// Activates or deactivates the rig's object.
    virtual void SetActiveCameras(bool active);
    void SetCameraEffect() {}
    HIDDEN void SetCameraOpa(std::shared_ptr<eng::Material> material);
    /// Removes (hide) or adds the character and scene effect layers in the culling mask.
    void CullingMaskHidenEffect(bool hide);
    void SetCameraMSAA(bool enable);
    void IsEnabledNumericBoundaries(bool enabled);
    /// Keys "top", "bottm", "left" and "right".
    void SetNumericBoundaries(const std::map<std::string, NumericBoundariesCameraData> &map);
    /// The reference camera takes the main camera's position, angles and field of view.
    virtual void UpdateMainUICameraRef();
    HIDDEN virtual void SetCameraTexture(std::shared_ptr<eng::RenderTexture> texture);
    virtual void RemoveCameraTexture();
    /// Takes the target off the follow component; the field keeps it.
    virtual void RemoveCameraTargetTransform();
    virtual void SetBloomIsEnabled(bool enabled);
    virtual void SetBokehIsEnabled(bool enabled);

    /// The mask with the layer's bit set (on) or cleared; a layer outside 0..31 changes
    /// nothing.
    static int MaskWithLayer(int mask, int layer, bool on);

protected:
    void Awake() override;
    /// The rigs' target binding: the previous target leaves the follow component and the
    /// new one joins it with full influence, at once, offset by the position offset.
    void FollowTarget(eng::Handle<eng::Transform> target);
};
