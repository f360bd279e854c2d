/*
 * Runs the list through one path: taps on the mask, taps on options and script calls all end in
 * SetVisible or OnOptionSelected. Awake builds the mask, collects the options and then replays a
 * choice that came too early. Each collected item carries its index and a callback into the
 * dropdown, so a tapped item reports itself without knowing the list. With animation on, the
 * options are hidden while the panel moves, and the completion handlers put the final state in
 * place.
 */
#include "ui/widgets/custom_dropdown.h"

#include "core/log/log_util.h"
#include "engine/animation/tween.h"
#include "engine/scene/layers.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "ui/ports.h"
#include "ui/ui_depth.h"
#include "ui/widgets/button_feedback.h"

namespace {

constexpr float kOpenSeconds = 0.2f;
constexpr float kCloseScaleSeconds = 0.2f;
constexpr float kCloseFadeSeconds = 0.15f;
constexpr float kClosedScaleY = 0.3f;

void PlaySound(const char *name) {
    // Without a sound port the dropdown works silently.
    if (auto &sound = UIPorts::Installed().sound) sound->PlayMoreAudio(name);
}
void PlayCue(const char *cue) {
    if (auto &sound = UIPorts::Installed().sound) sound->PlayCue(cue);
}

}  // namespace

// ---- CustomDropdown ----

void CustomDropdown::Awake() {
    // The tap-outside mask, below everything else of the dropdown.
    auto mask = eng::Object::Create(kMaskName, object());
    mask->layer(eng::Layers::NameToLayer("UI"));
    auto &rect = *mask->AddComponent<eng::RectTransform>();
    // As first sibling the mask lies under the dropdown's other children, so it takes just the
    // taps that miss them.
    mask->transform()->SetAsFirstSibling();
    mask->transform()->localScale({1, 1, 1});
    mask->AddComponent<NoDrawingRayCast>();
    rect.anchoredPosition({0, 0});
    rect.sizeDelta({kMaskSize, kMaskSize});
    maskRect = mask->GetComponent<eng::RectTransform>();
    // The pointer port is used directly, so it has to be installed before a dropdown wakes.
    UIPorts::Installed().pointer->SetClick(
        mask, UIPorts::PointerPort::ObjectCallback::Method(this, &CustomDropdown::OnClickMask));
    mask->SetActive(false);

    UpdateDropdownOption();

    // The image and the depth come before a delayed choice, which may close the list.
    if (dropdownPanel && IsUIAnimation) {
        tempImage = dropdownPanel->GetComponent<eng::UIImage>();
        // Opening starts from a flat panel: full width, no height.
        tempScale = {1, 0, 1};
    }
    // Either may be missing: the list's own canvas needs both to sort and take taps.
    mGraphic = object()->GetComponent<eng::GraphicRaycaster>();
    if (!mGraphic) mGraphic = object()->AddComponent<eng::GraphicRaycaster>();
    mDepth = object()->GetComponent<UIDepth>();
    if (!mDepth) {
        mDepth = object()->AddComponent<UIDepth>();
        // A depth added here takes the dropdown's order; one already on the object overrides
        // mOrder instead. Either way mOrder is the order that closing restores.
        mDepth->Order(mOrder);
    } else {
        mOrder = mDepth->Order();
    }

    if (delaySetIndex >= 0) {
        int index = delaySetIndex;
        // Cleared before the call, because SetCurSelected stores the index again if there are
        // still no options.
        delaySetIndex = -1;
        SetCurSelected(index);
    }
}

// Rebuilds the list and numbers the items without gaps: of three items with the middle one
// inactive, the first gets 0 and the last 1. The current index is left as it was, so it may lie
// past the end of a shorter list.
void CustomDropdown::UpdateDropdownOption() {
    options.clear();
    if (!dropdownPanel) return;
    for (auto &item : dropdownPanel->GetComponentsInChildren<CustomDropdownItem>(true)) {
        if (!item->isActiveItem) continue;
        item->index = int(options.size());
        item->onOptionSelected =
            eng::Callback<void(int, bool)>::Method(this, &CustomDropdown::OnOptionSelected);
        options.push_back(item);
    }
}

