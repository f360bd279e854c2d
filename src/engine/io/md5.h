#pragma once
/// MD5 digests of bytes, texts, files and streams, as raw bytes or hexadecimal text.

#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

using Md5Digest = std::array<std::uint8_t, 16>;

enum class HexCase { Lower, Upper };

/// Feeds bytes piece by piece; Finish gives the digest of everything fed.
class Md5Hasher {
public:
    Md5Hasher();
    ~Md5Hasher();
    Md5Hasher(const Md5Hasher &) = delete;
    Md5Hasher &operator=(const Md5Hasher &) = delete;

    void Update(const void *data, std::size_t size);
    Md5Digest Finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

Md5Digest Md5(const void *data, std::size_t size);
inline Md5Digest Md5(std::string_view bytes) { return Md5(bytes.data(), bytes.size()); }

std::string ToHex(const Md5Digest &digest, HexCase letters);
/// Hex digest of the bytes (a text's UTF-8 bytes are its bytes).
std::string Md5Hex(std::string_view bytes, HexCase letters);
/// Hex digest of a stream's content from its current position to its end.
std::optional<std::string> Md5Hex(std::istream &in, HexCase letters);

}  // namespace eng
