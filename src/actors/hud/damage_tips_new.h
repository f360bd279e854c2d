#pragma once
/// A floating battle number or label shown as plain text.

#include "actors/hud/damage_tips_base.h"

namespace eng {
class Text;
}

class REFLECTED DamageTipsNew : public DamageTipsBase {
public:
    HIDDEN eng::Handle<eng::Text> damageText;

    void SetValue(std::int64_t value) override;
    void SetValue(const std::string &value) override;

protected:
    void Awake() override;
};
