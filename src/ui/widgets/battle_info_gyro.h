#pragma once
/// A decoration that sways about the vertical axis, counted in frames rather than seconds.

#include "engine/scene/behaviour.h"

class REFLECTED BattleInfoGyroController : public eng::Behaviour {
public:
    /// Degrees at either end of the sway.
    float maxRotation = 2;
    /// Phase change a frame; the phase runs between -1 and 1.
    float speed = 0.01f;

    HIDDEN float phase() const { return phase_; }

protected:
    void Update() override;

private:
    float phase_ = 0;
    float direction_ = 1;
};
