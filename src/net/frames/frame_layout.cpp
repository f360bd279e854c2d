/*
 * Turns a request body into a pooled record for the link and writes the wire header that belongs
 * to such a record. Stamp and body are first joined in a scratch buffer, then copied or enciphered
 * into the record. The record's length already has room for the header counted in, and WriteHeader
 * relies on that.
 */
#include "net/frames/frame_layout.h"

#include <string>

#include "engine/core/error.h"
#include "net/cipher/blow_fish.h"
#include "net/records/byte_buffer.h"
#include "net/records/socket_data.h"

namespace NetFrames {

using SocketShared::SocketData;
using SocketShared::SocketHeader;

std::unique_ptr<SocketData> BuildRecord(std::uint32_t id, std::span<const std::uint8_t> body,
                                        std::span<const std::uint8_t, 8> stamp,
                                        CryptoUtility::BlowFish *cipher) {
    // A 20-byte body gives 20 + 8 + 8 = 36, the size of the whole plain frame with its header.
    // With 8192 as the limit, the longest body is 8176 bytes.
    std::size_t plainLength = body.size() + SocketHeader::HeadWriteSize + SocketHeader::TimeStampWriteSize;
    if (plainLength > SocketData::kBufferSize)
        throw eng::Error("body of " + std::to_string(body.size()) + " bytes does not fit a frame");
    auto plain = NetWork::ByteBufferPool::Get(nullptr, 0);
    std::memcpy(plain->GetByteArr(), stamp.data(), stamp.size());
    if (!body.empty()) std::memcpy(plain->GetByteArr() + stamp.size(), body.data(), body.size());
    plain->Length = std::int32_t(plainLength);
    auto protobufLen = std::uint16_t(body.size() + SocketHeader::TimeStampWriteSize);
    std::unique_ptr<SocketData> record;
    try {
        if (!cipher) {
            record = SocketData::Get(id, {plain->GetByteArr(), plainLength}, std::uint16_t(plainLength),
                                     protobufLen, 0);
        } else {
            auto ciphered = cipher->Encrypt_CBC_BTM({plain->GetByteArr(), plainLength});
            record = SocketData::Get(id, {ciphered->GetByteArr(), std::size_t(ciphered->Length)},
                                     std::uint16_t(ciphered->Length), protobufLen, 0);
            NetWork::ByteBufferPool::Recycle(ciphered);
        }
    } catch (const eng::Error &) {
        NetWork::ByteBufferPool::Recycle(plain);
        throw;
    }
    NetWork::ByteBufferPool::Recycle(plain);
    return record;
}

void WriteHeader(std::uint8_t *out, const SocketData &record) {
    // The length field does not count its own two bytes: 36 is written as 34, which covers
    // protobufLen, id, stamp and a 20-byte body.
    WriteU16(out, std::uint16_t(record.header.length - 2));
    WriteU16(out + 2, record.header.protobufLen);
    WriteU32(out + 4, record.header.msg);
}

}  // namespace NetFrames
