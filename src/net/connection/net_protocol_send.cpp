// The send path of the connection: serialise, divert to the local battle server, stamp,
// encipher, write, or wait in the paced queue.

#include <algorithm>

#include "core/log/log_util.h"
#include "engine/core/log.h"
#include "net/cipher/blow_fish.h"
#include "net/clock/time_cs_manager.h"
#include "net/connection/net_protocol.h"
#include "net/frames/frame_layout.h"
#include "net/link/tcp.h"
#include "net/records/net_msg_stream.h"
#include "net/records/socket_data.h"
#include "protocol/scene_request.h"

using BrenicLog::LogUtil;
using SocketShared::SocketData;

namespace {

// The view borrows the stream's text, so it must be used before the stream is recycled; SendBody
// writes or copies the bytes before it returns.
std::span<const std::uint8_t> AsBytes(const std::string &text) {
    return {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()};
}

}  // namespace

// Looks the id up on first use and keeps it in moveSeqMsgId, where 0 means not looked up yet.
std::uint32_t NetProtocol::MoveSeqMsgId() {
    if (moveSeqMsgId == 0) moveSeqMsgId = Message::IdGenerator::Id<Message::ReqRoleMove>::Value;
    return moveSeqMsgId;
}

std::array<std::uint8_t, 8> NetProtocol::GetStampByte() {
    // Whole seconds times 1000: the peer reads milliseconds whose last digits are 0.
    std::int64_t stamp = TimeCSManager::SyncTimeOrLocal() * 1000;
    std::array<std::uint8_t, 8> bytes{};
    // Little-endian: a synced time of 2 s becomes 2000 (0x7D0), stored as D0 07 and six zero
    // bytes.
    NetFrames::WriteU64(bytes.data(), std::uint64_t(stamp));
    return bytes;
}

// True means that the local battle server took the message. The path to the link returns false
// whether the frame was written, queued or failed, so the result does not tell if it was sent.
bool NetProtocol::SendMessage(std::uint32_t id, const protocol::IMessage &pks) {
    if (!tcp) return false;
    if (auto local = NetPorts::Installed().localBattleServer;
        local && local->IsStart() && !local->NeedSendServer(id)) {
        local->Send(id, pks);
        return true;
    }
    auto out = NetWork::NetMsgOutStream::Get();
    try {
        pks.WriteTo(out->codedStream());
        // The coded stream may still hold bytes back; without the flush memoryStream could lack
        // the end of the message.
        out->Flush();
        SendBody(id, AsBytes(out->memoryStream), "Send", false, 0, 0, true);
    } catch (const std::exception &error) {
        LogUtil::Error("Protocol", "Send", std::string("message： ") + error.what());
    }
    NetWork::NetMsgOutStream::Recycle(out);
    return false;
}

bool NetProtocol::SendMoveMsg(const Message::ReqRoleMove &pks) {
    if (!tcp) return false;
    std::uint32_t id = MoveSeqMsgId();
    if (auto local = NetPorts::Installed().localBattleServer;
        local && local->IsStart() && !local->NeedSendServer(id)) {
        local->Send(id, pks);
        return true;
    }
    auto out = NetWork::NetMsgOutStream::Get();
    try {
        pks.WriteTo(out->codedStream());
        out->Flush();
        // The coordinates travel beside the serialised body so that a queued move still has them
        // when it is written. The last argument is false: a move does not reset the heartbeat's
        // idle time.
        SendBody(id, AsBytes(out->memoryStream), "SendMoveMsg", true, pks.X(), pks.Y(), false);
    } catch (const std::exception &error) {
        LogUtil::Error("Protocol", "SendMoveMsg", std::string("message： ") + error.what());
    }
    NetWork::NetMsgOutStream::Recycle(out);
    return false;
}

void NetProtocol::Send(std::uint32_t id, std::span<const std::uint8_t> value) {
    if (!tcp) return;
    if (auto local = NetPorts::Installed().localBattleServer;
        local && local->IsStart() && !local->NeedSendServer(id)) {
        local->Send(id, value);
        return;
    }
    try {
        SendBody(id, value, nullptr, false, 0, 0, true);
    } catch (const std::exception &) {
        // Raw sends drop what cannot be framed without a log line.
    }
}

// The way out for entries that Flush takes from the queue. The local battle server is asked again,
// since it may have started while the entry waited. No reply is registered here, because SendBody
// does that when it queues the request.
void NetProtocol::Send(const SendQueueCacheData &data) {
    if (!tcp) return;
    if (auto local = NetPorts::Installed().localBattleServer;
        local && local->IsStart() && !local->NeedSendServer(data.id)) {
        local->Send(data.id, data.buffer);
        return;
    }
    try {
        bool isMove = data.id == MoveSeqMsgId();
        // On a busy link the entry goes to the back of the queue, behind requests that were made
        // after it.
        if (tcp->IsSending()) {
            SetSendQueue(data);
            return;
        }
        WriteBody(data.id, data.buffer, isMove, data.posX, data.posY);
        if (!isMove) heartBeatWaitTime = 0;
    } catch (const std::exception &) {
    }
}

