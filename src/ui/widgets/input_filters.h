#pragma once
/// Text-field helpers: the display length of a text (Chinese characters count double) and
/// an input field that turns emoji and other unwanted characters into spaces as they are
/// typed.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/input_field.h"

/// Template settings of a length-limited field; only the length rule runs.
class REFLECTED InputLimit : public eng::Behaviour {
public:
    int CharacterLimit = 0;
    std::string LimitType;
    eng::Handle<eng::InputField> inputField;

    /// Each UTF-16 unit counts 1 when its high byte is 0, else 2; 0 for an empty text.
    static int GetRealLen(const std::string &text);
};

class REFLECTED LimitEmojiInputField : public eng::InputField {
public:
    LimitEmojiInputField();
    ~LimitEmojiInputField() override;

    /// Another regular expression (Unicode categories allowed) a typed character must not
    /// match.
    void AddPatterns(const std::string &pattern);
    /// Empties the list, which turns the filter off; the argument is not used.
    void ClearPatterns(const std::string &pattern);

    /// The character as typed, or a space when a pattern matches it (or, for a character
    /// beyond 16 bits, either of its two halves).
    HIDDEN char32_t Filter(char32_t c) const;

protected:
    void Awake() override;

private:
    struct Compiled;
    std::vector<std::unique_ptr<Compiled>> patterns_;
};
