/*
 * Keeps a chosen index, the caption that shows it and an open flag in step. Changes to the index
 * or the options end in RefreshShownValue; click, submit and cancel go through Show and Hide,
 * which switch the template's object on and off.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace eng {

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    if (templateRect && !expanded_) templateRect->owner()->SetActive(false);
    RefreshShownValue();
}

void Dropdown::Set(int index, bool notify) {
    // With three options, index 7 becomes 2 and -1 becomes 0; with none, any index becomes 0, so
    // fill the options first.
    int clamped = options.empty() ? 0 : std::clamp(index, 0, int(options.size()) - 1);
    if (clamped == value_) return;
    value_ = clamped;
    RefreshShownValue();
    // Runs last, so listeners already see the new value and caption.
    if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::AddOptions(const std::vector<std::string> &texts) {
    for (const std::string &t : texts) options.push_back({t, nullptr});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // An empty list leaves value_ at 0, which fails the size test: the caption goes blank and the
    // image is disabled.
    const DropdownOptionData *shown =
        value_ >= 0 && std::size_t(value_) < options.size() ? &options[std::size_t(value_)] : nullptr;
    if (captionText) captionText->text(shown ? shown->text : std::string());
    if (captionImage) {
        captionImage->sprite(shown ? shown->image : nullptr);
        captionImage->enabled(shown && shown->image);
    }
}

void Dropdown::Show() {
    if (!IsActive() || !IsInteractable() || expanded_) return;
    expanded_ = true;
    if (templateRect) templateRect->owner()->SetActive(true);
}

void Dropdown::Hide() {
    // Unlike Show, this doesn't ask for an active or interactable state, so OnDisable can still
    // close an open list.
    if (!expanded_) return;
    expanded_ = false;
    if (templateRect && templateRect->owner()) templateRect->owner()->SetActive(false);
}

void Dropdown::OnPointerClick(PointerEventData &eventData) {
    if (eventData.button != PointerButton::Left) return;
    if (expanded_)
        Hide();
    else
        Show();
}

void Dropdown::OnSubmit(BaseEventData &) { Show(); }
void Dropdown::OnCancel(BaseEventData &) { Hide(); }

}  // namespace eng
