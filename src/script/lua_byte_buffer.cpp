/*
 * Holds byte arrays with a count of valid bytes and reuses the arrays of one size through a pool.
 * Get takes or makes an array and fills it with SetData, and Recycle clears it and puts it back.
 * The isInPool mark travels with each copy of a buffer and guards against returning the same copy
 * twice.
 */
#include "script/lua_byte_buffer.h"

#include <algorithm>
#include <cstring>

namespace LuaFramework {

LuaByteBuffer::LuaByteBuffer(std::shared_ptr<Bytes> buf)
    : buffer(std::move(buf)), Length(buffer ? std::int32_t(buffer->size()) : 0) {}

// For an 8-byte array, a len of 20 gives Length 8 and a len of -1 gives 0; without an array Length
// is 0.
LuaByteBuffer::LuaByteBuffer(std::shared_ptr<Bytes> buf, std::int32_t len) : buffer(std::move(buf)) {
    std::int32_t size = buffer ? std::int32_t(buffer->size()) : 0;
    Length = std::clamp(len, 0, size);
}

void LuaByteBuffer::Clear() {
    if (buffer && Length > 0) std::fill_n(buffer->begin(), std::min<std::size_t>(Length, buffer->size()), 0);
    Length = 0;
    isInPool = false;
}

// The array grows but does not shrink, so a pooled array keeps its size for shorter bodies. With
// len 0 nothing is copied and buf may be null.
void LuaByteBuffer::SetData(const std::uint8_t *buf, std::int32_t len) {
    len = std::max(len, 0);
    if (!buffer) buffer = std::make_shared<Bytes>();
    if (buffer->size() < std::size_t(len)) buffer->resize(std::size_t(len));
    if (len > 0) std::memcpy(buffer->data(), buf, std::size_t(len));
    Length = len;
    isInPool = false;
}

// The string is built from the count, so zero bytes inside the data are kept.
std::string LuaByteBuffer::bytes() const {
    if (!buffer || Length <= 0) return {};
    return std::string(reinterpret_cast<const char *>(buffer->data()), std::size_t(Length));
}

eng::Value ToScriptValue(const eng::Value &value) {
    if (const LuaByteBuffer *buffer = value.Unbox<LuaByteBuffer>()) return eng::Value(buffer->bytes());
    return value;
}

std::stack<LuaByteBuffer> &LuaByteBufferPool::objectStack() {
    static std::stack<LuaByteBuffer> stack;
    return stack;
}

LuaByteBuffer LuaByteBufferPool::Get(const std::uint8_t *data, std::int32_t len) {
    len = std::max(len, 0);
    LuaByteBuffer buffer;
    if (len <= kArraySize && !objectStack().empty()) {
        // The stored copy still has isInPool set; SetData below clears it, without which Recycle
        // would ignore this buffer later.
        buffer = objectStack().top();
        objectStack().pop();
    } else {
        // A short body still gets a full-size array, so that it can be pooled: 100 bytes give an
        // array of 8192, while 10000 bytes give one of 10000.
        buffer.buffer = std::make_shared<LuaByteBuffer::Bytes>(std::size_t(std::max(len, kArraySize)));
    }
    buffer.SetData(data, len);
    return buffer;
}

void LuaByteBufferPool::Recycle(LuaByteBuffer &buffer) {
    if (buffer.isInPool || !buffer.buffer) return;
    buffer.Clear();
    // The caller's copy is marked too, so a second recycle of it cannot hand one array out
    // twice.
    buffer.isInPool = true;
    // Arrays grown for an oversized body are left to be freed; the pool keeps its size.
    if (buffer.buffer->size() != std::size_t(kArraySize)) return;
    // The pushed copy shares its array with the caller's buffer, so the caller must not write to
    // it any more.
    objectStack().push(buffer);
}

std::size_t LuaByteBufferPool::Count() { return objectStack().size(); }

}  // namespace LuaFramework
