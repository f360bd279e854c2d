#pragma once
/// A cutscene clip on the zone camera: plays a camera clip, resets the view offset, or
/// moves the view offset over the clip's length.

#include <memory>
#include <string>

#include "engine/animation/timeline.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"

class REFLECTED CameraBehavior : public eng::PlayableBehaviour {
public:
    bool isMoveCamera = false;
    bool isResetCamera = false;
    /// A zone camera clip's name.
    std::string cameraName;
    /// The view offset reached at the clip's end.
    eng::Vec2 offSetPos;
    /// Seconds.
    float duration = 0;
    float processTime = 0;
    eng::Vec2 startOffsetPos{0, 0};

    HIDDEN std::shared_ptr<eng::PlayableBehaviour> Clone() const override {
        return std::make_shared<CameraBehavior>(*this);
    }
    void OnBehaviourPlay(const eng::PlayableFrame &frame) override;
    void ProcessFrame(const eng::PlayableFrame &frame) override;
};
