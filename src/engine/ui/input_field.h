#pragma once
/// A one-line or multi-line text entry. Selecting it starts editing; typed text goes in at
/// the end, each character through the validator; Backspace deletes; Submit or losing the
/// selection ends the edit with its event. The limit counts UTF-16 units.

#include <functional>
#include <string>

#include "engine/ui/selectable.h"

namespace eng {

class Text;

enum class REFLECTED CharacterValidation { None, Integer, Decimal, Alphanumeric, Name, EmailAddress };

class REFLECTED InputField : public Selectable, public IPointerClickHandler, public IUpdateSelectedHandler {
public:
    const std::string &text() const { return text_; }
    void text(const std::string &value) { Set(value, true); }
    void SetTextWithoutNotify(const std::string &value) { Set(value, false); }
    Handle<Text> textComponent;
    /// 0 is no limit.
    int characterLimit = 0;
    CharacterValidation characterValidation = CharacterValidation::None;
    bool multiLine = false;
    /// Replaces or refuses (returns 0) each typed character.
    HIDDEN std::function<char32_t(const std::string &text, int position, char32_t c)> onValidateInput;
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;
    Event<std::string> onSubmit;
    bool isFocused() const { return focused_; }

    void ActivateInputField();
    void DeactivateInputField();

    HIDDEN void OnPointerClick(PointerEventData &eventData) override;
    HIDDEN void OnUpdateSelected(BaseEventData &eventData) override;
    HIDDEN void OnSelect(BaseEventData &eventData) override;
    HIDDEN void OnDeselect(BaseEventData &eventData) override;

    /// The character after validation, or 0 when refused.
    char32_t Validate(const std::string &current, int position, char32_t c) const;

protected:
    void OnDisable() override { DeactivateInputField(); }

private:
    void Set(const std::string &value, bool notify);
    void Append(char32_t c);
    bool focused_ = false;
    std::string text_;
};

}  // namespace eng
