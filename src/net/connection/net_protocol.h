#pragma once
/// The client's one connection to the game servers: first the login server, then the gate
/// it names, over one link at a time. It owns the connect states with their attempts,
/// reconnect and heartbeat, the paced send queue, and the receive queue with the login
/// cache and the table of reply handlers. Everything runs on the main thread: the link's
/// completions come from the once-a-frame I/O poll.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "net/ports.h"
#include "protocol/id_generator.h"
#include "protocol/message.h"

namespace CryptoUtility {
class BlowFish;
}
namespace SocketShared {
class SocketData;
}
namespace Message {
class ReqRoleMove;
}
class Tcp;

class NetProtocol : public std::enable_shared_from_this<NetProtocol> {
public:
    enum class ConnectType {
        NOT_CONNECT = 0,
        WAIT_CONNECTING_BARRACK = 1,
        CONNECTING_BARRACK = 2,
        CONNECTED_BARRACK = 3,
        WAIT_CONNECTING_GATE = 4,
        CONNECTING_GATE = 5,
        CONNECTED_GATE = 6,
        RECONNECTING_GATE = 7,
        CONNECTING_TIME_OUT = 8,
    };
    static constexpr float kGateGiveUpSeconds = 30;
    static constexpr float kAttemptSeconds = 1;
    /// Frames that may wait in the receive queue and the login cache together; one more
    /// closes the link, so a peer's burst holds a bounded amount of memory.
    static constexpr std::size_t kReceiveQueueMax = 4096;
    /// The slow-frame time when no heartbeat time is configured.
    static constexpr float kDefaultSlowFrameSeconds = 60;

    using ServerConnected = std::function<void()>;
    /// A reply handler: the result code and a stream on the body; the result is unused.
    using Responser = std::function<bool(std::uint16_t, protocol::InputStream &)>;

    struct SendQueueCacheData {
        std::uint32_t id = 0;
        std::vector<std::uint8_t> buffer;  ///< The serialised body, neither stamped nor enciphered.
        float posX = 0;
        float posY = 0;
    };

    NetProtocol();
    ~NetProtocol();
    NetProtocol(const NetProtocol &) = delete;
    NetProtocol &operator=(const NetProtocol &) = delete;

    // ---- Connection states ----

    /// Reads "BlowFishEncrypt", "HeartBeatTime" and "SendCacheMax", sets NOT_CONNECT and
    /// makes a new link; readies the stream pools.
    void Initialize();
    void StartConnectBarrack();
    /// Closes the link and tries the gate for at most 30 s; the callback runs once when the
    /// gate is connected.
    void ConnectToGate(ServerConnected callback);
    void StartConnectGate();
    void ResetTryConnectTime();
    /// The network step: send clock, dispatch, connect flag, state moves, heartbeat.
    void Process(float deltaTime);
    void Disconnect();
    /// The reaction to a lost link; the link calls it when it closes.
    void OnDisconnect();
    void TryConnectTimeOut();
    bool IsConnected() const;
    void OnConnect(Tcp *link, bool ret);
    void SendHeartBeat(bool isForceSend);
    void ShowReconnectWait(int waitType);
    /// Seconds a frame may stay incomplete before the link gives it up: the heartbeat time.
    float SlowFrameSeconds() const { return heartBeatTime > 0 ? heartBeatTime : kDefaultSlowFrameSeconds; }

    /// The reply awaited for a request of this id, when the request is one of those whose
    /// replies move the login or the world on (account login, user login, enter world,
    /// reconnect login, key); 0 for any other request. The send path notes each such request
    /// that goes out, native or sent by the scripts under its id.
    static std::uint32_t AwaitedReplyOf(std::uint32_t requestId);
    /// Whether a reply of this id is taken only as the answer to a request of the current
    /// link; the dispatch drops one that answers none, with a log line.
    static bool IsAwaitedOnly(std::uint32_t replyId);
    /// Notes that a request whose reply has id `replyId` went out on the current link.
    void AwaitReply(std::uint32_t replyId);
    /// True, once, when a reply of this id answers a request of the current link; a reply
    /// that answers none is to be dropped. A lost link answers nothing more.
    bool TakeAwaitedReply(std::uint32_t replyId);

