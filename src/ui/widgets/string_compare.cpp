#include "ui/widgets/string_compare.h"

#include <unicode/alphaindex.h>
#include <unicode/locid.h>
#include <unicode/uscript.h>

#include <memory>

#include "core/log/log_util.h"
#include "engine/text/text_generator.h"

namespace {

/// The initials of the Chinese pinyin collation: each letter's bucket begins where the
/// collation's own boundary for that letter sorts, so a character takes the letter of the
/// last boundary it does not sort before. The Z group runs to the end of the collation:
/// a closed table that stops at one "zuo" boundary would leave common characters after it
/// (做, 座) without an initial.
const icu::AlphabeticIndex::ImmutableIndex *PinyinInitials() {
    static const std::unique_ptr<icu::AlphabeticIndex::ImmutableIndex> index = [] {
        UErrorCode status = U_ZERO_ERROR;
        icu::AlphabeticIndex builder(icu::Locale("zh@collation=pinyin"), status);
        std::unique_ptr<icu::AlphabeticIndex::ImmutableIndex> made;
        if (U_SUCCESS(status)) made.reset(builder.buildImmutableIndex(status));
        if (U_FAILURE(status)) {
            BrenicLog::LogUtil::Error("StringCompare", "PinyinInitials", u_errorName(status));
            made.reset();
        }
        return made;
    }();
    return index.get();
}

std::string Initial(char32_t c) {
    const std::string same = eng::EncodeUtf8(std::u32string(1, c));
    if (c < 256) return same;
    UErrorCode status = U_ZERO_ERROR;
    // Only Chinese characters have initials; other scripts keep their letters.
    if (uscript_getScript(UChar32(c), &status) != USCRIPT_HAN || U_FAILURE(status)) return same;
    const auto *index = PinyinInitials();
    if (!index) return same;
    const int32_t at = index->getBucketIndex(icu::UnicodeString::fromUTF8(same), status);
    const icu::AlphabeticIndex::Bucket *bucket = U_SUCCESS(status) ? index->getBucket(at) : nullptr;
    if (!bucket || bucket->getLabelType() != U_ALPHAINDEX_NORMAL) return same;
    std::string label;
    bucket->getLabel().toUTF8String(label);
    return label;
}

}  // namespace

std::optional<std::string> StringCompare::UtilIndexCode(const std::string &text) {
    if (text.empty()) return std::nullopt;
    std::string out;
    for (char32_t c : eng::DecodeUtf8(text)) out += Initial(c);
    return out;
}

std::string StringCompare::GetOneIndex(const std::string &text) {
    const std::u32string all = eng::DecodeUtf8(text);
    return all.empty() ? std::string() : Initial(all.front());
}
