/*
 * Converts between UTF-8 bytes and UTF-16 units without reporting errors. ToUtf16 decodes one code
 * point at a time and replaces bytes it cannot read with U+FFFD; FromUtf16 joins surrogate pairs
 * and encodes each code point in one to four bytes.
 */
#include "core/text/utf16.h"

namespace CommonUtility {

std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    while (i < text.size()) {
        unsigned c = byte(i);
        // Stays in force when no branch below matches: that single byte is consumed and replaced,
        // so decoding resumes at the very next byte.
        unsigned code = 0xFFFD;
        std::size_t length = 1;
        if (c < 0x80) {
            code = c;
        } else if ((c >> 5) == 0x6 && i + 1 < text.size() && (byte(i + 1) >> 6) == 0x2) {
            code = ((c & 0x1F) << 6) | (byte(i + 1) & 0x3F);
            length = 2;
        } else if ((c >> 4) == 0xE && i + 2 < text.size() && (byte(i + 1) >> 6) == 0x2 &&
                   (byte(i + 2) >> 6) == 0x2) {
            code = ((c & 0x0F) << 12) | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
            length = 3;
        } else if ((c >> 3) == 0x1E && i + 3 < text.size() && (byte(i + 1) >> 6) == 0x2 &&
                   (byte(i + 2) >> 6) == 0x2 && (byte(i + 3) >> 6) == 0x2) {
            code = ((c & 0x07) << 18) | ((byte(i + 1) & 0x3F) << 12) | ((byte(i + 2) & 0x3F) << 6) |
                   (byte(i + 3) & 0x3F);
            length = 4;
            // Four bytes can hold values up to 0x1FFFFF; one above the Unicode limit becomes a
            // single replacement for all four bytes.
            if (code > 0x10FFFF) code = 0xFFFD;
        }
        i += length;
        if (code >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: the top ten bits, 0x3D, give 0xD83D and the low ten,
            // 0x200, give 0xDE00.
            code -= 0x10000;
            out.push_back(char16_t(0xD800 + (code >> 10)));
            out.push_back(char16_t(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(char16_t(code));
        }
    }
    return out;
}

std::string FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    auto put = [&](unsigned code) {
        if (code < 0x80) {
            out.push_back(char(code));
        } else if (code < 0x800) {
            out.push_back(char(0xC0 | (code >> 6)));
            out.push_back(char(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(char(0xE0 | (code >> 12)));
            out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(char(0x80 | (code & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (code >> 18)));
            out.push_back(char(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(char(0x80 | (code & 0x3F)));
        }
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned unit = text[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            // The reverse of the split in ToUtf16: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200
            // = 0x1F600. The extra increment skips the low half just used.
            put(0x10000 + ((unit - 0xD800) << 10) + (unsigned(text[i + 1]) - 0xDC00));
            ++i;
        } else {
            put(unit);
        }
    }
    return out;
}

}  // namespace CommonUtility
