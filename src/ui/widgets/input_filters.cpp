#include "ui/widgets/input_filters.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "core/log/log_util.h"
#include "engine/text/text_generator.h"

// ---- InputLimit ----

int InputLimit::GetRealLen(const std::string &text) {
    if (text.empty()) return 0;
    int length = 0;
    for (char32_t c : eng::DecodeUtf8(text)) {
        if (c > 0xFFFF) {
            length += 4;  // Two surrogate halves, neither with a zero high byte.
            continue;
        }
        length += c < 0x100 ? 1 : 2;
    }
    return length;
}

// ---- LimitEmojiInputField ----

struct LimitEmojiInputField::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

LimitEmojiInputField::LimitEmojiInputField() = default;
LimitEmojiInputField::~LimitEmojiInputField() = default;

void LimitEmojiInputField::Awake() {
    // Private use, surrogate halves, unassigned, dingbats.
    for (const char *p : {"\\p{Co}", "\\p{Cs}", "\\p{Cn}", "[\\u2702-\\u27B0]"}) AddPatterns(p);
    onValidateInput = [this](const std::string &, int, char32_t c) { return Filter(c); };
}

void LimitEmojiInputField::AddPatterns(const std::string &pattern) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parse{};
    auto compiled = std::make_unique<Compiled>();
    compiled->pattern.reset(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), parse, status));
    if (U_FAILURE(status) || !compiled->pattern) {
        BrenicLog::LogUtil::Error("LimitEmojiInputField", "AddPatterns", "bad pattern " + pattern);
        return;
    }
    patterns_.push_back(std::move(compiled));
}

void LimitEmojiInputField::ClearPatterns(const std::string &) { patterns_.clear(); }

char32_t LimitEmojiInputField::Filter(char32_t c) const {
    if (patterns_.empty()) return c;
    // The patterns are written for UTF-16 units: a character beyond 16 bits is tested as
    // its two surrogate halves. The field inserts whole characters, so such a character
    // becomes one space, not one for each half.
    std::vector<icu::UnicodeString> units;
    if (c > 0xFFFF) {
        const char32_t v = c - 0x10000;
        units.emplace_back(UChar(0xD800 + (v >> 10)));
        units.emplace_back(UChar(0xDC00 + (v & 0x3FF)));
    } else {
        units.emplace_back(UChar(c));
    }
    for (const auto &unit : units)
        for (const auto &p : patterns_) {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::RegexMatcher> matcher(p->pattern->matcher(unit, status));
            if (U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status)) return U' ';
        }
    return c;
}
