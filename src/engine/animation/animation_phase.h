#pragma once
/// Players that advance in the frame's animation phase: each registers on creation and
/// is ticked, in creation order, while it lives.

#include <functional>

#include "engine/core/handle.h"
#include "engine/scene/behaviour.h"

namespace eng {

class AnimationPhase {
public:
    /// The player is ticked each frame while it is active and enabled; the list drops it
    /// once it is destroyed.
    static void Join(Behaviour *player, void (*tick)(Behaviour &));
};

}  // namespace eng
