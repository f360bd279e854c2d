#include "core/log/composite_format.h"

#include <charconv>

#include "engine/core/error.h"

namespace core {
namespace {

[[noreturn]] void BadFormat(std::string_view format) {
    throw eng::Error("format text is not well formed: " + std::string(format));
}

// Reads a decimal number at pos; returns false when there is none.
bool ReadNumber(std::string_view text, std::size_t &pos, int &out) {
    std::size_t start = pos;
    bool negative = pos < text.size() && text[pos] == '-';
    if (negative) ++pos;
    auto [end, ec] = std::from_chars(text.data() + pos, text.data() + text.size(), out);
    if (ec != std::errc()) {
        pos = start;
        return false;
    }
    pos = std::size_t(end - text.data());
    if (negative) out = -out;
    return true;
}

void SkipBlanks(std::string_view text, std::size_t &pos) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
}

}  // namespace

std::string ArgumentText(const eng::Value &value) {
    return value.is_null() ? std::string() : value.ToString();
}

std::string CompositeFormat(std::string_view format, const eng::Value::List &args) {
    std::string out;
    out.reserve(format.size() + 16);
    std::size_t pos = 0;
    while (pos < format.size()) {
        char c = format[pos];
        if (c == '}') {
            if (pos + 1 < format.size() && format[pos + 1] == '}') {
                out += '}';
                pos += 2;
                continue;
            }
            BadFormat(format);
        }
        if (c != '{') {
            out += c;
            ++pos;
            continue;
        }
        if (pos + 1 < format.size() && format[pos + 1] == '{') {
            out += '{';
            pos += 2;
            continue;
        }
        ++pos;
        int index = 0;
        if (!ReadNumber(format, pos, index) || index < 0) BadFormat(format);
        SkipBlanks(format, pos);
        int width = 0;
        if (pos < format.size() && format[pos] == ',') {
            ++pos;
            SkipBlanks(format, pos);
            if (!ReadNumber(format, pos, width)) BadFormat(format);
            SkipBlanks(format, pos);
        }
        if (pos < format.size() && format[pos] == ':') {
            while (pos < format.size() && format[pos] != '}') ++pos;
        }
        if (pos >= format.size() || format[pos] != '}') BadFormat(format);
        ++pos;
        if (std::size_t(index) >= args.size())
            throw eng::Error("format text refers to argument " + std::to_string(index) + " of " +
                             std::to_string(args.size()) + ": " + std::string(format));
        std::string text = ArgumentText(args[std::size_t(index)]);
        std::size_t pad = std::size_t(width < 0 ? -width : width);
        if (text.size() < pad && width > 0) out.append(pad - text.size(), ' ');
        out += text;
        if (text.size() < pad && width < 0) out.append(pad - text.size(), ' ');
    }
    return out;
}

}  // namespace core
