#pragma once
/// The pooled message record that carries one frame between the link and the connection:
/// a header and a buffer of at most 8192 bytes, sized to the largest frame the record has
/// held. The pool keeps a bounded number of records and frees the rest, so a burst of
/// frames holds no memory once it has been handled; a recycled record has only its valid
/// bytes zeroed.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace SocketShared {

class SocketHeader {
public:
    static constexpr std::uint16_t HeadRecvTotalSize = 8;  ///< Header of an incoming frame.
    static constexpr std::uint16_t HeadRecvSize = 6;       ///< Result code 2 + message id 4.
    static constexpr std::uint16_t HeadWriteSize = 8;      ///< Header of an outgoing frame.
    static constexpr std::uint16_t TimeStampWriteSize = 8;

    std::uint16_t length = 0;  ///< Valid bytes of the record's buffer.
    std::uint32_t msg = 0;
    std::uint16_t protobufLen = 0;  ///< Outgoing: timestamp plus body, before the cipher's fill.
    std::uint16_t errorCode = 0;    ///< Incoming: the frame's result code.

    SocketHeader() = default;
    SocketHeader(std::uint32_t msg, std::uint16_t length, std::uint16_t protobufLen, std::uint16_t errorCode)
        : length(length), msg(msg), protobufLen(protobufLen), errorCode(errorCode) {}
    void ClearData() { *this = SocketHeader(); }
};

class SocketData {
public:
    static constexpr std::size_t kBufferSize = 8192;
    /// Records the pool keeps; those recycled beyond it are freed.
    static constexpr std::size_t kPoolMax = 64;
    /// The side slot of a movement request: its y at 8184 and x at 8188, little-endian floats.
    static constexpr int kMoveYOffset = 8184;
    static constexpr int kMoveXOffset = 8188;

    SocketHeader header;
    /// The buffer; it only grows, up to kBufferSize, so pooled records keep their side slot.
    std::vector<std::uint8_t> data;

    /// A pooled or new record holding the first `length` bytes of `packet_data`. A length
    /// over 8192 or over the source throws eng::Error; nothing is taken from the pool then.
    static std::unique_ptr<SocketData> Get(std::uint32_t id, std::span<const std::uint8_t> packet_data,
                                           std::uint16_t length, std::uint16_t protobufLen,
                                           std::uint16_t errorCode);
    /// Clears the record and pools it while the pool has room; null does nothing.
    static void Recycle(std::unique_ptr<SocketData> record);
    static std::size_t PooledCount();

    void SetHead(std::uint32_t id, std::uint16_t length, std::uint16_t protobufLen, std::uint16_t errorCode);
    /// Copies header.length bytes of `packet_data`, unless it is empty.
    void SetBody(std::span<const std::uint8_t> packet_data);
    /// Copies all of `tempData` to `start`, unless it is empty.
    void SetTempBody(int start, std::span<const std::uint8_t> tempData);
    /// `length` bytes from `start`; empty when length is 0 or less.
    std::vector<std::uint8_t> GetTempBody(int start, int length) const;
    /// Zeroes the valid bytes and clears the header; the side slot keeps its content.
    void ClearData();

    std::span<const std::uint8_t> Body() const {
        return {data.data(), std::min<std::size_t>(header.length, data.size())};
    }

private:
    /// Grows the buffer to `size` bytes (at most kBufferSize), new bytes zero.
    void Reserve(std::size_t size);
};

}  // namespace SocketShared
