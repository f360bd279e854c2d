/*
 * Drives one pooled floating number from filling to its return. Init binds the actor, the pool
 * component and the world point, the setters write the content, DoAnimation fixes the side and
 * scatter, and one preset then starts the tweens. LateUpdate pins the root to the stored point,
 * while the presets move a child element, so the two motions add up without overwriting each
 * other. The mode read in Awake decides which child exists, and a preset made for another kind of
 * child does little more than reset the start position. Presets that read the side need
 * DoAnimation first.
 */
#include "actors/hud/damage_tips.h"

#include <climits>

#include "actors/actor.h"
#include "actors/hud/damage_tips_animation.h"
#include "actors/hud/plate_tools.h"
#include "core/pools/game_object_pool.h"
#include "core/tables/data.h"
#include "engine/animation/tween.h"
#include "engine/math/text_format.h"
#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/ui.h"

// Each widget seeds its own generator, so numbers shown together do not share one scatter
// sequence.
DamageTips::DamageTips() : ran(CommonUtility::RAND::Range(0, INT_MAX - 1)) {}

void DamageTips::Awake() {
    // Only the member for the current mode is filled; the presets and Element() tell the modes
    // apart by which of the three is set, so the mode has to be in place before Awake.
    switch (damageTipsMode) {
        case DamageTipsMode::Label:
            damageText = hud::ChildComponent<eng::Text>(transform(), "Label");
            break;
        case DamageTipsMode::Image:
            damageImage = hud::ChildComponent<eng::UIImage>(transform(), "Image");
            break;
        case DamageTipsMode::LabelAndImage:
            if (auto region = transform()->Find("Region_Buff")) regionBuff = region->object();
            break;
    }
    // An animator assigned beforehand is kept.
    if (!tipsAnim) tipsAnim = object()->GetComponent<DamageTipsAnimation>();
}

std::string DamageTips::SignedText(std::int64_t value) {
    // Sections for positive, negative and zero values: the sign goes before the digits.
    return eng::FormatNumber(double(value), "+#;-#;0");
}

void DamageTips::Init(eng::Handle<Actor> actor, float offsetX, float offsetY,
                      eng::Handle<Common::GameObjectPool::RecycleObjectComponent> obj) {
    target = actor;
    poolObj = obj;
    m_offset_x = offsetX;
    m_offset_y = offsetY;
    auto dummy = actor ? actor->GetDummyByName("Dummy_Hit") : eng::Handle<eng::Transform>();
    // Taken once: the number stays where the hit happened even if the actor moves on. Without the
    // dummy the actor's own position serves, and without an actor the origin.
    worldPosition = dummy ? dummy->position() : (actor ? actor->transform()->position() : eng::Vec3{});
    // Drops the point remembered from an earlier use of this pooled widget.
    projection.lastWorldPosition = {};
}

void DamageTips::SetTarget(eng::Handle<Actor> actor) {
    target = actor;
    if (actor) worldPosition = actor->transform()->position();
}

void DamageTips::SetPosition(eng::Vec3 pos) { transform()->position(pos); }
void DamageTips::SetLocalPosition(eng::Vec3 pos) { transform()->localPosition(pos); }

void DamageTips::DoAnimation(Engine::DamageEffectType damageEffectType, bool left) {
    (void)damageEffectType;
    // Read later by Side() and RandomStartPos(), so a change after the preset has started has no
    // effect on it.
    isLeft = left;
    rect_Offset_x = float(ran.Next(-20, 20));
    rect_Offset_y = float(ran.Next(-20, 20));
}

void DamageTips::SetDamage(std::int64_t damage) {
    if (!damageText) return;
    // Damage comes in positive and is shown as a loss: 25 gives "-25", and -30 would give "+30".
    // Zero is handled apart because the format would drop its sign.
    damageText->text(damage == 0 ? "-0" : SignedText(-damage));
}

void DamageTips::SetBuffHurt(std::int32_t type, std::int64_t damage) {
    (void)type;
    if (label1) label1->text("");
    if (label2) label2->text(damage == 0 ? "-0" : SignedText(-damage));
}

