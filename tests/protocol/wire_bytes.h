#pragma once
/// Hex text to bytes and back, so that tests state wire forms as the schema tables do.

#include <memory>
#include <string>
#include <string_view>

#include "protocol/message.h"

namespace support {

inline std::string FromHex(std::string_view hex) {
    std::string bytes;
    int high = -1;
    for (char c : hex) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            continue;
        if (high < 0) {
            high = v;
        } else {
            bytes += char(high << 4 | v);
            high = -1;
        }
    }
    return bytes;
}

inline std::string ToHex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        if (!hex.empty()) hex += ' ';
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

inline std::string WireHex(const protocol::IMessage &message) { return ToHex(protocol::ToBytes(message)); }

/// A message of class T read from the bytes that the hex text states.
template <class T>
std::unique_ptr<T> ParseHex(std::string_view hex) {
    return T::Parser.ParseFrom(FromHex(hex));
}

}  // namespace support
