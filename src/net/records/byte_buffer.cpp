/*
 * Keeps work buffers on one shared stack, where the buffer given back last is handed out first.
 */
#include "net/records/byte_buffer.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/error.h"

namespace NetWork {
namespace {

std::vector<std::shared_ptr<ByteBuffer>> &Stack() {
    static std::vector<std::shared_ptr<ByteBuffer>> stack;
    return stack;
}

}  // namespace

void ByteBuffer::SetData(std::span<const std::uint8_t> buf, std::int32_t len) {
    // The negative test comes first, because the cast would turn -1 into a huge size.
    if (len < 0 || std::size_t(len) > kSize || std::size_t(len) > buf.size())
        throw eng::Error("ByteBuffer: " + std::to_string(len) + " bytes do not fit");
    std::memcpy(buffer.data(), buf.data(), std::size_t(len));
    Length = len;
    isInPool = false;
}

void ByteBuffer::Clear() {
    // Only the first Length bytes are zeroed, so Length has to cover whatever was written through
    // GetByteArr.
    std::memset(buffer.data(), 0, std::size_t(Length));
    Length = 0;
    isInPool = false;
}

std::shared_ptr<ByteBuffer> ByteBufferPool::Get(const std::uint8_t *data, std::int32_t len) {
    // Checked before a buffer leaves the stack, so a refused length loses none. With null data,
    // len is ignored.
    if (data && (len < 0 || std::size_t(len) > ByteBuffer::kSize))
        throw eng::Error("ByteBufferPool: " + std::to_string(len) + " bytes do not fit");
    auto &stack = Stack();
    std::shared_ptr<ByteBuffer> buffer;
    if (stack.empty()) {
        buffer = std::make_shared<ByteBuffer>();
    } else {
        buffer = std::move(stack.back());
        stack.pop_back();
    }
    if (data) buffer->SetData({data, std::size_t(len)}, len);
    buffer->isInPool = false;
    return buffer;
}

void ByteBufferPool::Recycle(const std::shared_ptr<ByteBuffer> &buffer) {
    if (!buffer || buffer->isInPool) return;
    buffer->Clear();
    // Set after Clear, which resets the flag; it stops a second push of the same buffer.
    buffer->isInPool = true;
    Stack().push_back(buffer);
}

std::size_t ByteBufferPool::PooledCount() { return Stack().size(); }

}  // namespace NetWork
