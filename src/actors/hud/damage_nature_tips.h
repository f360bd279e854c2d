#pragma once
/// A floating nature change: the nature's icon and its description in the up or the down
/// label, as "NatureClientConfig" says.

#include "actors/hud/damage_tips_base.h"

namespace eng {
class Text;
class UIImage;
}  // namespace eng

class REFLECTED DamageNatureTips : public DamageTipsBase {
public:
    HIDDEN eng::Handle<eng::Text> upLabel, downLabel;
    HIDDEN eng::Handle<eng::UIImage> icon;

    void SetNature(std::int32_t natureId, std::int64_t nature);

protected:
    void Awake() override;
};
