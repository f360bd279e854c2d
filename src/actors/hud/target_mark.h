#pragma once
/// A target image over a character that switches between an attackable look, with its
/// glow effect, and a non-attackable one.

#include "actors/hud/base_title.h"

namespace eng {
class Object;
class UIImage;
}  // namespace eng

class REFLECTED TargetMark : public BaseTitle {
public:
    HIDDEN eng::Handle<eng::UIImage> targetImage;
    HIDDEN eng::Handle<eng::Object> eff;
    bool isCanAttack = false;

    void OnAwake() override;
    HIDDEN void Init(eng::Handle<Actor> actor, float offsetX, float offsetY) override;
    void ShowTargetImage();
    bool IsShowTargetImage() const;
    void HideTargetImage();
    void ShowCanAttack(bool canAttack);
};
