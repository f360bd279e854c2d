/*
 * Checks the pooled objects that carry message bytes: what recycling clears, what it leaves, and
 * whether a second recycle adds the object again. Tests keep a pointer to an object after giving
 * it back, so they can look at its state inside the pool and recognise it when it is handed out
 * again. SocketData and ByteBufferPool are reached through static calls, so their pool counts are
 * compared with an earlier reading. The MsgPool and NetMsgObjectPool under test are local objects
 * that start empty.
 */
#include <gtest/gtest.h>

#include <google/protobuf/io/coded_stream.h>

#include <algorithm>

#include "engine/core/error.h"
#include "net/records/byte_buffer.h"
#include "net/records/msg_pool.h"
#include "net/records/net_msg_stream.h"
#include "net/records/socket_data.h"
#include "protocol/share_model.h"

using SocketShared::SocketData;

namespace {

std::vector<std::uint8_t> Filled(std::size_t n, std::uint8_t value) {
    return std::vector<std::uint8_t>(n, value);
}

}  // namespace

TEST(SocketData, RecyclingZeroesOnlyTheValidBytesAndKeepsTheSideSlot) {
    auto bytes = Filled(200, 0xAB);
    auto record = SocketData::Get(7, bytes, 200, 0, 0);
    // Lowers the valid length from 200 to 100 and leaves the bytes alone, so bytes 0 to 99 and 100
    // to 199 can show different treatment on recycling.
    record->SetHead(7, 100, 0, 0);
    std::uint8_t slot[4] = {1, 2, 3, 4};
    record->SetTempBody(SocketData::kMoveXOffset, slot);
    // Taken before the move, because Recycle takes over the pointer. The record stays readable
    // since the pool keeps it.
    SocketData *raw = record.get();
    SocketData::Recycle(std::move(record));
    EXPECT_TRUE(std::all_of(raw->data.begin(), raw->data.begin() + 100, [](auto b) { return b == 0; }));
    EXPECT_EQ(raw->data[100], 0xAB) << "bytes past the valid length are left as they were";
    EXPECT_EQ(raw->GetTempBody(SocketData::kMoveXOffset, 4), std::vector<std::uint8_t>(slot, slot + 4));
    EXPECT_EQ(raw->header.length, 0);

    auto again = SocketData::Get(9, {}, 0, 0, 3);
    EXPECT_EQ(again.get(), raw) << "the pooled record is reused";
    EXPECT_EQ(again->header.length, 0);
    EXPECT_EQ(again->header.errorCode, 3);
    EXPECT_EQ(again->data[100], 0xAB) << "a 0-byte body copies nothing";
}

TEST(SocketData, RefusesBodiesBeyondItsBufferOrItsSource) {
    // Makes sure the pool holds a record, so a refused Get that lost one would show as a lower
    // count.
    SocketData::Recycle(SocketData::Get(1, {}, 0, 0, 0));
    std::size_t pooled = SocketData::PooledCount();
    auto big = Filled(8193, 1);
    // 8193 is one byte more than a record holds; the next line asks for 11 bytes of a 10-byte
    // source.
    EXPECT_THROW(SocketData::Get(1, big, 8193, 0, 0), eng::Error);
    EXPECT_THROW(SocketData::Get(1, Filled(10, 1), 11, 0, 0), eng::Error);
    EXPECT_EQ(SocketData::PooledCount(), pooled);
    // Exactly 8192 bytes still fit, the last one at index 8191.
    auto whole = SocketData::Get(1, Filled(8192, 2), 8192, 0, 0);
    EXPECT_EQ(whole->data[8191], 2);
    EXPECT_TRUE(whole->GetTempBody(0, 0).empty());
    // Four bytes at offset 8190 would end at 8194, so the write is refused, not cut short.
    EXPECT_THROW(whole->SetTempBody(8190, Filled(4, 1)), eng::Error);
}

TEST(MsgPool, CreatesOnlyWithAnActionAndChecksMembershipOnRequest) {
    NetWork::MsgPool<int> pool;
    // With no action set, an empty pool answers null and does not build a default object.
    EXPECT_EQ(pool.Get(), nullptr);
    int resets = 0;
    pool.SetRecycleAction([&](int &value) {
        value = 0;
        ++resets;
    });
    auto item = std::make_shared<int>(5);
    // The flag true asks for the membership check: the first call adds the item and the second
    // finds it there.
    pool.Recycle(item, true);
    pool.Recycle(item, true);
    EXPECT_EQ(pool.Count(), 1u);
    EXPECT_EQ(resets, 2) << "the reset runs on the second call too";
    // The same object now sits in the pool twice, so two later calls to Get could hand it to two
    // users. Callers that pass false must know the object is not pooled yet.
    pool.Recycle(item, false);
    EXPECT_EQ(pool.Count(), 2u) << "without the check the object is pushed again";
    int disposed = 0;
    pool.SetDisposeAction([&](int &) { ++disposed; });
    pool.ClearPool();
    // Disposal runs once for each entry, not for each distinct object, hence 2 for a single item.
    EXPECT_EQ(disposed, 2);
    EXPECT_EQ(pool.Get(), nullptr);
}

