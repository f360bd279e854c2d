#pragma once
/// The camera animation player on a camera rig: it plays battle and skill camera
/// animations, writing the animated offsets into its rig, and calls back at their end.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

class BaseCamera;

namespace CameraAnim {

class CameraAnimationData;
class SkillCameraAnimationData;

class REFLECTED CameraAnimationCtrl : public eng::Behaviour {
public:
    HIDDEN std::shared_ptr<CameraAnimationData> curAnimData;
    bool isPlaying = false;
    /// The owning rig, set when the rig wakes.
    eng::Handle<BaseCamera> cameraCtrl;
    HIDDEN std::function<void()> onAnimEnd;

    /// Loads "Camera/CameraAnim/Battle/" + name and plays it.
    HIDDEN void Play(const std::string &name, bool isTurn, std::function<void()> endCallback);
    HIDDEN void Play(std::shared_ptr<CameraAnimationData> anim, bool isTurn,
                     std::function<void()> endCallback);
    HIDDEN void Play(std::shared_ptr<SkillCameraAnimationData> anim, bool isTurn,
                     std::function<void()> endCallback);
    HIDDEN std::shared_ptr<SkillCameraAnimationData> GetSkillAnim(const std::string &path);
    /// Drops the current animation at once; no end callback runs.
    void StopAnim();
    bool IsCurAnim(const std::string &name) const;
    void Process(float deltaTime);
    void Init(eng::Handle<BaseCamera> camera) { cameraCtrl = camera; }
    eng::Handle<BaseCamera> CurCamera() const { return cameraCtrl; }
    eng::Handle<BaseCamera> GetBaseCamera() const { return cameraCtrl; }

private:
    /// The end step handed to each animation.
    void OnAnimEnd();
};

}  // namespace CameraAnim