// Negative indices are ignored. While there are no options just the latest choice is kept, for
// Awake to replay.
void CustomDropdown::SetCurSelected(int index) {
    if (index < 0) return;
    if (!options.empty())
        OnOptionSelected(index, false);
    else
        delaySetIndex = index;
}

void CustomDropdown::OnOptionSelected(int index, bool byClick) {
    if (index == curSelectedIndex) SetVisible(false, byClick);
    // Listeners are called before the current index changes, so currentIndex() still gives the old
    // choice inside the callback. They also hear a repeated choice, and one made while no options
    // exist.
    if (onValueChanged) onValueChanged(index);
    if (options.empty()) return;
    // An index past the end is not refused: with three options, choosing 5 reports 5 and stores 5,
    // but no item is marked. This test keeps such a value from reaching the vector.
    auto within = [this](int i) { return i >= 0 && i < int(options.size()); };
    // Unselecting comes first, so that choosing the same option again leaves it selected.
    if (within(curSelectedIndex) && options[std::size_t(curSelectedIndex)])
        options[std::size_t(curSelectedIndex)]->OnUnselect();
    curSelectedIndex = index;
    if (within(index) && options[std::size_t(index)]) options[std::size_t(index)]->OnSelect();
    if (byClick && isSelectAndHide) {
        SetVisible(false, true);
        PlayCue("UI_general_pitchonbox");
    }
}

void CustomDropdown::ResetCurSelect() {
    if (curSelectedIndex >= 0 && curSelectedIndex < int(options.size()) &&
        options[std::size_t(curSelectedIndex)])
        options[std::size_t(curSelectedIndex)]->OnUnselect();
    // Only the number goes back to 0: the first option is not marked as selected and
    // onValueChanged is not called.
    curSelectedIndex = 0;
}

void CustomDropdown::ChangeVisible() {
    if (!dropdownPanel) return;
    // The panel stays active until its closing animation ends, so a list that is still closing
    // counts as open here.
    SetVisible(!dropdownPanel->activeSelf(), true);
}

void CustomDropdown::OnClickMask(eng::Handle<eng::Object>) { SetVisible(false, true); }

void CustomDropdown::OnSetDepth(int order) {
    if (mDepth) mDepth->Order(order);
}

void CustomDropdown::SetVisible(bool visible, bool byClick) {
    if (!dropdownPanel) return;
    if (visible) {
        if (maskRect) maskRect->object()->SetActive(true);
        dropdownPanel->SetActive(true);
        OnShowAnimDone();
        // Raised as soon as opening starts, so the list sorts at its open order during the
        // animation too.
        OnSetDepth(maxOrder);
        PlaySound("common_DropMenuOpen");
        return;
    }
    if (onHide) {
        if (byClick) PlayCue("UI_general_manu");
        // Called before the panel is hidden, with or without a tap; just the cue above depends on
        // the tap.
        onHide();
    }
    OnHideAnimDone();
    OnSetDepth(mOrder);
    PlaySound("common_DropMenuClose");
}

void CustomDropdown::SetItemActive(bool active) {
    for (auto &item : options)
        if (item) item->object()->SetActive(active);
}

void CustomDropdown::KillFade() {
    // A list reopened while it closes keeps open.
    if (tween) tween->Kill();
    tween.reset();
    // The scale animation is not held in the tween member, so it has to be stopped through its
    // target.
    if (dropdownPanel) eng::Tweens::KillTarget(dropdownPanel->transform());
}

