#pragma once
/// gzip streams (RFC 1952) of whole byte arrays.

#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

/// One gzip stream at zlib's default level.
std::vector<std::uint8_t> GzipCompress(std::string_view bytes);
/// All bytes of a gzip stream (or of several streams one after another). Throws
/// eng::Error for bytes that are not a complete gzip stream.
std::vector<std::uint8_t> GzipDecompress(std::string_view bytes);

inline std::string_view AsChars(const std::vector<std::uint8_t> &bytes) {
    return {reinterpret_cast<const char *>(bytes.data()), bytes.size()};
}

}  // namespace eng