void DamageTips::SetNature(std::int64_t nature, std::int32_t natureId) {
    auto row = hud::Row("Nature_Text", natureId);
    // Without a text row the id stands in for the name: nature 12 reads "12-".
    if (label1) label1->text(row ? row->GetString("Desc") : std::to_string(natureId) + "-");
    if (label2) label2->text(SignedText(nature));
}

bool DamageTips::SetEnergy(std::int64_t energy) {
    // Zero counts as a removal, as do negative amounts.
    bool remove = energy < 1;
    auto row = hud::Row("Energy_Text", std::string(remove ? "remove" : "add"));
    if (!row) return false;
    std::string atlas = row->GetString("Atlas");
    UI::UpdateSpriteImage(image1, atlas, row->GetString(remove ? "RemoveBg" : "AddBg"));
    UI::UpdateSpriteImage(image2, atlas, row->GetString(remove ? "RemoveIcon" : "AddIcon"));
    if (label1)
        label1->text(hud::FillFormat(row->GetString(remove ? "RemoveColor" : "AddColor"),
                                     {row->GetString("BuffText")}));
    // Energy is shown in whole hundreds, truncated toward zero: 250 reads "+2", -250 reads "-2",
    // and 50 reads "0" although it uses the add look.
    if (label2)
        label2->text(hud::FillFormat(row->GetString(remove ? "RemoveFontColor" : "AddFontColor"),
                                     {SignedText(energy / 100)}));
    return true;
}

void DamageTips::LateUpdate() {
    if (!target) return;
    hud::PinFloatingNumber(transform(), projection, worldPosition,
                           eng::Vec3{0, 1, 0} * m_offset_y + eng::Vec3{1, 0, 0} * m_offset_x,
                           {rect_Offset_x, rect_Offset_y}, tempPos, newPos);
}

// ---- Presets ----

eng::Handle<eng::Transform> DamageTips::Element() const {
    if (damageText) return damageText->transform();
    if (damageImage) return damageImage->transform();
    return regionBuff ? regionBuff->transform() : eng::Handle<eng::Transform>();
}

// Undoes what an earlier run left on the element, since tweens end with it displaced and faded.
// Text keeps its colour and only regains full alpha, an image turns opaque white, and a region
// only has its position reset, so ContinueHurt restores the group's alpha itself.
void DamageTips::InitStartPos() {
    targetPos = {};
    if (damageText) {
        damageText->transform()->localPosition({});
        eng::Color c = damageText->color();
        c.a = 1;
        damageText->color(c);
    } else if (damageImage) {
        damageImage->transform()->localPosition({});
        damageImage->color(eng::Color::white());
    } else if (regionBuff) {
        regionBuff->transform()->localPosition({});
    }
}

void DamageTips::RandomStartPos() {
    if (!damageText) return;
    // The horizontal nudge goes toward the side the number takes: zero or less on the left, zero
    // or more on the right.
    int dx = isLeft ? ran.Next(-4, 0) : ran.Next(0, 5);
    int dy = ran.Next(-1, 3);
    auto t = damageText->transform();
    // In world units and tenths, so a draw of -4 moves the text by -0.4; the presets' own offsets
    // are in local units.
    t->position(t->position() + eng::Vec3{float(dx) / 10, float(dy) / 10, 0});
}

// Only hands the delay to the pool component. Each preset passes a time that covers its tweens, so
// lengthening a tween means raising this value too.
void DamageTips::ReturnAfter(float seconds) {
    if (poolObj) poolObj->delay = seconds;
}

void DamageTips::ScaleTwice(float first, float firstTime, float second, float secondTime) {
    auto element = Element();
    if (!tipsAnim || !element) return;
    // The callback may run after the widget is gone, so it holds a handle and checks it, rather
    // than using this directly.
    eng::Handle<DamageTips> self(this);
    tipsAnim->PlayScaleAnimation(element, {first, first, first}, firstTime, 0, [self, second, secondTime] {
        if (!self || !self->tipsAnim) return;
        self->tipsAnim->PlayScaleAnimation(self->Element(), {second, second, second}, secondTime, 0);
    });
}

