#pragma once
/// The component of a zone camera clip template: it plays its clip on the zone rig's clip
/// player, which takes the camera over, and hands the camera back when the clip ends.

#include <functional>
#include <memory>

#include "engine/animation/animation.h"
#include "engine/animation/animation_clip.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

class REFLECTED CameraAnimFBXCtrl : public eng::Behaviour {
public:
    std::shared_ptr<eng::AnimationClip> clip;
    HIDDEN eng::Handle<eng::Animation> clipPlayer;
    bool isSetAnimClip = false;
    HIDDEN std::function<void()> onPlayEnd;

    HIDDEN void Play(std::function<void()> onStart, std::function<void()> onEnd);
    void PlayOnEditor();
    /// Hands the camera back and stops the player.
    void Recovery();

protected:
    void OnDisable() override;
    void OnDestroy() override;
};
