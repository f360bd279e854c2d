/*
 * Hands out message records from a process-wide stack of cleared ones and takes them back. Get
 * checks the lengths first, then reuses or creates a record and fills the header before the body,
 * because SetBody takes its byte count from the header. The buffer grows through Reserve and is
 * not shrunk here, so it can be longer than header.length, which marks the valid part.
 */
#include "net/records/socket_data.h"

#include <algorithm>
#include <cstring>

#include "engine/core/error.h"

namespace SocketShared {
namespace {

std::vector<std::unique_ptr<SocketData>> &Pool() {
    static std::vector<std::unique_ptr<SocketData>> pool;
    return pool;
}

void CheckRange(std::size_t start, std::size_t count) {
    // Subtracting avoids the wrap-around that start + count could have, and the first test keeps
    // the subtraction from going below zero. Start 8184 with count 8 passes; count 9 throws.
    if (start > SocketData::kBufferSize || count > SocketData::kBufferSize - start)
        throw eng::Error("SocketData: " + std::to_string(count) + " bytes at " + std::to_string(start) +
                         " exceed the 8192-byte buffer");
}

}  // namespace

std::unique_ptr<SocketData> SocketData::Get(std::uint32_t id, std::span<const std::uint8_t> packet_data,
                                            std::uint16_t length, std::uint16_t protobufLen,
                                            std::uint16_t errorCode) {
    CheckRange(0, length);
    // An empty source passes with any length up to 8192: the record then gets its header and
    // reserved bytes but no body copy.
    if (!packet_data.empty() && length > packet_data.size())
        throw eng::Error("SocketData: length exceeds the source");
    auto &pool = Pool();
    std::unique_ptr<SocketData> record;
    if (pool.empty()) {
        record = std::make_unique<SocketData>();
    } else {
        record = std::move(pool.back());
        pool.pop_back();
    }
    record->SetHead(id, length, protobufLen, errorCode);
    record->SetBody(packet_data);
    return record;
}

void SocketData::Recycle(std::unique_ptr<SocketData> record) {
    if (!record) return;
    record->ClearData();
    auto &pool = Pool();
    if (pool.size() < kPoolMax) pool.push_back(std::move(record));
}

std::size_t SocketData::PooledCount() { return Pool().size(); }

void SocketData::SetHead(std::uint32_t id, std::uint16_t length, std::uint16_t protobufLen,
                         std::uint16_t errorCode) {
    header = SocketHeader(id, length, protobufLen, errorCode);
    Reserve(std::min<std::size_t>(length, kBufferSize));
}

void SocketData::SetBody(std::span<const std::uint8_t> packet_data) {
    if (packet_data.empty()) return;
    std::size_t count = std::min<std::size_t>(header.length, packet_data.size());
    // This tests the 8192-byte limit, not the present buffer size. The copy fits because SetHead,
    // which must run first, has reserved header.length bytes.
    CheckRange(0, count);
    std::memcpy(data.data(), packet_data.data(), count);
}

void SocketData::SetTempBody(int start, std::span<const std::uint8_t> tempData) {
    if (tempData.empty()) return;
    if (start < 0) throw eng::Error("SocketData: negative offset");
    CheckRange(std::size_t(start), tempData.size());
    // header.length stays as it is, so bytes written past it are outside Body() and survive
    // ClearData.
    Reserve(std::size_t(start) + tempData.size());
    std::memcpy(data.data() + start, tempData.data(), tempData.size());
}

std::vector<std::uint8_t> SocketData::GetTempBody(int start, int length) const {
    if (length <= 0) return {};
    if (start < 0) throw eng::Error("SocketData: negative offset");
    CheckRange(std::size_t(start), std::size_t(length));
    // Bytes the record never held read as zero, as in a new record.
    std::vector<std::uint8_t> bytes(std::size_t(length), 0);
    // With 100 bytes held, start 90 and length 20 copy 10 bytes and leave 10 zeros.
    if (std::size_t(start) < data.size())
        std::copy_n(data.begin() + start,
                    std::min<std::size_t>(std::size_t(length), data.size() - std::size_t(start)),
                    bytes.begin());
    return bytes;
}

void SocketData::Reserve(std::size_t size) {
    size = std::min(size, kBufferSize);
    if (data.size() < size) data.resize(size, 0);
}

void SocketData::ClearData() {
    // Must come before the header is cleared, which sets the length to 0.
    std::fill_n(data.begin(), std::min<std::size_t>(header.length, data.size()), 0);
    header.ClearData();
}

}  // namespace SocketShared