// True when the frame was built and offered to the link, false when the link was busy and the body
// went to SetSendQueue. A body too long for a frame throws from WriteBody, before its reply is
// registered or the idle time reset.
bool NetProtocol::SendBody(std::uint32_t id, std::span<const std::uint8_t> body, const char *, bool isMove,
                           float x, float y, bool resetIdle) {
    // A request made without a link is lost and nothing will answer it; one that the queue
    // refuses (full, or the same request already waiting) awaits no reply of its own.
    std::uint32_t awaited = IsConnected() ? AwaitedReplyOf(id) : 0;
    if (tcp->IsSending()) {
        std::size_t queued = mSendQueue.size();
        SetSendQueue(id, body, x, y);
        if (awaited != 0 && mSendQueue.size() > queued) AwaitReply(awaited);
        return false;
    }
    if (WriteBody(id, body, isMove, x, y) && awaited != 0) AwaitReply(awaited);
    // A frame that could be built counts as traffic whether or not the link took it; one
    // too long to build was never sent and leaves the heartbeat's idle time running.
    if (resetIdle) heartBeatWaitTime = 0;
    return true;
}

bool NetProtocol::WriteBody(std::uint32_t id, std::span<const std::uint8_t> body, bool isMove, float x,
                            float y) {
    auto stamp = GetStampByte();
    auto record = NetFrames::BuildRecord(id, body, stamp, blowFishInst.get());
    // The coordinates are set once the record is built, so these two floats do not pass through
    // the cipher.
    if (isMove) {
        std::uint8_t slot[4];
        NetFrames::WriteF32(slot, x);
        record->SetTempBody(SocketData::kMoveXOffset, slot);
        NetFrames::WriteF32(slot, y);
        record->SetTempBody(SocketData::kMoveYOffset, slot);
    }
    bool written = tcp->Write(*record);
    SocketData::Recycle(std::move(record));
    return written;
}

// A full queue refuses the new entry without a sign and keeps the older ones; SendBody notices
// this by the size not growing.
void NetProtocol::SetSendQueue(SendQueueCacheData data) {
    if (int(mSendQueue.size()) >= SendCacheMax) return;
    // Moves skip the duplicate test, so two equal ones both wait. For other ids the same id with a
    // different body is a new request; only equal id and bytes are dropped.
    if (data.id != MoveSeqMsgId()) {
        bool queued = std::any_of(mSendQueue.begin(), mSendQueue.end(), [&](const SendQueueCacheData &entry) {
            return entry.id == data.id && entry.buffer == data.buffer;
        });
        if (queued) return;
    }
    mSendQueue.push_back(std::move(data));
}

void NetProtocol::SetSendQueue(std::uint32_t id, std::span<const std::uint8_t> value) {
    SetSendQueue(id, value, 0, 0);
}

void NetProtocol::SetSendQueue(std::uint32_t id, std::span<const std::uint8_t> value, float posX,
                               float posY) {
    SetSendQueue(SendQueueCacheData{id, {value.begin(), value.end()}, posX, posY});
}

void NetProtocol::Flush() {
    if (!tcp || !tcp->IsConnected() || tcp->IsSending() || mSendQueue.empty()) return;
    // One entry leaves per call. It is taken out before Send, so that if Send has to put it back,
    // the duplicate test does not find the entry itself and drop it.
    auto entry = std::move(mSendQueue.front());
    mSendQueue.pop_front();
    Send(entry);
}

void NetProtocol::RemoveSendQueueById(std::uint32_t msgId) {
    std::erase_if(mSendQueue, [msgId](const SendQueueCacheData &entry) { return entry.id == msgId; });
}

void NetProtocol::ClearSendQueue() { mSendQueue.clear(); }

void NetProtocol::PrintMoveMsg(const SocketData &socketData) {
    if (!blowFishInst || socketData.header.msg != MoveSeqMsgId()) return;
    // The record's length includes 8 spare bytes that are not sent; they are left out of the
    // decryption.
    int cipheredLength = int(socketData.header.length) - 8;
    if (cipheredLength <= 8) return;
    auto plain = blowFishInst->Decrypt_CBC_BTM({socketData.data.data(), std::size_t(cipheredLength)});
    // protobufLen counts the 8-byte stamp: 28 means a 20-byte message, parsed from offset 8 of the
    // plain text, and the fill behind it is ignored.
    int bodyLength = int(socketData.header.protobufLen) - 8;
    if (bodyLength < 0 || std::size_t(8 + bodyLength) > plain.size()) return;
    auto move = Message::ReqRoleMove::Parser.ParseFrom(plain.data() + 8, std::size_t(bodyLength));
    LogUtil::WarningFormat("Protocol", "Send", "客户端发送的msg posX:{0}, posY:{1}", {move->X(), move->Y()});
}
