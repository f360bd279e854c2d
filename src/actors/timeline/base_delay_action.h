#pragma once
/// An action run once on a character's timeline after its delay.

#include <functional>

namespace Engine {

class BaseDelayAction {
public:
    using DelayActionCallback = std::function<void()>;

    DelayActionCallback callback;
    float delay = 0;  ///< Seconds after scheduling.
};

}  // namespace Engine
