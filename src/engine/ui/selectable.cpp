/*
 * Turns pointer, selection and submit events into widget state, and that state into what is drawn.
 * The base keeps pressed, hovered and selected flags, derives one state from them, and ApplyState
 * pushes it to the target graphic after each change. Toggles, sliders and scrollbars add a value
 * that goes through a private Set, which drops unchanged values, stores, redraws and only then
 * notifies. A toggle group writes directly into its members so that switching one on does not loop
 * back through Set. Sliders and scrollbars show their value by moving the anchors of child
 * rectangles, and read pointer positions back in the same track space.
 */
#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/math/functions.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace eng {

// --- selectable ---

void Selectable::interactable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    // The flag is already false here, so any state refresh set off by clearing the selection sees
    // Disabled. The selection is cleared only if it still points at this object, so another
    // widget's selection is left alone.
    if (!on && selected_)
        if (Handle<EventSystem> es = EventSystem::current();
            es && es->currentSelectedGameObject() == object())
            es->SetSelectedGameObject({});
    ApplyState();
}

// Walks from the owner's object up to the root. The nearest active group that is not interactable
// decides at once; a group that ignores its parents ends the walk, but only after its own flag has
// been checked. Disabled groups have no say, not even to stop the walk.
bool Selectable::IsInteractable() const {
    if (!interactable_) return false;
    for (Object *o = owner(); o; o = o->parentObject()) {
        Handle<CanvasGroup> group = o->GetComponent<CanvasGroup>();
        if (!group || !group->isActiveAndEnabled()) continue;
        if (!group->interactable) return false;
        if (group->ignoreParentGroups()) break;
    }
    return true;
}