TEST(NetMsgStreams, PoolOnceAndComeBackEmpty) {
    NetWork::NetMsgInStream::Initialize();
    NetWork::NetMsgOutStream::Initialize();
    auto in = NetWork::NetMsgInStream::Get();
    ASSERT_NE(in, nullptr);
    NetWork::NetMsgInStream::Recycle(in);
    NetWork::NetMsgInStream::Recycle(in);
    EXPECT_EQ(NetWork::NetMsgInStream::Pool.Count(), 1u);
    EXPECT_EQ(NetWork::NetMsgInStream::Get(), in);
    // The line above emptied the pool, so this stream is a new one and must not be marked as
    // pooled.
    EXPECT_EQ(NetWork::NetMsgInStream::Get()->isInPool, false);

    auto out = NetWork::NetMsgOutStream::Get();
    out->codedStream().WriteRaw("abc", 3);
    // The coded stream buffers its writes; the string is sure to hold them only after a flush.
    out->Flush();
    EXPECT_EQ(out->memoryStream, "abc");
    NetWork::NetMsgOutStream::Recycle(out);
    auto reused = NetWork::NetMsgOutStream::Get();
    EXPECT_EQ(reused, out);
    EXPECT_TRUE(reused->memoryStream.empty());
    reused->codedStream().WriteRaw("z", 1);
    reused->Flush();
    EXPECT_EQ(reused->memoryStream, "z") << "writing starts again at the start";
}

TEST(NetMsgObjectPool, PoolsOnceAndIsTheParsersPoolWhileItLives) {
    using Message::Model::PositionInfo;
    const auto &parser = PositionInfo::Parser;
    std::string bytes;
    {
        PositionInfo wire;
        // Only Y is written, so X is absent from the bytes. A leftover X in a reused message would
        // therefore survive the parse and be seen below.
        wire.Y(2.5f);
        bytes = protocol::ToBytes(wire);
    }
    {
        NetWork::NetMsgObjectPool<PositionInfo> messages;
        EXPECT_EQ(parser.Pool(), &messages);
        auto used = messages.Get();
        ASSERT_NE(used, nullptr);
        // The leftover value: if recycling or parsing failed to clear it, the parsed message would
        // show X as 7.
        used->X(7);
        int resets = 0;
        messages.OnRecycle([&](PositionInfo &) { ++resets; });
        messages.Recycle(used);
        messages.Recycle(used);
        EXPECT_EQ(messages.Count(), 1u);
        EXPECT_EQ(resets, 2) << "the reset runs on the second call too";

        auto parsed = parser.ParsePooledFrom(bytes.data(), bytes.size());
        EXPECT_EQ(parsed, used) << "the parse draws its message from the pool";
        EXPECT_EQ(parsed->X(), 0) << "nothing of the message's last use is merged in";
        EXPECT_EQ(parsed->Y(), 2.5f);
        EXPECT_EQ(messages.Count(), 0u);
    }
    // The pool's life ends with the block above, and the parser must have let go of it by then.
    // Parsing still works and yields a message without a pool.
    EXPECT_EQ(parser.Pool(), nullptr) << "a pool that is gone is no longer drawn from";
    auto fresh = parser.ParsePooledFrom(bytes.data(), bytes.size());
    EXPECT_EQ(fresh->Y(), 2.5f);
}

TEST(ByteBufferPool, HandsOutZeroedBuffersAndIgnoresASecondRecycle) {
    auto empty = NetWork::ByteBufferPool::Get(nullptr, 0);
    EXPECT_EQ(empty->Length, 0);
    auto bytes = Filled(64, 9);
    auto used = NetWork::ByteBufferPool::Get(bytes.data(), 64);
    EXPECT_EQ(used->Length, 64);
    // Read after both calls to Get, since each may take a buffer out of the pool.
    std::size_t pooled = NetWork::ByteBufferPool::PooledCount();
    NetWork::ByteBufferPool::Recycle(used);
    NetWork::ByteBufferPool::Recycle(used);
    EXPECT_EQ(NetWork::ByteBufferPool::PooledCount(), pooled + 1);
    // The bytes are already zero while the buffer lies in the pool, so clearing happens on
    // recycling.
    EXPECT_TRUE(std::all_of(used->buffer.begin(), used->buffer.begin() + 64, [](auto b) { return b == 0; }));
    // The source has only 64 bytes, so the length has to be refused before anything is copied.
    EXPECT_THROW(NetWork::ByteBufferPool::Get(bytes.data(), 8193), eng::Error);
}
