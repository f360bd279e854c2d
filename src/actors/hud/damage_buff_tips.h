#pragma once
/// A floating buff name with its type's icon, played with the add or the down animation.

#include <memory>

#include "actors/hud/damage_tips_base.h"

namespace eng {
class Animator;
class RuntimeAnimatorController;
class Text;
class UIImage;
}  // namespace eng

class REFLECTED DamageBuffTips : public DamageTipsBase {
public:
    HIDDEN eng::Handle<eng::Text> label;
    HIDDEN eng::Handle<eng::UIImage> icon;
    HIDDEN eng::Handle<eng::Animator> animator;
    HIDDEN std::shared_ptr<eng::RuntimeAnimatorController> addController, downController;

    void SetBuff(std::int32_t buffId);

protected:
    void Awake() override;
};
