#pragma once
/// The head-up health and shield bar of a monster or of a battle hero: sized and coloured
/// by who the character is (own side, boss, enemy, partner), with a show-and-fade rule that
/// fades a bar whose value stayed unchanged for two seconds.

#include <cstdint>

#include "actors/hud/base_title.h"

namespace eng {
class CanvasGroup;
class Object;
class Slider;
class UIImage;
}  // namespace eng

class REFLECTED LifeBar : public BaseTitle {
public:
    HIDDEN eng::Handle<eng::Object> node, hpNode, shieldNode;
    HIDDEN eng::Handle<eng::CanvasGroup> hpCG, shieldCG;
    HIDDEN eng::Handle<eng::Slider> slider, sliderHpDown, shieldSlider;
    HIDDEN eng::Handle<eng::UIImage> mBgHp, mHp, shieldBg, shieldHp;
    float hpTimer = 0;
    std::int64_t tempCurHp = 0;
    float shieldTimer = 0;
    std::int64_t tempCurShieldHp = 0;
    std::int32_t hpHideTime = 2;  ///< Seconds a value may stay unchanged before its bar fades.
    bool isPlayHpHideAni = false;
    float hpTime = 0, startHpTime = 0;
    bool isPlayShieldHideAni = false;
    float shieldTime = 0, startShieldTime = 0;

    void OnAwake() override;
    HIDDEN void Init(eng::Handle<Actor> actor, float offsetX, float offsetY) override;
    HIDDEN void SetLifeBarUI(eng::Handle<Actor> actor);
    /// Heroes and monsters call it every frame; the bars keep their template values.
    void UpdateHp(std::int64_t curHp, std::int64_t maxHp) { (void)curHp, (void)maxHp; }
    void UpdateShieldHp(std::int64_t curShieldHp, std::int64_t maxShieldHp) {
        (void)curShieldHp, (void)maxShieldHp;
    }
    void SetHpNode(std::int64_t curHp, std::int64_t maxHp);
    void SetShieldNode(std::int64_t curHp, std::int64_t maxHp);
    void HideHp();
    void HideShield();

protected:
    void Update() override;

private:
    void ShowHp();
    void ShowShield();
    void SetSizes(float hpBgW, float hpBgH, float hpW, float hpH, float shieldBgW, float shieldBgH,
                  float shieldW, float shieldH);
    static constexpr float kFadeSeconds = 0.2f;
};
