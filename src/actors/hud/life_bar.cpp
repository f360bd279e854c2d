/*
 * Binds the health and shield widgets of a plate, sizes and colours them by the character's side,
 * and shows or fades them as values change. OnAwake finds the parts, Init resets the plate for a
 * character, and SetHpNode and SetShieldNode then judge on each call whether a value is fresh.
 * Showing takes effect at once, while hiding only starts a fade that Update carries out. The
 * shield path also shows and hides the health bar.
 */
#include "actors/hud/life_bar.h"

#include <algorithm>

#include "actors/actor.h"
#include "actors/character_manager.h"
#include "actors/hud/plate_tools.h"
#include "actors/kinds/monster_actor.h"
#include "actors/pc_actor.h"
#include "actors/player.h"
#include "actors/records/actor_info.h"
#include "core/settings/constants.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace {

void Size(const eng::Handle<eng::Component> &component, float w, float h) {
    if (!component) return;
    if (auto rect = component->object()->GetComponent<eng::RectTransform>()) rect->sizeDelta({w, h});
}

bool Shown(const eng::Handle<eng::Object> &object) { return object && object->activeSelf(); }

}  // namespace

// Parts that are not found stay empty, and the later methods test for that. The fill images are
// searched below their sliders, so a slider has to be found first.
void LifeBar::OnAwake() {
    auto root = transform();
    if (auto t = root->Find("Node")) node = t->object();
    if (auto t = root->Find("Node/hpNode")) {
        hpNode = t->object();
        hpCG = hpNode->GetComponent<eng::CanvasGroup>();
        slider = hud::ChildComponent<eng::Slider>(t, "Slider");
        sliderHpDown = hud::ChildComponent<eng::Slider>(t, "SliderHpDown");
        mBgHp = hud::ChildComponent<eng::UIImage>(t, "HpBg");
        if (slider) mHp = hud::ChildComponent<eng::UIImage>(slider->transform(), "Fill Area/HpImager");
    }
    if (auto t = root->Find("Node/shieldNode")) {
        shieldNode = t->object();
        shieldCG = shieldNode->GetComponent<eng::CanvasGroup>();
        shieldBg = hud::ChildComponent<eng::UIImage>(t, "shieldBg");
        shieldSlider = hud::ChildComponent<eng::Slider>(t, "shieldSlider");
        if (shieldSlider)
            shieldHp = hud::ChildComponent<eng::UIImage>(shieldSlider->transform(), "Fill Area/shieldHp");
    }
}

void LifeBar::Init(eng::Handle<Actor> actor, float offsetX, float offsetY) {
    if (auto monster = actor.As<MonsterActor>(); monster && node) node->SetActive(monster->IsShowTitle());
    BaseTitle::Init(actor, offsetX, offsetY);
    hpTimer = shieldTimer = 0;
    // With 0 remembered, the first non-zero value counts as a change and starts a fresh showing
    // time.
    tempCurHp = tempCurShieldHp = 0;
    SetLifeBarUI(actor);
    // Health starts hidden; the first SetHpNode call with a value above zero but short of the
    // maximum brings it up.
    if (hpNode) hpNode->SetActive(false);
}

void LifeBar::SetSizes(float hpBgW, float hpBgH, float hpW, float hpH, float shieldBgW, float shieldBgH,
                       float shieldW, float shieldH) {
    Size(mBgHp, hpBgW, hpBgH);
    Size(slider, hpW, hpH);
    Size(sliderHpDown, hpW, hpH);
    Size(shieldBg, shieldBgW, shieldBgH);
    Size(shieldSlider, shieldW, shieldH);
}

void LifeBar::SetLifeBarUI(eng::Handle<Actor> actor) {
    // The normal layout is set first in any case, so a plate last used for a boss gets its sizes
    // and shield position back.
    SetSizes(98, 15, 100, 25, 82, 11, 76, 5);
    if (shieldNode) shieldNode->transform()->localPosition({0, 0, 0});
    if (!actor || !actor->mInfo) return;
    eng::Color color = COLOR::PARTNER_HP_COLOR;
    auto characters = CharacterManager::Inst();
    // The order of the tests decides: own side comes before boss, and boss before enemy, so a boss
    // gets the monster colour without being asked for enmity. Whoever matches none keeps the
    // partner colour.
    bool ownSide = actor->IsMyActor() || (characters && characters->GetIsMyHeroByHeroId(actor->mInfo->id));
    if (ownSide) {
        color = COLOR::PLAYER_HP_COLOR;
    } else if (auto monster = actor.As<MonsterActor>(); monster && monster->IsBoss()) {
        color = COLOR::MONSTER_HP_COLOR;
        SetSizes(197, 20, 200, 30, 182, 12, 178, 6);
        if (shieldNode) shieldNode->transform()->localPosition({0, -28, 0});
    } else if (auto own = PLAYER::CurrentActor(); own && own->IsEnemy(actor)) {
        color = COLOR::MONSTER_HP_COLOR;
    }
    if (mHp) mHp->color(color);
}

