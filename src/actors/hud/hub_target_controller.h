#pragma once
/// Watches the distance between the local player and its head-up target.

#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/scene/component.h"

class Actor;

class HubTargetController : public eng::Component {
public:
    bool enabled = false;  ///< Watching.
    eng::Handle<Actor> mActor;
    std::vector<std::string> param;
    std::string eventType;
    float timer = 0;

    void SetEnable() { timer = 0; }
    void Init(eng::Handle<Actor> actor, const std::string &type, const std::vector<std::string> &args) {
        mActor = actor;
        eventType = type;
        param = args;
    }
    void Process(float delta) { timer += delta; }
};
