/*
 * Gives buttons and toggles their touch feedback. A button shrinks while pressed and widens its
 * raycast padding to match, then returns to its resting scale on release and may play a click
 * effect. A toggle slides its selected node into place and adds a glow at one side, or puts the
 * node back when switched off. Both record their resting values in Awake, before any input
 * callback is attached, and both add effects through the same optional effects port.
 */
#include "ui/widgets/button_feedback.h"

#include <optional>

#include "core/log/log_util.h"
#include "engine/animation/tween.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "ui/ports.h"

namespace {

/// A UI effect under the parent, placed at a local position when it was made.
eng::Handle<eng::Object> AddUIEffect(eng::Handle<eng::Transform> parent, const std::string &name,
                                     std::optional<eng::Vec3> at = std::nullopt) {
    auto &ui = UIPorts::Installed().effects;
    if (!ui) return {};
    eng::Handle<eng::Object> effect = ui->AddEffect(parent, name);
    if (effect && at) effect->transform()->localPosition(*at);
    return effect;
}

}  // namespace

// ---- UIButtonClickAnim ----

const char *UIButtonClickAnim::EffectName(ButtonEffectSize size) {
    switch (size) {
        case ButtonEffectSize::BIG_BLUE:
            return "Eff_Ui_Common_anniu";
        case ButtonEffectSize::SMALL_BLUE:
            return "Eff_Ui_Common_anniu_xiao";
        case ButtonEffectSize::SMALL_ORANGE:
            return "Eff_Ui_Common_anniu_xiao_huang";
        case ButtonEffectSize::Big_ORANGE:
            return "Eff_Ui_Common_anniu_cheng";
        case ButtonEffectSize::Rhombus_Blue:
            return "Eff_Ui_Jidiche_anniu_lan";
        case ButtonEffectSize::Rhombus_Red:
            return "Eff_Ui_Jidiche_anniu_hong";
    }
    // Reached for a value outside the listed sizes; ShowBtnClickEffect takes the empty name as no
    // effect.
    return "";
}

void UIButtonClickAnim::Awake() {
    eng::Handle<eng::Graphic> image = object()->GetComponent<eng::UIImage>();
    // A button without an image falls back to its invisible raycast graphic. If it has neither,
    // the scale still animates and the padding steps are skipped.
    graphic = image ? image : eng::Handle<eng::Graphic>(object()->GetComponent<NoDrawingRayCast>());
    rectTransform_ = object()->GetComponent<eng::RectTransform>();
    RefreshDefaultValue();
    auto &pointer = *UIPorts::Installed().pointer;
    pointer.AddDown(object(), UIPorts::PointerPort::ObjectCallback::Method(this, &UIButtonClickAnim::OnDown));
    pointer.AddUp(object(), UIPorts::PointerPort::ObjectCallback::Method(this, &UIButtonClickAnim::OnUp));
}

// Call this only while the button is at rest: during a press it would record the shrunken scale as
// the one to return to.
void UIButtonClickAnim::RefreshDefaultValue() { originLocalScale = transform()->localScale(); }

void UIButtonClickAnim::OnDown(eng::Handle<eng::Object>) {
    // Ignoring a second press while one is held keeps originalRaycastPadding from being
    // overwritten with the already enlarged padding.
    if (isGray || isDown) return;
    isDown = true;
    const float s = clickScale;
    // The scale is a divisor below, hence the zero test. Example: width 100, pivot 0.5, scale 0.8
    // and no padding give a left padding of (0 - 100 * 0.5 * 0.2) / 0.8 = -12.5. Drawn at 0.8 that
    // is 10 units, exactly what the left edge moved in from 50 to 40.
    if (graphic && rectTransform_ && s != 0) {
        originalRaycastPadding = graphic->raycastPadding;
        const eng::Vec4 p = originalRaycastPadding;
        const eng::Rect r = rectTransform_->rect();
        const float w = r.width, h = r.height;
        const eng::Vec2 pivot = rectTransform_->pivot();
        // The hit area shrinks with the scale; grow the padding outwards by as much.
        graphic->raycastPadding =
            eng::Vec4{(p.x - w * pivot.x * (1 - s)) / s, (p.y - h * pivot.y * (1 - s)) / s,
                      (p.z - (1 - s) * w * (1 - pivot.x)) / s, (p.w - (1 - s) * h * (1 - pivot.y)) / s};
    }
    touchDownFrameCount = eng::Time::frameCount();
    transform()->localScale(originLocalScale * s);
}