// The rise sets the 0.7 s lifetime. The enemy heal waits 0.3 s and fades out over 0.4 s, ending
// with the rise; the player heal drops to alpha 0.4 within 0.3 s and stays there while it climbs.
void DamageTips::CureRise(float alpha, float fadeTime, float fadeDelay) {
    InitStartPos();
    if (!damageText || !tipsAnim) return;
    damageText->color(actorCureColor);
    auto t = damageText->transform();
    tipsAnim->PlayLocalMove(t, t->localPosition() + eng::Vec3{0, 100, 0}, 0.7f, 0);
    tipsAnim->PlayFadeAnimation(eng::Handle<eng::Graphic>(damageText), alpha, fadeTime, fadeDelay);
    ReturnAfter(0.7f);
}

void DamageTips::MissFade(eng::Vec3 offset, float seconds) {
    InitStartPos();
    if (!damageImage || !tipsAnim) return;
    auto t = damageImage->transform();
    t->localPosition(t->localPosition() + offset);
    damageImage->color(eng::Color::white());
    tipsAnim->PlayFadeAnimation(eng::Handle<eng::Graphic>(damageImage), 0, seconds, 0);
    ReturnAfter(seconds);
}

bool DamageTips::ImmuneRise(eng::Vec3 offset, float rise, float seconds) {
    InitStartPos();
    if (!damageImage || !tipsAnim) return false;
    auto t = damageImage->transform();
    // The offset is applied before the move target is computed, so the rise is measured from the
    // shifted place.
    t->localPosition(t->localPosition() + offset);
    eng::Color c = damageImage->color();
    c.a = 1;
    damageImage->color(c);
    tipsAnim->PlayLocalMove(t, t->localPosition() + eng::Vec3{0, rise, 0}, seconds, 0);
    tipsAnim->PlayFadeAnimation(eng::Handle<eng::Graphic>(damageImage), 0, seconds, 0);
    ReturnAfter(seconds);
    return true;
}

eng::Handle<eng::Transform> DamageTips::PlaceEnemyHitText() {
    InitStartPos();
    if (!damageText || !tipsAnim) return {};
    RandomStartPos();
    auto t = damageText->transform();
    // Added after the random nudge, on top of it: 50 to the left or right and 15 down.
    t->localPosition(t->localPosition() + eng::Vec3{Side(), -15, 0});
    return t;
}

void DamageTips::EnemyHurt() {
    auto t = PlaceEnemyHitText();
    if (!t) return;
    t->localScale(t->localScale() * 0.8f);
    damageText->color(eng::Color::white());
    // Grows to 2 and settles at 1.5 by 0.25 s; the fade starts at 0.35 s and takes 0.55 s, ending
    // exactly at the 0.9 s return.
    ScaleTwice(2, 0.15f, 1.5f, 0.1f);
    tipsAnim->PlayFadeAnimation(eng::Handle<eng::Graphic>(damageText), 0.1f, 0.55f, 0.35f);
    ReturnAfter(0.9f);
}

void DamageTips::EnemyCri() {
    auto t = PlaceEnemyHitText();
    if (!t) return;
    t->localScale({0, 0, 0});
    eng::Handle<DamageTips> self(this);
    // Runs after the 0.15 s pop to 2.4. The text snaps back to 1 in 0.05 s, then shakes and fades,
    // each for 0.2 s; the fade ends about 0.55 s in, well before the return at 1 s.
    tipsAnim->PlayScaleAnimation(t, {2.4f, 2.4f, 2.4f}, 0.15f, 0, [self] {
        if (!self || !self->tipsAnim || !self->damageText) return;
        auto text = self->damageText->transform();
        self->tipsAnim->PlayScaleAnimation(text, {1, 1, 1}, 0.05f, 0);
        eng::Tweens::Shake(text, 0.2f, {10, 10, 0}, 50)->SetDelay(0.05f);
        self->tipsAnim->PlayFadeAnimation(eng::Handle<eng::Graphic>(self->damageText), 0, 0.2f, 0.2f);
    });
    ReturnAfter(1);
}

