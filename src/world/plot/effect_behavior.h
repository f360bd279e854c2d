#pragma once
/// A cutscene clip of screen effects: a black fade, a UI effect, a map scene effect, the
/// warning mask or the glitching black screen.

#include <memory>
#include <string>

#include "engine/core/reflect_marks.h"
#include "world/plot/plot_base_behavior.h"

class REFLECTED EffectBehavior : public PlotBaseBehavior {
public:
    bool isUIEffect = false;
    bool isBlackScreen = false;
    /// Seconds.
    float fadeTime = 0;
    bool isSceneEffect = false;
    bool isHideOtherSceneEffect = true;
    std::string effectName;
    bool isShowWarningMask = false;
    bool isBlackScreenGlitch = false;

    HIDDEN std::shared_ptr<eng::PlayableBehaviour> Clone() const override {
        return std::make_shared<EffectBehavior>(*this);
    }
    void OnBehaviourPlay(const eng::PlayableFrame &frame) override;
    void OnBehaviourPause(const eng::PlayableFrame &frame) override;
};
