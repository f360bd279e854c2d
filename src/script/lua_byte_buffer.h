#pragma once
/// Raw bytes handed to the scripts: a byte array and the count of valid bytes at its
/// start. Copies share the array. LuaByteBufferPool keeps 8192-byte arrays for message
/// bodies; a recycled buffer zeroes the bytes it used, so an array beyond its length
/// always holds zeros. Scripts receive exactly the valid bytes, as a byte string.

#include <cstdint>
#include <memory>
#include <stack>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/value.h"
#include "engine/lua/lua_ref.h"

namespace LuaFramework {

struct LuaByteBuffer {
    using Bytes = std::vector<std::uint8_t>;

    bool isInPool = false;
    std::shared_ptr<Bytes> buffer;
    std::int32_t Length = 0;

    LuaByteBuffer() = default;
    /// Over the whole array.
    explicit LuaByteBuffer(std::shared_ptr<Bytes> buf);
    /// Over the first `len` bytes of the array (at most its size).
    LuaByteBuffer(std::shared_ptr<Bytes> buf, std::int32_t len);

    /// Zeroes the valid bytes and empties the buffer.
    void Clear();
    /// Copies the first `len` bytes of `buf` to the start of the array, growing it when
    /// it is shorter.
    void SetData(const std::uint8_t *buf, std::int32_t len);

    /// The valid bytes as a script byte string.
    std::string bytes() const;
};

/// A value for a script: a boxed LuaByteBuffer becomes the byte string of its valid bytes,
/// anything else stays as it is. Event parameters pass through it.
eng::Value ToScriptValue(const eng::Value &value);

class LuaByteBufferPool {
public:
    /// The size of a pooled array: the network's largest message body.
    static constexpr std::int32_t kArraySize = 8192;

    /// A pooled buffer holding a copy of the first `len` bytes of `data`. A body longer
    /// than a pooled array gets an array of its own size, so nothing is cut.
    static LuaByteBuffer Get(const std::uint8_t *data, std::int32_t len);
    static LuaByteBuffer Get(std::string_view data) {
        return Get(reinterpret_cast<const std::uint8_t *>(data.data()), std::int32_t(data.size()));
    }
    /// Returns a buffer to the pool; one already returned is ignored. Main thread only.
    static void Recycle(LuaByteBuffer &buffer);
    /// Buffers waiting in the pool.
    static std::size_t Count();

private:
    static std::stack<LuaByteBuffer> &objectStack();
};

}  // namespace LuaFramework

/// A buffer passed to a script call crosses as the byte string of its valid bytes.
template <>
inline eng::Value eng::ToScriptArgument<LuaFramework::LuaByteBuffer>(
    const LuaFramework::LuaByteBuffer &value) {
    return eng::Value(value.bytes());
}
