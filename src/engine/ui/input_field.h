#pragma once
/// A one-line or multi-line text entry. Selecting it starts editing with the caret at the
/// end; typed text goes in at the caret, each character through the validator; Backspace
/// deletes before the caret and Delete after it; Left, Right, Home and End move it; Submit
/// or losing the selection ends the edit with its event. The limit counts UTF-16 units.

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
    /// Where typing goes in, in characters from the start (0 to the text's length).
    int caretPosition() const { return caret_; }
    void caretPosition(int position);
    void MoveTextStart() { caretPosition(0); }
    void MoveTextEnd() { caretPosition(Length()); }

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
    int Length() const;
    bool focused_ = false;
    int caret_ = 0;
    std::string text_;
};

}  // namespace eng