    ServerConnected OnGateConnected;
    NetPorts::Endpoint serverInfo;  ///< The login server, filled by the server list.
    std::string IP;
    std::int32_t Port = 0;
    ConnectType CurConnectType() const { return curConnectType; }
    std::shared_ptr<Tcp> tcp;
    bool onConnectFlag = false;  ///< Set by the link when a connect completes.
    std::shared_ptr<CryptoUtility::BlowFish> blowFishInst;
    bool useEncrypt = false;
    float heartBeatTime = 60;
    float heartBeatWaitTime = 0;
    float mTryConnectTime = 0;
    float mTryConnectInterval = 1;
    bool isTryConnectForever = false;

    // ---- Send path ----

    /// True only when the local battle server took the message.
    template <class T>
    bool Send(const T &pks) {
        return SendMessage(Message::IdGenerator::Id<T>::Value, pks);
    }
    bool SendMoveMsg(const Message::ReqRoleMove &pks);
    /// An already serialised body; failures are dropped silently.
    void Send(std::uint32_t id, std::span<const std::uint8_t> value);
    void Send(const SendQueueCacheData &data);
    void SetSendQueue(SendQueueCacheData data);
    void SetSendQueue(std::uint32_t id, std::span<const std::uint8_t> value);
    void SetSendQueue(std::uint32_t id, std::span<const std::uint8_t> value, float posX, float posY);
    /// Releases the oldest queued request when the link is free.
    void Flush();
    void OnSendComplete() { Flush(); }
    void RemoveSendQueueById(std::uint32_t msgId);
    void ClearSendQueue();
    int GetSendQueueCount() const { return int(mSendQueue.size()); }
    const std::deque<SendQueueCacheData> &SendQueue() const { return mSendQueue; }
    /// The server clock's seconds times 1000, little-endian.
    static std::array<std::uint8_t, 8> GetStampByte();
    std::uint32_t MoveSeqMsgId();
    /// Logs the position of an enciphered movement record.
    void PrintMoveMsg(const SocketShared::SocketData &socketData);
    std::int32_t SendCacheMax = 0;

    // ---- Receive queue and dispatch ----

    /// One handler per id; a second one throws eng::Error and the first stays.
    void AddResponser(std::uint32_t id, Responser responser);
    bool HasResponser(std::uint32_t id) const { return mResponsers.contains(id); }
    void OnMessage(std::unique_ptr<SocketShared::SocketData> msg);
    /// Routing while the login cache is on: the entry messages pass, the rest wait.
    void CacheMsgBeforeEnterWorld(std::unique_ptr<SocketShared::SocketData> msg);
    void SetLoginCacheState(bool isCache);
    bool IsCacheLoginMsg() const { return isCacheLoginMsg; }
    void FlushCacheMsg();
    void ClearLoginCacheMsg();
    void OnProcessMessageQueue();
    void ProcessResponse() { OnProcessMessageQueue(); }
    bool OnParseServerMsg(std::uint32_t id, std::uint16_t errorCode, protocol::InputStream &stream);
    std::size_t ReceiveQueueCount() const { return messageQueue.size(); }
    std::size_t LoginCacheCount() const { return loginMsgCacheQueue.size(); }

private:
    bool SendMessage(std::uint32_t id, const protocol::IMessage &pks);
    bool SendBody(std::uint32_t id, std::span<const std::uint8_t> body, const char *method, bool isMove,
                  float x, float y, bool resetIdle);
    /// Builds the stamped, possibly enciphered record and writes it; false when the link
    /// did not take it.
    bool WriteBody(std::uint32_t id, std::span<const std::uint8_t> body, bool isMove, float x, float y);
    /// One attempt step of a connecting phase, at the login server or the gate.
    void TryConnectBarrack(float deltaTime) { TryConnect(deltaTime, true); }
    void TryConnectGate(float deltaTime) { TryConnect(deltaTime, false); }
    void TryConnect(float deltaTime, bool barrack);
    void ApplyConnectFlag();
    ServerConnected ReconnectStep();
    bool IsPassThrough(std::uint32_t id) const;
    /// False, with a log line, for a reply that is awaited only and answers no request.
    bool Admits(std::uint32_t replyId);

    ConnectType curConnectType = ConnectType::NOT_CONNECT;
    std::uint32_t moveSeqMsgId = 0;
    float lastDeltaTime_ = 0;
    std::deque<SendQueueCacheData> mSendQueue;
    std::unordered_map<std::uint32_t, std::shared_ptr<const Responser>> mResponsers;
    std::deque<std::unique_ptr<SocketShared::SocketData>> messageQueue;
    bool isCacheLoginMsg = false;
    std::deque<std::unique_ptr<SocketShared::SocketData>> loginMsgCacheQueue;
    std::vector<std::uint32_t> awaitedReplies_;
};
