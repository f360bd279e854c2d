#pragma once
/// The pooled 8192-byte work buffers of the connection cipher.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace NetWork {

class ByteBuffer {
public:
    static constexpr std::size_t kSize = 8192;

    std::array<std::uint8_t, kSize> buffer{};
    bool isInPool = false;
    std::int32_t Length = 0;  ///< Valid bytes.

    /// Copies `len` bytes (eng::Error beyond 8192 or the source) and marks it not pooled.
    void SetData(std::span<const std::uint8_t> buf, std::int32_t len);
    std::uint8_t *GetByteArr() { return buffer.data(); }
    /// Zeroes the valid bytes, Length 0, not pooled.
    void Clear();
};

class ByteBufferPool {
public:
    /// A pooled or new buffer; with data, its first `len` bytes copied in.
    static std::shared_ptr<ByteBuffer> Get(const std::uint8_t *data, std::int32_t len);
    /// Null or an already pooled buffer is ignored.
    static void Recycle(const std::shared_ptr<ByteBuffer> &buffer);
    static std::size_t PooledCount();
};

}  // namespace NetWork
