#pragma once
/// Puts its object back where it was created each time it is disabled, so a pooled
/// effect that content moved starts from its authored place again.

#include "engine/core/reflect_marks.h"
#include "engine/math/quat.h"
#include "engine/math/vector.h"
#include "engine/scene/behaviour.h"

class REFLECTED EffResetTransform : public eng::Behaviour {
public:
    HIDDEN eng::Vec3 originPos;             ///< World position.
    HIDDEN eng::Quat originQua;             ///< World rotation.
    HIDDEN eng::Vec3 originScale{1, 1, 1};  ///< Local scale.

protected:
    void Awake() override;
    void OnDisable() override;
};
