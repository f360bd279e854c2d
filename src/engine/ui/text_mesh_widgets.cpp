/*
 * Runs the base field's selection handling first, then raises the matching event with the current
 * text.
 */
#include "engine/ui/text_mesh_widgets.h"

namespace eng {

void TextMeshInputField::OnSelect(BaseEventData &eventData) {
    InputField::OnSelect(eventData);
    onSelect.Invoke(text());
}

void TextMeshInputField::OnDeselect(BaseEventData &eventData) {
    InputField::OnDeselect(eventData);
    onDeselect.Invoke(text());
}

}  // namespace eng
