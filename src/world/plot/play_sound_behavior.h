#pragma once
/// A cutscene clip of sound: plays a sound or makes it the music, and may switch the
/// music afterwards (also when the cutscene ends before reaching the clip).

#include <memory>
#include <string>

#include "engine/core/reflect_marks.h"
#include "world/plot/plot_base_behavior.h"

class REFLECTED PlaySoundBehavior : public PlotBaseBehavior {
public:
    bool isPlayBgm = false;
    std::string soundName;
    bool isStopBgm = false;
    /// The music after the switch; empty for the zone's own.
    std::string stopSoundName;

    HIDDEN std::shared_ptr<eng::PlayableBehaviour> Clone() const override {
        return std::make_shared<PlaySoundBehavior>(*this);
    }
    void OnBehaviourPlay(const eng::PlayableFrame &frame) override;
    void OnBehaviourPause(const eng::PlayableFrame &frame) override;
    void OnPlayableDestroy(const eng::PlayableFrame &frame) override;

private:
    void SwitchMusic();
};
