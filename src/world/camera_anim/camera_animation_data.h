#pragma once
/// Camera animations: stored assets of timed segments that move a camera's position and
/// rotation offsets from a start to an end along curves, with timed changes of the battle
/// background blur. Skill camera animations add camera shakes and slow motions. The
/// running state lives in the asset, so one asset plays on one camera at a time.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/data_asset.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/curve.h"
#include "engine/math/vector.h"
#include "world/camera_anim/shake_camera.h"

namespace CameraAnim {

class CameraAnimationCtrl;

enum class REFLECTED CameraAnimationType { START_TO_END = 0, CURRENT_TO_END = 1 };
enum class REFLECTED CameraDataType { COMMON = 0, SKILL = 1 };

/// The names of the animations that code plays.
struct CameraAnimConst {
    static constexpr const char *ENTER_BATTLE_CAMERA_ANIM = "BattleEnterCameraAnim";
    static constexpr const char *BATTLE_DEFAULT_CAMERA_ANIM = "BattleDefaultCameraAnim";
    static constexpr const char *BATTLE_LEFT_MELEE_POS = "BattleLeftMeleePos";
    static constexpr const char *BATTLE_LEFT_RANGED_POS = "BattleLeftRangedPos";
    static constexpr const char *BATTLE_LEFT_ALLY_POS = "BattleLeftAllyPos";
    static constexpr const char *BATTLE_DEFEAT_POS = "BattleDefeatPos";
    static constexpr const char *BATTLE_VICTORY_POS = "BattleVictoryPos";
    static constexpr const char *ANIMAL_KILL_BALL_ENTER = "AnimalKillBallEnter";
    static constexpr const char *HUNTING_BOSS_POS = "HuntingBossPos";
    static constexpr const char *SPACE_EXPLORATION_CAMERAANIM = "SpaceExplorationCameraAnim";
};

/// One segment.
struct REFLECTED CameraAnimationBaseConfig {
    float triggerTime = 0;
    CameraAnimationType animType = CameraAnimationType::START_TO_END;
    CameraDataType dataType = CameraDataType::SKILL;
    eng::Vec3 cameraStartPosOffset;
    eng::Vec3 cameraStartRotateOffset;
    eng::Vec3 cameraEndPosOffset;
    eng::Vec3 cameraEndRatateOffset;
    float time = 2;
    bool isLoop = false;
    eng::Curve curve = eng::Curve::Linear(0, 0, 1, 1);
    eng::Curve rotateCurve = eng::Curve::Linear(0, 0, 1, 1);
    HIDDEN eng::Vec3 cameraStartPosOffsetTemp;
    HIDDEN eng::Vec3 cameraStartRotateOffsetTemp;
    HIDDEN eng::Vec3 useCameraStartPosOffset;
    HIDDEN eng::Vec3 useCameraStartRotateOffset;
    HIDDEN eng::Vec3 useCameraEndPosOffset;
    HIDDEN eng::Vec3 uesCameraEndRatateOffset;
};

/// One change of the battle background blur.
struct REFLECTED CameraBlurConfig {
    float triggerTime = 0;
    float transitionTime = 0;
    /// 0: the battle camera's default map background blur.
    float blurSize = 0;
    HIDDEN float startTime = 0;
    HIDDEN float startValue = 0;
    HIDDEN float endValue = 0;
};

class REFLECTED CameraAnimationData : public eng::DataAsset,
                                      public std::enable_shared_from_this<CameraAnimationData> {
public:
    std::string animName;
    float delayTime = 0;
    float skillTime = 0;
    float time = 2;
    std::vector<CameraBlurConfig> cameraBlurList;
    std::vector<CameraAnimationBaseConfig> cameraAnims;

    HIDDEN float animStartTime = 0;
    HIDDEN float configStartTime = 0;
    HIDDEN eng::Vec3 curCameraPosOffset;
    HIDDEN eng::Vec3 curCameraRotateOffset;
    HIDDEN int curConfigIndex = 0;
    HIDDEN CameraAnimationBaseConfig *curConfigData = nullptr;
    HIDDEN CameraAnimationCtrl *cameraCtrl = nullptr;
    HIDDEN bool isInitStartPos = false;
    HIDDEN std::function<void()> onAnimEnd;
    HIDDEN int curCameraBlurIndex = 0;
    HIDDEN CameraBlurConfig *curCameraBlurConfig = nullptr;
    HIDDEN bool isTurn = false;
    HIDDEN bool isNormalPlay = true;

    /// Authoring preview: plays on the current camera, not mirrored and without a callback.
    virtual void Play();
    /// Stops the current camera's animation, then ends this one.
    virtual void Stop();
    HIDDEN virtual void InitCameraAnim(CameraAnimationCtrl *ctrl, std::function<void()> animEnd);
    /// Mirrors the segments for the defending side: x of positions negated, y of
    /// rotations replaced by 360 - y.
    virtual void SetIsTurn(bool turn);
    virtual void SetIsNormalPlay(bool normal);
    virtual void Process(float deltaTime);
    virtual void AnimEnd();

    void AddCurCameraPosOffset(float x, float y, float z);
    void AddCurCameraRotateOffset(float x, float y, float z);
    eng::Vec3 GetCurCameraPosOffset() const { return curCameraPosOffset; }
    eng::Vec3 GetCurCameraRotateOffset() const { return curCameraRotateOffset; }
    bool GetIsInitStartPos() const { return isInitStartPos; }
    /// a reached b, with 0.006 s to spare.
    static bool CompareFloat(float a, float b) { return a - b >= -0.006f; }

private:
    void FindNextConfig();
    void ProcessConfig(CameraAnimationBaseConfig &config);
    void UpdateBlur(float deltaTime);
    void InitBlur(CameraBlurConfig &blur);
    void ProcessBlur(CameraBlurConfig &blur, float deltaTime);
};

class REFLECTED SkillCameraAnimationData : public CameraAnimationData {
public:
    bool useShakeCamera = false;
    std::vector<ShakeConfig> shakeList;
    bool useSlowMotion = false;
    std::vector<SlowMotionConfig> slowMotionList;
    HIDDEN int curShakeIndex = 0;
    HIDDEN ShakeBaseData *curShakeData = nullptr;
    HIDDEN int curSlowMotionIndex = 0;
    HIDDEN SlowMotionConfig *curSlowMotionConfig = nullptr;
    HIDDEN float slowMotionTime = 0;
    HIDDEN bool isSlowMotionLerp = false;

    /// Authoring preview: plays on the current camera, mirrored as the asset was last.
    void Play() override;
    HIDDEN void InitCameraAnim(CameraAnimationCtrl *ctrl, std::function<void()> animEnd) override;
    void Process(float deltaTime) override;
    void AnimEnd() override;
    /// Authoring: the running slow motion's clock starts again.
    HIDDEN void SetSlowMotion(SlowMotionConfig *slowMotion);

private:
    void ProcessShakes(float deltaTime);
    void StartShake();
    void ProcessSlowMotions();
    void TryStartSlowMotion();
    void StopSlowMotion();
};

}  // namespace CameraAnim
