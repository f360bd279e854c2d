#pragma once
/// The input field and the dropdown of text-mesh labels. They are the toolkit's input
/// field and dropdown (one core each) with text-mesh labels in place of plain texts: the
/// field's text component and the dropdown's caption may be text-mesh labels, which are
/// texts. The text-mesh field also tells when editing starts and ends.

#include <string>

#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"

namespace eng {

class REFLECTED TextMeshInputField : public InputField {
public:
    /// With the text, when the field is selected and when it loses the selection.
    Event<std::string> onSelect;
    Event<std::string> onDeselect;

    HIDDEN void OnSelect(BaseEventData &eventData) override;
    HIDDEN void OnDeselect(BaseEventData &eventData) override;
};

class REFLECTED TextMeshDropdown : public Dropdown {};

}  // namespace eng