void LifeBar::ShowHp() {
    hpTime = 0;
    // Cancels a running fade; otherwise Update would go on lowering the alpha and switch the node
    // off.
    isPlayHpHideAni = false;
    if (hpCG) hpCG->alpha(1);
    if (hpNode) hpNode->SetActive(true);
}

void LifeBar::ShowShield() {
    shieldTime = 0;
    isPlayShieldHideAni = false;
    if (shieldCG) shieldCG->alpha(1);
    if (shieldNode) shieldNode->SetActive(true);
}

// Adds the frame time itself, so it has to be called once a frame for hpHideTime to mean seconds.
void LifeBar::SetHpNode(std::int64_t curHp, std::int64_t maxHp) {
    if (curHp != 0 && curHp != maxHp) {
        if (curHp == tempCurHp) {
            // At 60 calls a second an unchanged 80 of 100 reaches the 2 s limit after about 120
            // calls and begins to fade; a change to 75 sets the timer to 0 and shows the bar
            // again.
            hpTimer += eng::Time::deltaTime();
        } else {
            tempCurHp = curHp;
            hpTimer = 0;
        }
        if (curHp >= 0 && hpTimer < float(hpHideTime))
            ShowHp();
        else
            HideHp();
        return;
    }
    // Empty or full health has no waiting time: a bar still showing starts to fade at once.
    if (Shown(hpNode)) HideHp();
}

void LifeBar::HideHp() {
    // Once the limit is passed this is called again and again; without these tests each call would
    // restart the fade, or fade a bar already at alpha 0.
    if (isPlayHpHideAni || (hpCG && hpCG->alpha() <= 0)) return;
    startHpTime = eng::Time::time();
    isPlayHpHideAni = true;
    hpTime = 0;
}

void LifeBar::SetShieldNode(std::int64_t curHp, std::int64_t maxHp) {
    (void)maxHp;
    // A used-up shield vanishes without a fade, and the health bar is left alone here.
    if (curHp == 0) {
        if (shieldSlider) shieldSlider->maxValue(0);
        if (Shown(shieldNode)) shieldNode->SetActive(false);
        return;
    }
    if (curHp == tempCurShieldHp) {
        shieldTimer += eng::Time::deltaTime();
    } else {
        tempCurShieldHp = curHp;
        shieldTimer = 0;
    }
    bool fresh = shieldTimer < float(hpHideTime);
    // The health bar accompanies the shield, even at full health. A call is made only when the
    // wanted and actual state differ; during a fade the node is still active, so HideHp is called
    // again and returns early.
    if (fresh != Shown(hpNode)) {
        if (fresh)
            ShowHp();
        else
            HideHp();
    }
    if (fresh != Shown(shieldNode)) {
        if (fresh)
            ShowShield();
        else
            HideShield();
    }
}

void LifeBar::HideShield() {
    if (isPlayShieldHideAni || (shieldCG && shieldCG->alpha() <= 0)) return;
    if (shieldSlider) shieldSlider->maxValue(0);
    startShieldTime = eng::Time::time();
    isPlayShieldHideAni = true;
    shieldTime = 0;
}

void LifeBar::Update() {
    float now = eng::Time::time(), delta = eng::Time::deltaTime();
    if (isPlayHpHideAni) {
        hpTime += delta;
        // Alpha falls in a line with game time: 0.05 s into the 0.2 s fade it is 0.75.
        if (hpCG) hpCG->alpha(1 - std::clamp((now - startHpTime) / kFadeSeconds, 0.0f, 1.0f));
        // The node goes off only after the full fade time. Without a canvas group it stays fully
        // visible until then and disappears at once.
        if (hpTime >= kFadeSeconds) {
            isPlayHpHideAni = false;
            if (hpNode) hpNode->SetActive(false);
        }
    }
    if (isPlayShieldHideAni) {
        shieldTime += delta;
        if (shieldCG) shieldCG->alpha(1 - std::clamp((now - startShieldTime) / kFadeSeconds, 0.0f, 1.0f));
        if (shieldTime >= kFadeSeconds) {
            isPlayShieldHideAni = false;
            if (shieldNode) shieldNode->SetActive(false);
        }
    }
}
