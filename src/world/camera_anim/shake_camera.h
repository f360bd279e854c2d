#pragma once
/// Camera shakes and slow motions: a shake jolts the camera's offsets and field of view
/// for a moment and falls off quadratically; a slow motion lowers the time scale for a
/// moment of real time. Skill camera animations carry timed lists of both; whole-camera
/// shakes run on the battle camera's ShakeCamera component.

#include <cstdint>
#include <memory>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"
#include "engine/math/vector.h"
#include "engine/scene/behaviour.h"

class BaseCamera;

namespace CameraAnim {

class CameraAnimationData;

enum class REFLECTED ShakeCameraType { NONE = 0, RANDOM_SHAKE = 1, FIXED_SHAKE = 2 };

/// What both shake kinds share; a record is reused each time its entry comes up.
class REFLECTED ShakeBaseData {
public:
    virtual ~ShakeBaseData() = default;
    ShakeCameraType shakeType = ShakeCameraType::NONE;
    float duration = 1;
    HIDDEN CameraAnimationData *animData = nullptr;
    HIDDEN eng::Handle<BaseCamera> baseCamera;
    bool isOriginShake = false;

    eng::Vec3 maxPosOffset;
    eng::Vec3 maxAngleOffset;
    float maxOffsetFOV = 0;
    float remindTime = 0;
    eng::Vec3 originalAngles;
    eng::Vec3 originalPos;
    float originalFOV = 10;
    eng::Vec3 shakeAngle;
    eng::Vec3 shakePos;
    bool isInShake = false;

    /// Authoring previews on the battle camera.
    virtual void Play();
    virtual void Stop();
    virtual void ShakeUpdate(float deltaTime);
    /// Keeps the animation (none for a whole-camera shake) and takes the current camera.
    HIDDEN virtual void InitCameraAnim(CameraAnimationData *anim);
    /// Starts: the camera's present offsets and field of view are captured.
    virtual void CameraShake(bool origin);
    virtual void ShakeCompleted();
    virtual bool IsEnd() const { return !isInShake; }

protected:
    /// This frame's displacement and field-of-view factor at fall-off k.
    virtual void Displace(float k, float &fovFactor) = 0;
};

class REFLECTED FixedShakeData : public ShakeBaseData {
public:
    FixedShakeData() { shakeType = ShakeCameraType::FIXED_SHAKE; }
    /// Authoring preview: a copy of this shake runs on the battle camera.
    void Play() override;

protected:
    void Displace(float k, float &fovFactor) override;
};

class REFLECTED RandomShakeData : public ShakeBaseData {
public:
    RandomShakeData() { shakeType = ShakeCameraType::RANDOM_SHAKE; }
    /// Authoring preview: a copy of this shake runs on the battle camera.
    void Play() override;

protected:
    void Displace(float k, float &fovFactor) override;
};

/// One entry of a shake list; the type picks which of the two records is used.
struct REFLECTED ShakeConfig {
    float triggerTime = 0;
    ShakeCameraType shakeType = ShakeCameraType::NONE;
    RandomShakeData randomShakeData;
    FixedShakeData fixedShakeData;
};

struct REFLECTED SlowMotionConfig {
    /// 0: not tied to a hit.
    std::int16_t linkHitIndex = 0;
    float beginTime = 0;
    /// Seconds of real time.
    float slowMotionTime = 0;
    float slowValue = 0.5f;
};

/// The whole-camera shake player on the battle camera.
class REFLECTED ShakeCamera : public eng::Behaviour {
public:
    HIDDEN std::shared_ptr<ShakeBaseData> curShakeData;

    HIDDEN void CameraShake(std::shared_ptr<ShakeBaseData> shakeData);
    void OnCameraShakeStop(const eng::Value &param);
    void ShakeCompleted();

protected:
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnCameraShakeEvent(const eng::Value &) {}
    void Listen(bool on);
};

/// The authoring copy buffer of shake entries.
class REFLECTED ShakeCopyTool {
public:
    static inline ShakeConfig copyShakeConfig;
    static void CopyShakeConfig(const ShakeConfig &config);
    static void PasteShakeConfig(ShakeConfig &config);
    HIDDEN static FixedShakeData SetFixedShakeData(const ShakeBaseData *source);
    HIDDEN static RandomShakeData SetRandomShakeData(const ShakeBaseData *source);
};

}  // namespace CameraAnim