void UIButtonClickAnim::OnUp(eng::Handle<eng::Object>) {
    if (isGray) return;
    isDown = false;
    // A tap inside one frame still shows the pressed scale for that frame.
    if (touchDownFrameCount == eng::Time::frameCount()) {
        // Set before the routine starts, so that OnDisable can tell a reset is still owed.
        resetPending_ = true;
        StartRoutine(ResetAtEndOfFrame());
    } else {
        ResetLocalScale();
    }
    // The padding returns at once, even when the scale waits for the end of the frame.
    if (graphic) graphic->raycastPadding = originalRaycastPadding;
}

eng::Routine UIButtonClickAnim::ResetAtEndOfFrame() {
    co_await waitEndFrame;
    resetPending_ = false;
    ResetLocalScale();
}

void UIButtonClickAnim::OnDisable() {
    // The wait stops with the object (a tap that hides its panel); the click effect
    // belongs to that moment, so only the scale comes back.
    if (!resetPending_) return;
    resetPending_ = false;
    transform()->localScale(originLocalScale);
}

// Shared by the immediate and the delayed release, so the click effect plays after the scale is
// back in either case.
void UIButtonClickAnim::ResetLocalScale() {
    transform()->localScale(originLocalScale);
    if (animType == ButtonClickAnimType::NORMAL_EFFECT) ShowBtnClickEffect();
}

void UIButtonClickAnim::ShowBtnClickEffect() {
    const std::string name = EffectName(btnEffSize);
    if (!name.empty()) AddUIEffect(transform(), name);
}

// ---- UIToggleChooseAnim ----

void UIToggleChooseAnim::Awake() {
    rectTransform_ = object()->GetComponent<eng::RectTransform>();
    // Records the resting position before the listener is added, so the first change already has a
    // place to return to.
    ResetState();
    if (auto toggle = object()->GetComponent<eng::Toggle>())
        toggle->onValueChanged.AddListener(
            eng::Callback<void(bool)>::Method(this, &UIToggleChooseAnim::OnValueChange));
}

void UIToggleChooseAnim::ResetState() {
    if (!selectedNode) {
        BrenicLog::LogUtil::Warning("UIToggleChooseAnim", "ResetState", name() + " 中selectedNode未赋值");
        return;
    }
    originLocalPosition = selectedNode->localPosition();
    effPos = {};
}

// With isBindOnValueChange off, toggle changes animate nothing by themselves.
void UIToggleChooseAnim::OnValueChange(bool isOn) {
    if (!isBindOnValueChange) return;
    if (isOn)
        OnShowAnim();
    else
        OnHideAnim();
}

void UIToggleChooseAnim::OnShowAnim() {
    if (!selectedNode) return;
    if (auto rect = selectedNode->object()->GetComponent<eng::RectTransform>()) {
        eng::Handle<eng::RectTransform> target = rect;
        eng::Vec2 from = rect->anchoredPosition();
        eng::Tweens::Float(
            0, 1, 0.1f,
            [target, from](float t) {
                // The node may be destroyed while the tween is still running.
                if (target) target->anchoredPosition(from * (1 - t));
            },
            target);
    }
    ShowToggleChoosedEffect();
}

void UIToggleChooseAnim::OnHideAnim() {
    if (!selectedNode) return;
    // The slide has to be stopped first, or its next step would overwrite the restored position.
    eng::Tweens::KillTarget(selectedNode->object()->GetComponent<eng::RectTransform>());
    selectedNode->localPosition(originLocalPosition);
}

// Places the glow half a width from the toggle's origin: for a width of 120, x is 60 for Right and
// -60 otherwise. Without a RectTransform the offset is 0.
void UIToggleChooseAnim::ShowToggleChoosedEffect() {
    const float half = rectTransform_ ? rectTransform_->sizeDelta().x * 0.5f : 0;
    if (toggleType == ToggleType::Right) {
        effPos.x += half;
        AddUIEffect(transform(), kGlowEffect, effPos);
    } else {
        effPos.x -= half;
        effect = AddUIEffect(transform(), kGlowEffect, effPos);
        if (effect) {
            eng::Vec3 scale = effect->transform()->localScale();
            // Negating x mirrors the same glow effect for the other side.
            scale.x = -scale.x;
            effect->transform()->localScale(scale);
        }
    }
    // The offset is added to effPos, so without this reset a second show would land at 120 instead
    // of 60.
    effPos = {};
}
