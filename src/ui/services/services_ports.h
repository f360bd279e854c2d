#pragma once
/// The calls up that the UI services make: the head-up title nodes of the title manager
/// and the effect helper that switches an effect to unscaled time. The shell's wiring
/// installs them; tests install their own. Without one there are no title nodes and
/// effects keep the game's time.

#include <memory>

#include "engine/core/handle.h"

namespace eng {
class Object;
class Transform;
}  // namespace eng

namespace UIServicePorts {

class TitleNodesPort {
public:
    virtual ~TitleNodesPort() = default;
    virtual eng::Handle<eng::Transform> ActorTitleNode() = 0;
    virtual eng::Handle<eng::Transform> PlayerTitleNode() = 0;
};

class EffectTimePort {
public:
    virtual ~EffectTimePort() = default;
    /// Every particle system, animator and texture scroller under the effect runs on
    /// unscaled time (the helper is added to the effect when missing).
    virtual void SetUnscaleTime(eng::Handle<eng::Object> effect) = 0;
};

struct Ports {
    std::shared_ptr<TitleNodesPort> titles;
    std::shared_ptr<EffectTimePort> effectTime;
};

Ports &Installed();
inline void Install(Ports ports) { Installed() = std::move(ports); }

}  // namespace UIServicePorts
