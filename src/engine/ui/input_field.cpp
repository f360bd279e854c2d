/*
 * Edits a UTF-8 string one code point at a time and reports changes through events. While the
 * field is focused, OnUpdateSelected feeds the frame's typed text through Append, then applies the
 * frame's keys. Changes to the text end in Set, which enforces the limit, keeps the caret in
 * range, updates the text component and notifies. The caret counts code points, whereas the limit
 * and the validator's position count UTF-16 units, so the two must not be mixed.
 */
#include "engine/ui/input_field.h"

#include <algorithm>
#include <cctype>

#include "engine/text/text_generator.h"
#include "engine/ui/event_system.h"
#include "engine/ui/screen_input.h"
#include "engine/ui/text.h"

namespace eng {

void InputField::Set(const std::string &value, bool notify) {
    std::string fresh = value;
    if (characterLimit > 0) {
        // Whole code points are dropped from the end, so a surrogate pair is not split. With a
        // limit of 3, two letters and an emoji take 4 units and are cut to the two letters.
        std::u32string chars = DecodeUtf8(fresh);
        while (!chars.empty() && Utf16Length(EncodeUtf8(chars)) > characterLimit) chars.pop_back();
        fresh = EncodeUtf8(chars);
    }
    if (fresh == text_) return;
    text_ = fresh;
    // State and display are brought up to date before the event, so a listener reads the new text
    // and a valid caret.
    caret_ = std::min(caret_, Length());
    if (textComponent) textComponent->text(text_);
    if (notify) onValueChanged.Invoke(text_);
}

char32_t InputField::Validate(const std::string &current, int position, char32_t c) const {
    // Must be tested before the calls to the character functions, which are defined only for
    // unsigned char values and EOF, and before the narrowing cast to char.
    auto ascii = [c] { return c < 0x80; };
    switch (characterValidation) {
        case CharacterValidation::None:
            return c;
        case CharacterValidation::Integer:
            if (c >= '0' && c <= '9') return c;
            if (c == '-' && position == 0 && current.find('-') == std::string::npos) return c;
            return 0;
        case CharacterValidation::Decimal:
            if (c >= '0' && c <= '9') return c;
            if (c == '-' && position == 0 && current.find('-') == std::string::npos) return c;
            if (c == '.' && current.find('.') == std::string::npos) return c;
            return 0;
        case CharacterValidation::Alphanumeric:
            return ascii() && std::isalnum(int(c)) ? c : 0;
        case CharacterValidation::Name:
            if (ascii() && std::isalpha(int(c))) {
                // A letter after a space or at the start is raised and others are lowered, so
                // typing "ann LEE" gives "Ann Lee".
                bool word_start = current.empty() || current.back() == ' ';
                return word_start ? char32_t(std::toupper(int(c))) : char32_t(std::tolower(int(c)));
            }
            if (c == ' ' && !current.empty() && current.back() != ' ') return c;
            return 0;
        case CharacterValidation::EmailAddress:
            if (ascii() && (std::isalnum(int(c)) ||
                            std::string_view("!#$%&'*+-/=?^_`{|}~.").find(char(c)) != std::string_view::npos))
                return c;
            if (c == '@' && current.find('@') == std::string::npos) return c;
            return 0;
    }
    return 0;
}

int InputField::Length() const { return int(DecodeUtf8(text_).size()); }

void InputField::caretPosition(int position) { caret_ = std::clamp(position, 0, Length()); }

void InputField::Append(char32_t c) {
    if (c == '\n' && !multiLine) return;
    std::u32string chars = DecodeUtf8(text_);
    std::size_t at = std::size_t(std::clamp(caret_, 0, int(chars.size())));
    // The validator sees the text before the caret's position in UTF-16 units.
    int position = Utf16Length(EncodeUtf8(chars.substr(0, at)));
    char32_t accepted = Validate(text_, position, c);
    if (accepted && onValidateInput) accepted = onValidateInput(text_, position, accepted);
    if (!accepted) return;
    chars.insert(at, 1, accepted);
    std::string fresh = EncodeUtf8(chars);
    // Refusing here keeps an insertion in the middle from pushing the last character out, which
    // the trimming in Set would do.
    if (characterLimit > 0 && Utf16Length(fresh) > characterLimit) return;
    // Set before the text, so that listeners see the caret behind the new character.
    caret_ = int(at) + 1;
    Set(fresh, true);
}

void InputField::ActivateInputField() {
    if (!IsActive() || !IsInteractable()) return;
    // A click on a field that is already being edited leaves the caret where it is.
    if (!focused_) MoveTextEnd();
    focused_ = true;
    ScreenInput::TakeText();  // text typed before focus is not ours
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a listener that deactivates the field again does not raise it
    // twice.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData &eventData) {
    if (eventData.button != PointerButton::Left) return;
    ActivateInputField();
}

void InputField::OnSelect(BaseEventData &eventData) {
    Selectable::OnSelect(eventData);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData &eventData) {
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

void InputField::OnUpdateSelected(BaseEventData &) {
    if (!focused_) return;
    for (char32_t c : DecodeUtf8(ScreenInput::TakeText())) Append(c);
    Handle<EventSystem> es = EventSystem::current();
    if (!es) return;
    for (UIKey key : es->keysThisFrame()) {
        if (key == UIKey::Backspace || key == UIKey::Delete) {
            std::u32string chars = DecodeUtf8(text_);
            // With the caret at 2 in "abc", Backspace removes index 1 and moves the caret to 1,
            // while Delete removes index 2 and leaves it. Backspace at the start gives -1 and
            // Delete at the end gives the length; both are skipped.
            int at = key == UIKey::Backspace ? caret_ - 1 : caret_;
            if (at < 0 || at >= int(chars.size())) continue;
            chars.erase(std::size_t(at), 1);
            caret_ = at;
            Set(EncodeUtf8(chars), true);
        } else if (key == UIKey::Left) {
            caretPosition(caret_ - 1);
        } else if (key == UIKey::Right) {
            caretPosition(caret_ + 1);
        } else if (key == UIKey::Home) {
            MoveTextStart();
        } else if (key == UIKey::End) {
            MoveTextEnd();
        } else if (key == UIKey::Submit) {
            if (multiLine) {
                // The line break passes the validator like a typed character, so Integer, for one,
                // refuses it.
                Append('\n');
                continue;
            }
            // onSubmit comes before onEndEdit, and the frame's remaining keys are dropped. Cancel
            // also ends the edit and keeps the text as typed.
            onSubmit.Invoke(text_);
            DeactivateInputField();
            return;
        } else if (key == UIKey::Cancel) {
            DeactivateInputField();
            return;
        }
    }
}

}  // namespace eng
