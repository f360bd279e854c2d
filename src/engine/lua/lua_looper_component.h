#pragma once
/// The scene component that runs the scripts' per-frame listeners (LuaLooper) at the
/// frame's update, late update and fixed step. Added to a manager's object and given the
/// state; destroying it stops the listeners.

#include <memory>

#include "engine/scene/behaviour.h"

namespace eng {

class LuaState;
class LuaLooper;

class LuaLooperComponent : public Behaviour {
public:
    LuaLooperComponent();
    ~LuaLooperComponent() override;

    /// Installs the looper into the state (the scripts' `Looper` table) and starts driving it.
    void Bind(LuaState &state);
    /// The looper, or nullptr before Bind.
    LuaLooper *looper() const { return looper_.get(); }

protected:
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    std::unique_ptr<LuaLooper> looper_;
};

}  // namespace eng
