#pragma once
/// gzip streams (RFC 1952) of whole byte arrays.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace eng {

/// One gzip stream at zlib's default level.
std::vector<std::uint8_t> GzipCompress(std::string_view bytes);
/// All bytes of a gzip stream (or of several streams one after another). Throws
/// eng::Error for bytes that are not a complete gzip stream, and as soon as they expand
/// past `limit` bytes.
std::vector<std::uint8_t> GzipDecompress(std::string_view bytes,
                                         std::size_t limit = std::numeric_limits<std::size_t>::max());
/// The length, modulo 4 GiB, that the trailer of the last gzip stream in the bytes states
/// for its contents; none for bytes too short to hold a stream.
std::optional<std::uint32_t> GzipStatedLength(std::string_view bytes);

inline std::string_view AsChars(const std::vector<std::uint8_t> &bytes) {
    return {reinterpret_cast<const char *>(bytes.data()), bytes.size()};
}

}  // namespace eng