void DamageTips::EnemyAddHp() { CureRise(0, 0.4f, 0.3f); }

void DamageTips::EnemyMiss() { MissFade({-30, 0, 0}, 0.5f); }

void DamageTips::EnemyImmune() {
    // A true result also guarantees damageImage, which the label lookup below dereferences.
    if (!ImmuneRise({-30, 0, 0}, 90, 0.5f)) return;
    // The immune label's text, when the template has one, shows opaque white.
    if (auto text = hud::ChildComponent<eng::Text>(damageImage->transform(), "Text"))
        text->color(eng::Color::white());
}

void DamageTips::ContinueHurt(float startY, float moveTo) {
    InitStartPos();
    if (!regionBuff || !tipsAnim) return;
    auto t = regionBuff->transform();
    eng::Vec3 before = t->localPosition();
    t->localScale({0, 0, 0});
    auto group = regionBuff->GetComponent<eng::CanvasGroup>();
    if (group) group->alpha(1);
    t->localPosition(before + eng::Vec3{0, startY, 0});
    ScaleTwice(1.2f, 0.2f, 1, 0.3f);
    // A moveTo of 0 means 100 above the shifted start, otherwise the height is counted from the
    // unshifted one. The enemy preset goes from 50 to 150, the player preset from -40 to 80.
    tipsAnim->PlayLocalMove(
        t, (moveTo == 0 ? t->localPosition() + eng::Vec3{0, 100, 0} : before + eng::Vec3{0, moveTo, 0}), 0.5f,
        0);
    if (group) tipsAnim->PlayFadeAnimation(group, 0, 0.5f, 0);
    ReturnAfter(0.5f);
}

void DamageTips::EnemyContinueHurt() { ContinueHurt(50, 0); }
void DamageTips::PlayerContinueHurt() { ContinueHurt(-40, 80); }

void DamageTips::PlayerHurt() {
    InitStartPos();
    if (!damageText || !tipsAnim) return;
    auto t = damageText->transform();
    t->localPosition(t->localPosition() + eng::Vec3{Side(), 50, 0});
    damageText->color(eng::Color::white());
    tipsAnim->PlayScaleAnimation(t, {1.2f, 1.2f, 1.2f}, 0.2f, 0);
    tipsAnim->PlayFadeAnimation(eng::Handle<eng::Graphic>(damageText), 0.1f, 0.6f, 0.3f);
    ReturnAfter(0.9f);
}

void DamageTips::PlayerCri() { PlayerHurt(); }

void DamageTips::PlayerImmune() { ImmuneRise({0, 20, 0}, 200, 0.9f); }

void DamageTips::PlayerMiss() { MissFade({-30, 50, 0}, 0.9f); }

void DamageTips::PlayerAddHp() { CureRise(0.4f, 0.3f, 0); }

// Callers pick times that fit together: for nature and energy, growing 0.2 s and shrinking 0.3 s
// fill the 0.5 s move. The buff tip moves down for 0.9 s and stays 0.2 s longer before its return.
void DamageTips::AddTips(float moveY, float moveTime, float growTime, float shrinkTime, float poolSeconds) {
    InitStartPos();
    if (!regionBuff || !tipsAnim) return;
    tipsAnim->PlayLocalMove(regionBuff->transform(), transform()->localPosition() + eng::Vec3{0, moveY, 0},
                            moveTime, 0);
    ScaleTwice(1.2f, growTime, 1, shrinkTime);
    ReturnAfter(poolSeconds);
}

void DamageTips::AddNatureTips() { AddTips(100, 0.5f, 0.2f, 0.3f, 0.5f); }
void DamageTips::AddEnergyTips() { AddTips(100, 0.5f, 0.2f, 0.3f, 0.5f); }
void DamageTips::AddBuffTips() { AddTips(-150, 0.9f, 0.6f, 0.3f, 1.1f); }
