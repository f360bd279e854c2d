#pragma once
/// The battle camera rig: it keeps the camera at a fixed height over the battle, draws a
/// background camera into the same texture, blurs the map background, slides sideways
/// while a unit's panel is open and plays the battle's camera animations and shakes.

#include <memory>

#include "engine/core/reflect_marks.h"
#include "world/cameras/base_camera.h"

namespace CameraAnim {
class ShakeCamera;
class ShakeBaseData;
}  // namespace CameraAnim
class CameraSpeedBlur;
class PostProcessVolume;
struct DualKawaseBlurSetting;

class REFLECTED BattleCameraController : public BaseCamera {
public:
    HIDDEN eng::Handle<CameraAnim::ShakeCamera> shakeCamera;
    HIDDEN eng::Handle<CameraSpeedBlur> cameraSpeedBlur;
    eng::Handle<eng::Camera> mainBgCamera;

    /// The map's background blur radius, as last set by SetDefaultMapBgBlur.
    float DefaultMapBgBlur() const { return defaultMapBgBlur_; }
    /// The background blur setting, or null without one.
    HIDDEN DualKawaseBlurSetting *blurSettings() const;

    void InitAwake() override;
    void Init(eng::Handle<eng::Transform> target) override;
    void SetActiveCameras(bool active) override;
    HIDDEN void SetCameraTexture(std::shared_ptr<eng::RenderTexture> texture) override;
    void RemoveCameraTexture() override;

    /// Slides the rig to x +1 for the player's side, -1 for the other, in 0.1 s.
    void OnOpenActorInfo(bool isPlayer);
    void OnCloseActorInfo();
    HIDDEN void StartShakeCamera(std::shared_ptr<CameraAnim::ShakeBaseData> shakeData);
    void StopShakeCamera();
    void SetDefaultMapBgBlur(float radius);
    void SetDefaultIteration(int iteration);
    void SetDefaultRtDownScaling(float scaling);
    /// Changes the radius but not the map's default.
    void SetMapBgBlur(float radius);
    float GetMapBgBlur() const;
    /// The speed blur of battle entry and the entry effect on the camera.
    void StartEnterBattleSpeedBlur();
    void StopSpeedBlur();
    void SetCameraCullingMask(bool select, int layer);
    /// Places the camera by its offsets and its target at once, as the frame's update and
    /// follow steps would, so that a view chosen after them is already the one drawn.
    HIDDEN void PlaceNow();
    /// Signed degrees from the world forward to from -> to on the ground, positive
    /// toward +x; 0 for a direction of (near) zero length.
    static float CalcAngle(eng::Vec3 from, eng::Vec3 to);

protected:
    void Update() override;
    void LateUpdate() override;

private:
    void Slide(float x);

    eng::Handle<PostProcessVolume> bgVolume_;
    float defaultMapBgBlur_ = 0;
};