// The order of the tests is the priority: a widget that is pressed, selected and hovered at once
// reports Pressed, and goes back to Selected on release.
SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pressed_) return SelectionState::Pressed;
    if (selected_) return SelectionState::Selected;
    if (hovered_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

// The reset must run while transition_ still holds the old mode. ApplyState does nothing for None,
// so without the reset a switch to None would leave the last tint or sprite in place.
void Selectable::transition(SelectableTransition value) {
    if (value == transition_) return;
    // What the old transition showed goes back to normal.
    if (transition_ == SelectableTransition::ColorTint) {
        if (Graphic *target = targetGraphic.Get()) target->color(normalColor);
    } else if (transition_ == SelectableTransition::SpriteSwap) {
        if (auto *image = dynamic_cast<UIImage *>(targetGraphic.Get())) image->overrideSprite(nullptr);
    }
    transition_ = value;
    ApplyState();
}

void Selectable::spriteState(const SpriteState &value) {
    sprite_state_ = value;
    ApplyState();
}

void Selectable::ApplyState() {
    Graphic *target = targetGraphic.Get();
    if (!target || transition_ == SelectableTransition::None) return;
    if (transition_ == SelectableTransition::SpriteSwap) {
        auto *image = dynamic_cast<UIImage *>(target);
        if (!image) return;
        switch (currentSelectionState()) {
            case SelectionState::Highlighted:
                image->overrideSprite(sprite_state_.highlightedSprite);
                break;
            case SelectionState::Pressed:
                image->overrideSprite(sprite_state_.pressedSprite);
                break;
            case SelectionState::Selected:
                image->overrideSprite(sprite_state_.selectedSprite);
                break;
            case SelectionState::Disabled:
                image->overrideSprite(sprite_state_.disabledSprite);
                break;
            // Clearing the override brings back the image's own sprite.
            default:
                image->overrideSprite(nullptr);
        }
        return;
    }
    static const auto pick = [](const Selectable &s) {
        switch (s.currentSelectionState()) {
            case SelectionState::Highlighted:
                return s.highlightedColor;
            case SelectionState::Pressed:
                return s.pressedColor;
            case SelectionState::Selected:
                return s.selectedColor;
            case SelectionState::Disabled:
                return s.disabledColor;
            default:
                return s.normalColor;
        }
    };
    target->color(pick(*this));
}

void Selectable::Select() {
    if (Handle<EventSystem> es = EventSystem::current()) es->SetSelectedGameObject(object());
}

void Selectable::OnPointerDown(PointerEventData &eventData) {
    if (eventData.button != PointerButton::Left || !IsInteractable()) return;
    Select();
    pressed_ = true;
    ApplyState();
}

// Interactability is not tested here, unlike on press: a widget disabled while held down must
// still drop its pressed flag, or it would show as pressed once enabled again.
void Selectable::OnPointerUp(PointerEventData &eventData) {
    if (eventData.button != PointerButton::Left) return;
    pressed_ = false;
    ApplyState();
}

void Selectable::OnPointerEnter(PointerEventData &) {
    hovered_ = true;
    ApplyState();
}

void Selectable::OnPointerExit(PointerEventData &) {
    hovered_ = false;
    ApplyState();
}

void Selectable::OnSelect(BaseEventData &) {
    selected_ = true;
    ApplyState();
}

void Selectable::OnDeselect(BaseEventData &) {
    selected_ = false;
    ApplyState();
}

// --- button ---

void Button::OnPointerClick(PointerEventData &eventData) {
    if (eventData.button != PointerButton::Left || !IsActive() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnSubmit(BaseEventData &) {
    if (!IsActive() || !IsInteractable()) return;
    onClick.Invoke();
}

// --- toggle ---

void Toggle::group(Handle<ToggleGroup> value) {
    // Leaves the old group before the handle is overwritten. An inactive toggle only stores the
    // new group; OnEnable registers it later. One that joins while on turns the other members off.
    if (group_) group_->Unregister(*this);
    group_ = value;
    if (group_ && IsActive()) {
        group_->Register(*this);
        if (is_on_) group_->NotifyToggleOn(*this);
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (group_) group_->Register(*this);
    ShowGraphic();
}

void Toggle::OnDisable() {
    if (group_) group_->Unregister(*this);
}

void Toggle::Set(bool on, bool notify) {
    if (is_on_ == on) return;
    // In a group that forbids none, the last one on stays on.
    if (!on && group_ && group_->isActiveAndEnabled() && !group_->allowSwitchOff && IsActive()) {
        bool another = false;
        // Looks for a different toggle that is also on. If there is none, the request is dropped
        // without an event, for silent calls as well.
        for (auto &t : group_->ActiveToggles())
            if (t.Get() != this) another = true;
        if (!another) return;
    }
    // The new state is stored before the group is told, so listeners of the toggles being turned
    // off already see this one on. Their events come before this toggle's own.
    is_on_ = on;
    if (on && group_ && IsActive()) group_->NotifyToggleOn(*this, notify);
    ShowGraphic();
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::ShowGraphic() {
    if (Graphic *g = graphic.Get()) g->enabled(is_on_);
}

void Toggle::OnPointerClick(PointerEventData &eventData) {
    if (eventData.button != PointerButton::Left || !IsActive() || !IsInteractable()) return;
    isOn(!is_on_);
}

void Toggle::OnSubmit(BaseEventData &) {
    if (IsActive() && IsInteractable()) isOn(!is_on_);
}

void ToggleGroup::Register(Toggle &toggle) {
    Handle<Toggle> h(&toggle);
    // The search keeps registration idempotent, since both the group setter and OnEnable may add
    // the same toggle.
    if (std::find(toggles_.begin(), toggles_.end(), h) == toggles_.end()) toggles_.push_back(h);
}

void ToggleGroup::Unregister(Toggle &toggle) {
    Handle<Toggle> h(&toggle);
    toggles_.erase(std::remove(toggles_.begin(), toggles_.end(), h), toggles_.end());
}

std::vector<Handle<Toggle>> ToggleGroup::ActiveToggles() const {
    std::vector<Handle<Toggle>> out;
    for (auto &t : toggles_)
        if (t && t->isOn()) out.push_back(t);
    return out;
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

void ToggleGroup::NotifyToggleOn(Toggle &toggle, bool sendCallback) {
    // Iterates over a copy because a listener may enable, disable or regroup toggles, which
    // changes toggles_ and would invalidate the iterators.
    auto toggles = toggles_;
    for (auto &t : toggles) {
        if (!t || t.Get() == &toggle || !t->is_on_) continue;
        // Writes the flag directly instead of calling Set, whose rule about the last toggle on
        // could refuse the change.
        t->is_on_ = false;
        t->ShowGraphic();
        if (sendCallback) t->onValueChanged.Invoke(false);
    }
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    // Switching off is allowed for the duration of the loop, because Set would otherwise refuse to
    // turn off the last toggle that is on. The caller's setting is put back afterwards.
    bool keep = allowSwitchOff;
    allowSwitchOff = true;
    auto toggles = toggles_;
    for (auto &t : toggles)
        if (t) t->Set(false, sendCallback);
    allowSwitchOff = keep;
}

// --- slider ---

namespace {
float AxisOf(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }

/// Places a fill or handle rectangle by its anchors along an axis.
void AnchorAlong(RectTransform *rect, int axis, float low, float high) {
    if (!rect) return;
    Vec2 amin = rect->anchorMin(), amax = rect->anchorMax();
    (axis == 0 ? amin.x : amin.y) = low;
    (axis == 0 ? amax.x : amax.y) = high;
    rect->anchorMin(amin);
    rect->anchorMax(amax);
}
}  // namespace

void Slider::minValue(float v) {
    if (min_ == v) return;
    min_ = v;
    // Set clamps the value to the new range but returns early if it still fits, so the visuals
    // need their own update: value 5 in 0..10 sits at 0.5, and after a maximum of 20 it sits at
    // 0.25.
    Set(value_, true);
    UpdateVisuals();
}

void Slider::maxValue(float v) {
    if (max_ == v) return;
    max_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::wholeNumbers(bool on) {
    whole_ = on;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::normalizedValue() const { return InverseLerp(min_, max_, value_); }

void Slider::normalizedValue(float v) { value(Lerp(min_, max_, v)); }

void Slider::Set(float v, bool notify) {
    // The bounds are sorted because std::clamp requires low <= high, and callers may set min above
    // max. NaN passes through clamp and never equals the stored value, so it is replaced by the
    // lower bound.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    float clamped = std::isnan(v) ? lo : std::clamp(v, lo, hi);
    if (whole_) clamped = std::round(clamped);
    if (clamped == value_) return;
    value_ = clamped;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
    int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    // With value 3 in 0..10, n is 0.3. Left to right, the fill spans anchors 0..0.3 and the handle
    // sits at 0.3; right to left, the fill spans 0.7..1 and the handle sits at 0.7.
    float n = normalizedValue();
    if (reversed)
        AnchorAlong(fillRect.Get(), axis, 1 - n, 1);
    else
        AnchorAlong(fillRect.Get(), axis, 0, n);
    float h = reversed ? 1 - n : n;
    AnchorAlong(handleRect.Get(), axis, h, h);
}

void Slider::FromPointer(const PointerEventData &eventData) {
    // Anchors are fractions of the parent rectangle, so the pointer is measured in the handle's
    // parent, else the fill's parent, else the slider's own rectangle.
    RectTransform *track = handleRect && handleRect->ParentRect() ? handleRect->ParentRect()
                           : fillRect && fillRect->ParentRect()   ? fillRect->ParentRect()
                                                                  : &rectTransform();
    Vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*track, eventData.position,
                                                                  eventData.pressEventCamera(), local))
        return;
    int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
    Rect r = track->rect();
    float start = axis == 0 ? r.xMin() : r.yMin();
    float length = AxisOf(r.size(), axis);
    // A track without length gives 0 instead of dividing by zero. Positions past either end clamp
    // to that end.
    float n = length > 0 ? Clamp01((AxisOf(local, axis) - start) / length) : 0;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    normalizedValue(reversed ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData &eventData) {
    // The base runs first to select the widget and show it pressed; the value then jumps to the
    // pointer without waiting for a drag.
    Selectable::OnPointerDown(eventData);
    if (eventData.button == PointerButton::Left && IsInteractable()) FromPointer(eventData);
}

void Slider::OnDrag(PointerEventData &eventData) {
    if (eventData.button == PointerButton::Left && IsActive() && IsInteractable()) FromPointer(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData &eventData) { eventData.useDragThreshold = false; }

// --- scrollbar ---

void Scrollbar::size(float v) {
    float clamped = Clamp01(v);
    if (clamped == size_) return;
    size_ = clamped;
    UpdateVisuals();
}

void Scrollbar::numberOfSteps(int n) {
    steps_ = n;
    Set(value_, true);
}

void Scrollbar::Set(float v, bool notify) {
    float clamped = std::isnan(v) ? 0 : Clamp01(v);
    // Steps count the stops including both ends, so 5 steps lie 0.25 apart: 0.3 * 4 = 1.2 rounds
    // to 1 and gives 0.25. With 0 or 1 steps the value stays continuous, which also avoids
    // dividing by zero.
    if (steps_ > 1) clamped = std::round(clamped * float(steps_ - 1)) / float(steps_ - 1);
    if (clamped == value_) return;
    value_ = clamped;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Scrollbar::UpdateVisuals() {
    int axis =
        direction == ScrollbarDirection::LeftToRight || direction == ScrollbarDirection::RightToLeft ? 0 : 1;
    bool reversed =
        direction == ScrollbarDirection::RightToLeft || direction == ScrollbarDirection::TopToBottom;
    // The handle can only travel the part of the track it does not cover. With size 0.2 and value
    // 0.5, movement is 0.4 and the handle spans 0.4..0.6; reversed, value 0.25 gives 0.6..0.8.
    float movement = value_ * (1 - size_);
    float low = reversed ? 1 - movement - size_ : movement;
    AnchorAlong(handleRect.Get(), axis, low, low + size_);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData &eventData) { eventData.useDragThreshold = false; }

void Scrollbar::OnBeginDrag(PointerEventData &eventData) {
    // Remembers where in the handle the pointer took hold, relative to its centre. OnDrag
    // subtracts this, so the handle does not jump to centre itself under the pointer.
    offset_ = {};
    if (!handleRect) return;
    Vec2 local;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*handleRect, eventData.position,
                                                                 eventData.pressEventCamera(), local))
        offset_ = local - handleRect->rect().center();
}

void Scrollbar::OnDrag(PointerEventData &eventData) {
    if (!IsActive() || !IsInteractable() || !handleRect) return;
    RectTransform *track = handleRect->ParentRect();
    if (!track) return;
    Vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*track, eventData.position,
                                                                  eventData.pressEventCamera(), local))
        return;
    int axis =
        direction == ScrollbarDirection::LeftToRight || direction == ScrollbarDirection::RightToLeft ? 0 : 1;
    Rect r = track->rect();
    // Handle size minus sizeDelta is the span set by the anchors alone. Taking half of it from the
    // handle's centre gives the low edge, measured from the track's corner. On a track 200 long
    // with size 0.2, a centre at 100 gives 100 - 20 = 80; 80 of the remaining 160 is 0.5.
    Vec2 corner =
        local - offset_ - Vec2(r.x, r.y) - (handleRect->rect().size() - handleRect->sizeDelta()) * 0.5f;
    float remaining = AxisOf(r.size(), axis) * (1 - size_);
    // A handle that fills the track has nowhere to go, and the division below would be by zero.
    if (remaining <= 0) return;
    float n = AxisOf(corner, axis) / remaining;
    bool reversed =
        direction == ScrollbarDirection::RightToLeft || direction == ScrollbarDirection::TopToBottom;
    value(reversed ? 1 - n : n);
}

}  // namespace eng
