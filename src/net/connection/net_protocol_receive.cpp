// The receive side of the connection: the receive queue, the login cache that holds
// messages back while the scripts enter a world, and the dispatch to one handler per id.

#include <string>

#include "core/log/log_util.h"
#include "engine/core/error.h"
#include "engine/core/log.h"
#include "net/connection/net_protocol.h"
#include "net/link/tcp.h"
#include "net/records/net_msg_stream.h"
#include "net/records/socket_data.h"
#include "protocol/login_response.h"
#include "protocol/scene_response.h"
#include "protocol/system_msg.h"

using BrenicLog::LogUtil;
using SocketShared::SocketData;

void NetProtocol::AddResponser(std::uint32_t id, Responser responser) {
    if (mResponsers.contains(id))
        throw eng::Error("NetProtocol: message id " + std::to_string(id) + " already has a handler");
    mResponsers.emplace(id, std::make_shared<const Responser>(std::move(responser)));
}

bool NetProtocol::IsPassThrough(std::uint32_t id) const {
    using Message::IdGenerator;
    return id == IdGenerator::Id<Message::ResRoleEnterWorld>::Value ||
           id == IdGenerator::Id<Message::ResEnterScene>::Value ||
           id == IdGenerator::Id<Message::ResHeartbeat>::Value ||
           id == IdGenerator::Id<Message::ResServerTime>::Value;
}

void NetProtocol::OnMessage(std::unique_ptr<SocketData> msg) {
    if (!msg) return;
    if (messageQueue.size() + loginMsgCacheQueue.size() >= kReceiveQueueMax) {
        // The frame is dropped; those already queued are handled as usual.
        LogUtil::ErrorFormat("NetProtocol", "OnMessage",
                             "more than {0} frames wait to be handled: the link closes",
                             {int(kReceiveQueueMax)});
        SocketData::Recycle(std::move(msg));
        if (tcp) tcp->Disconnect();
        return;
    }
    if (isCacheLoginMsg) return CacheMsgBeforeEnterWorld(std::move(msg));
    bool resetIdle = curConnectType == ConnectType::CONNECTED_GATE;
    messageQueue.push_back(std::move(msg));
    if (resetIdle) heartBeatWaitTime = 0;
}

void NetProtocol::CacheMsgBeforeEnterWorld(std::unique_ptr<SocketData> msg) {
    if (!msg) return;
    // The idle time is not reset while the cache is on.
    if (IsPassThrough(msg->header.msg)) {
        messageQueue.push_back(std::move(msg));
    } else {
        loginMsgCacheQueue.push_back(std::move(msg));
    }
}

void NetProtocol::SetLoginCacheState(bool isCache) { isCacheLoginMsg = isCache; }

void NetProtocol::FlushCacheMsg() {
    if (isCacheLoginMsg) return;
    while (!loginMsgCacheQueue.empty()) {
        messageQueue.push_back(std::move(loginMsgCacheQueue.front()));
        loginMsgCacheQueue.pop_front();
    }
}

void NetProtocol::ClearLoginCacheMsg() { loginMsgCacheQueue.clear(); }

bool NetProtocol::Admits(std::uint32_t replyId) {
    if (!IsAwaitedOnly(replyId) || TakeAwaitedReply(replyId)) return true;
    // A login or world reply that the client did not ask for must not move either on.
    LogUtil::Warning("NetProtocol", "Dispatch",
                     "reply " + std::to_string(replyId) + " answers no request: dropped");
    return false;
}

void NetProtocol::OnProcessMessageQueue() {
    // A handler may flush the login cache into this queue, or stop the network; the
    // record is taken out before its handler runs, and this object lives to the end.
    auto keep = weak_from_this().lock();
    while (!messageQueue.empty()) {
        auto record = std::move(messageQueue.front());
        messageQueue.pop_front();
        auto found = mResponsers.find(record->header.msg);
        if (found != mResponsers.end() && Admits(record->header.msg)) {
            auto handler = found->second;
            auto stream = NetWork::NetMsgInStream::Get();
            try {
                // The stream pool makes streams once the connection has been initialised.
                if (!stream) throw eng::Error("no input stream before the network's initialisation");
                stream->Reset(record->data.data(), 0, record->header.length);
                (*handler)(record->header.errorCode, stream->codedStream());
            } catch (const std::exception &error) {
                // The failed message is lost; the rest of the queue waits for the next step.
                eng::LogError(std::string("[Network] To String: ") + error.what());
                return;
            }
            NetWork::NetMsgInStream::Recycle(stream);
        }
        SocketData::Recycle(std::move(record));
    }
}

bool NetProtocol::OnParseServerMsg(std::uint32_t id, std::uint16_t errorCode, protocol::InputStream &stream) {
    auto found = mResponsers.find(id);
    if (found == mResponsers.end()) return false;
    // A recorded or locally made message is held to the same rule as one off the wire.
    if (!Admits(id)) return true;
    auto handler = found->second;
    (*handler)(errorCode, stream);
    return true;
}
