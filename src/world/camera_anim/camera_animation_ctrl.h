#pragma once
/// The camera animation player on a camera rig: it plays battle and skill camera
/// animations, writing the animated offsets into its rig, and calls back at their end.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "engine/scene/behaviour.h"

class BaseCamera;

namespace CameraAnim {

class CameraAnimationData;
class SkillCameraAnimationData;

class CameraAnimationCtrl : public eng::Behaviour {
public:
    /// The owning rig, set when the rig wakes.
    eng::Handle<BaseCamera> cameraCtrl;

    /// Loads "Camera/CameraAnim/Battle/" + name and plays it.
    void Play(const std::string &name, bool isTurn, std::function<void()> endCallback);
    void Play(std::shared_ptr<CameraAnimationData> anim, bool isTurn, std::function<void()> endCallback);
    void Play(std::shared_ptr<SkillCameraAnimationData> anim, bool isTurn, std::function<void()> endCallback);
    std::shared_ptr<SkillCameraAnimationData> GetSkillAnim(const std::string &path);
    void StopAnim();
    bool IsCurAnim(const std::string &name) const;
    void Process(float deltaTime);
};

}  // namespace CameraAnim
