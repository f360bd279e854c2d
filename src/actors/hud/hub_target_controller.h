#pragma once
/// Watches the own player's distance to the tapped head-up-display target and raises the
/// show and hide events of the target panel: the show event once the player comes in
/// range, the hide event when the target changes or the player walks out of range again.

#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/component.h"

class Actor;

class REFLECTED HubTargetController : public eng::Component {
public:
    bool enabled = false;  ///< Watching.
    HIDDEN eng::Handle<Actor> mActor;
    std::vector<std::string> param;
    std::string eventType;
    float timer = 0;

    void SetEnable() { timer = 0; }
    HIDDEN void Init(eng::Handle<Actor> actor, const std::string &type, const std::vector<std::string> &args);
    /// One watch step with the frame time.
    void Process(float delta);
    void SetDisable();
};
