#pragma once
/// A cutscene clip that marks the start of a timeline (whose player the cutscene manager
/// then watches) or the end of a transition.

#include <cstdint>
#include <memory>

#include "engine/animation/timeline.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "world/plot/plot_base_behavior.h"

class REFLECTED StartAndEndBehavior : public PlotBaseBehavior {
public:
    eng::Handle<eng::PlayableDirector> playableDirector;
    bool isStart = false;
    /// Not read.
    std::int32_t npcId = 0;

    HIDDEN std::shared_ptr<eng::PlayableBehaviour> Clone() const override {
        return std::make_shared<StartAndEndBehavior>(*this);
    }
    void OnPlayableCreate(const eng::PlayableFrame &frame) override { playableDirector = frame.director; }
    void PrepareFrame(const eng::PlayableFrame &frame) override;
    void OnBehaviourPlay(const eng::PlayableFrame &frame) override;
};
