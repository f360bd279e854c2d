#pragma once
/// Moves a projectile effect to its target, straight (following a moving target) or along
/// a curved arc whose height profile content draws as a curve of at least five keys.

#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/curve.h"
#include "engine/math/vector.h"
#include "engine/scene/behaviour.h"

namespace eng {
class Transform;
}
namespace Engine {
class BaseEffect;
}

class REFLECTED BulletTween : public eng::Behaviour {
public:
    enum class REFLECTED BulletType { NONE = 0, STRAIGHT = 1, PARABOLA = 2 };

    float MaxY = 0.3f;  ///< Height scale of the arc.
    eng::Vec3 fromPos;
    eng::Handle<eng::Transform> target;  ///< Tracked; its movement is watched.
    eng::Handle<eng::Transform> to;      ///< The destination point, such as a hit point.
    float duration = 2;                  ///< Seconds; computed for arcs.
    float verticalSpeed = 5;
    HIDDEN eng::Vec3 moveDirection;
    HIDDEN float angle = 0;  ///< Launch pitch of an arc, degrees.
    HIDDEN eng::Vec3 toPos;
    HIDDEN eng::Vec3 targetPos;
    HIDDEN eng::Vec3 tempPos;
    HIDDEN eng::Vec3 tempAngle;
    HIDDEN float startTime = 0;
    HIDDEN bool isMoveEnd = false;
    BulletType bulletType = BulletType::NONE;
    eng::Curve animationCurve;  ///< Height over normalised flight time.
    HIDDEN std::vector<eng::Vec3> allPoints;
    HIDDEN std::shared_ptr<Engine::BaseEffect> baseEffect;

    /// World units per second.
    float Speed() const { return speed_; }
    void Speed(float value) { speed_ = value; }

    void Play(BulletType type);
    void PlayStraight();
    HIDDEN void SetBaseEffect(std::shared_ptr<Engine::BaseEffect> effect) { baseEffect = std::move(effect); }

protected:
    void Update() override;

private:
    static constexpr float kPitchMid = 5;    ///< Degrees at the curve's key 2.
    static constexpr float kPitchPeak = 10;  ///< Degrees at its key 4.
    void StartArc();
    void PlayParabola();
    float speed_ = 10;
};