void CustomDropdown::OnShowAnimDone() {
    if (!IsUIAnimation || !dropdownPanel) return;
    KillFade();
    // The options stay hidden until the fade-in completes, or come back at once when the panel has
    // no image to fade.
    SetItemActive(false);
    auto node = dropdownPanel->transform();
    node->localScale(tempScale);
    eng::Vec3 open = tempScale;
    open.y = 1;
    eng::Tweens::Scale(node, open, kOpenSeconds);
    if (!tempImage) {
        SetItemActive(true);
        return;
    }
    tween = eng::Tweens::Fade(tempImage, 1, kOpenSeconds)
                ->SetEase(eng::Ease::OutSine)
                ->OnComplete(eng::TweenCallback::Method(this, &CustomDropdown::OnFadeInComplete));
}

void CustomDropdown::OnHideAnimDone() {
    if (!IsUIAnimation) {
        if (dropdownPanel) dropdownPanel->SetActive(false);
        if (maskRect) maskRect->object()->SetActive(false);
        return;
    }
    if (!dropdownPanel) return;
    KillFade();
    SetItemActive(false);
    auto node = dropdownPanel->transform();
    // Starts from the current height, so closing a half-opened list does not jump.
    eng::Vec3 closed = node->localScale();
    closed.y = kClosedScaleY;
    eng::Tweens::Scale(node, closed, kCloseScaleSeconds);
    if (!tempImage) {
        OnFadeOutComplete();
        return;
    }
    // The fade takes 0.15 seconds and the scaling 0.2, so the fade ends first and its handler
    // stops the rest of the scaling.
    tween = eng::Tweens::Fade(tempImage, 0, kCloseFadeSeconds)
                ->SetEase(eng::Ease::InQuad)
                ->OnComplete(eng::TweenCallback::Method(this, &CustomDropdown::OnFadeOutComplete));
}

void CustomDropdown::OnFadeInComplete() {
    tween.reset();
    SetItemActive(true);
}

void CustomDropdown::OnFadeOutComplete() {
    tween.reset();
    if (dropdownPanel) {
        eng::Tweens::KillTarget(dropdownPanel->transform());
        dropdownPanel->SetActive(false);
    }
    if (maskRect) maskRect->object()->SetActive(false);
    // The items are switched on again under the now inactive panel, so they are ready for an
    // opening without animation.
    SetItemActive(true);
}

// ---- CustomDropdownItem ----

void CustomDropdownItem::Awake() {
    if (!raycastObject) {
        BrenicLog::LogUtil::ErrorFormat("CustomDropdownItem", "Awake", "'{0}' raycastObject is null",
                                        {name()});
    } else {
        UIPorts::Installed().pointer->SetClick(raycastObject, UIPorts::PointerPort::ObjectCallback::Method(
                                                                  this, &CustomDropdownItem::OnClickRaycast));
    }
    selectedNode = object()->FindChild("Selected");
    unselectedNode = object()->FindChild("UnSelected");
    // Applies a selection that arrived before the two nodes were known.
    ShowSelected(isSelected);
}

void CustomDropdownItem::OnClickRaycast(eng::Handle<eng::Object>) {
    if (onOptionSelected) onOptionSelected(index, true);
}

void CustomDropdownItem::ShowSelected(bool on) {
    if (selectedNode) selectedNode->SetActive(on);
    if (unselectedNode) unselectedNode->SetActive(!on);
}

void CustomDropdownItem::OnSelect() {
    isSelected = true;
    // The flag above is kept even without both nodes, but the look and the script callback are
    // skipped.
    if (!selectedNode || !unselectedNode) return;
    ShowSelected(true);
    isActiveItem = true;
    if (onSelectedLuaFunc) onSelectedLuaFunc();
}

void CustomDropdownItem::OnUnselect() {
    isSelected = false;
    if (!selectedNode || !unselectedNode) return;
    ShowSelected(false);
    isActiveItem = false;
    if (onUnselectedLuaFunc) onUnselectedLuaFunc();
}

void CustomDropdownItem::OnDestroy() {
    // Dropping a script function's callback releases its reference in the script state.
    onSelectedLuaFunc = {};
    onUnselectedLuaFunc = {};
}
