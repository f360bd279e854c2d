/*
 * Drives the connection one step per frame: Process updates the link, dispatches received
 * messages, applies a completed connect and then moves the state machine. OnConnect only raises
 * onConnectFlag, and Process later turns it into a connected state. OnDisconnect picks the state
 * to recover from and, for the gate, leaves in OnGateConnected what must run once the gate is
 * back. The awaited reply list belongs to the current link and is emptied when that link is lost.
 */
#include "net/connection/net_protocol.h"

#include <algorithm>
#include <array>
#include <climits>

#include "core/events/event_manager.h"
#include "core/tables/data_list_manager.h"
#include "net/cipher/blow_fish.h"
#include "net/link/tcp.h"
#include "net/records/net_msg_stream.h"
#include "net/records/socket_data.h"
#include "protocol/login_request.h"
#include "protocol/login_response.h"
#include "protocol/system_msg.h"

namespace {

constexpr const char *kConfigTable = "GameClientConfig";
constexpr const char *kConfigColumn = "default";

/// The row of "GameClientConfig", or none when the table or the row is absent.
std::shared_ptr<const DataProperty::Data> ConfigRow(const char *row) {
    return DataProperty::DataListManager::Inst().GetData(kConfigTable, std::string(row));
}

// The rows read through the table's own typed getters, as every other reader of them does
// (the login continuation reads "BlowFishEncrypt" the same way), so that "1" or "True"
// mean the same to the connection as to the login; an absent row reads as an absent cell.
bool ConfigBool(const char *row) {
    auto data = ConfigRow(row);
    return data && data->GetBoolean(kConfigColumn);
}

float ConfigFloat(const char *row) {
    auto data = ConfigRow(row);
    return data ? data->GetFloat(kConfigColumn) : 0.0f;
}

/// An absent integer reads as the type's minimum, as every table cell does.
std::int32_t ConfigInt(const char *row) {
    auto data = ConfigRow(row);
    return data ? data->GetInt(kConfigColumn) : INT_MIN;
}

}  // namespace

NetProtocol::NetProtocol() = default;
NetProtocol::~NetProtocol() {
    // A link that outlives its connection does nothing more.
    if (tcp) tcp->protocol.reset();
}

void NetProtocol::Initialize() {
    useEncrypt = ConfigBool("BlowFishEncrypt");
    // An absent row gives 0, for which SlowFrameSeconds falls back to its default.
    heartBeatTime = ConfigFloat("HeartBeatTime");
    SendCacheMax = ConfigInt("SendCacheMax");
    curConnectType = ConnectType::NOT_CONNECT;
    onConnectFlag = false;
    tcp = std::make_shared<Tcp>();
    // weak_from_this is empty unless a shared_ptr already owns this object, so Initialize must run
    // after construction, not from the constructor.
    tcp->protocol = weak_from_this();
    NetWork::NetMsgInStream::Initialize();
    NetWork::NetMsgOutStream::Initialize();
    NetWork::NetMsgPoolManager::Initialize();
}

void NetProtocol::ResetTryConnectTime() {
    mTryConnectTime = 0;
    // Starting from 0 makes the first attempt wait a full kAttemptSeconds.
    mTryConnectInterval = 0;
}

void NetProtocol::StartConnectBarrack() {
    ResetTryConnectTime();
    curConnectType = ConnectType::CONNECTING_BARRACK;
    isTryConnectForever = true;
}

void NetProtocol::ConnectToGate(ServerConnected callback) {
    // Closing comes first because a closing link calls OnDisconnect, which may change the state
    // and store a reconnect step; the assignments below then have the last word.
    Disconnect();
    ResetTryConnectTime();
    curConnectType = ConnectType::CONNECTING_GATE;
    isTryConnectForever = false;
    // An empty callback leaves a continuation that is already pending in place.
    if (callback) OnGateConnected = std::move(callback);
}

// Unlike ConnectToGate, this neither closes the link nor touches the pending continuation.
void NetProtocol::StartConnectGate() {
    ResetTryConnectTime();
    curConnectType = ConnectType::CONNECTING_GATE;
    isTryConnectForever = false;
}

void NetProtocol::Process(float deltaTime) {
    // A handler may stop the network and drop this object; it lives until the step ends.
    auto keep = weak_from_this().lock();
    // Kept for SendHeartBeat, which adds it to the idle time at the end of this step.
    lastDeltaTime_ = deltaTime;
    if (tcp) tcp->UpdateTime(deltaTime);
    OnProcessMessageQueue();
    if (onConnectFlag) ApplyConnectFlag();
    // Each waiting state lasts one step. After a gate loss, one step moves RECONNECTING_GATE to
    // WAIT_CONNECTING_GATE, the next shows the wait panel and sets CONNECTING_GATE, and the one
    // after that first reaches TryConnectGate.
    switch (curConnectType) {
        case ConnectType::WAIT_CONNECTING_BARRACK:
            ShowReconnectWait(int(NetPorts::WaitType::OfflineWait));
            curConnectType = ConnectType::CONNECTING_BARRACK;
            break;
        case ConnectType::CONNECTING_BARRACK:
            TryConnectBarrack(deltaTime);
            break;
        case ConnectType::WAIT_CONNECTING_GATE:
            ShowReconnectWait(int(NetPorts::WaitType::OfflineWait));
            curConnectType = ConnectType::CONNECTING_GATE;
            break;
        case ConnectType::CONNECTING_GATE:
            TryConnectGate(deltaTime);
            break;
        case ConnectType::RECONNECTING_GATE:
            curConnectType = ConnectType::WAIT_CONNECTING_GATE;
            break;
        default:
            break;
    }
    SendHeartBeat(false);
}

// In a state other than the two connecting ones, the flag is used up and the state stays as it is.
void NetProtocol::ApplyConnectFlag() {
    onConnectFlag = false;
    mTryConnectInterval = 0;
    if (auto wait = NetPorts::Installed().waitPanel) wait->CloseWait();
    if (curConnectType == ConnectType::CONNECTING_GATE) {
        // The state changes before the callback runs, so the callback already sees a connected
        // gate.
        curConnectType = ConnectType::CONNECTED_GATE;
        // Taken out first: the callback may store the next one.
        auto callback = std::move(OnGateConnected);
        OnGateConnected = nullptr;
        if (callback) callback();
    } else if (curConnectType == ConnectType::CONNECTING_BARRACK) {
        curConnectType = ConnectType::CONNECTED_BARRACK;
        CustomEventSystem::EventManager::Dispatch("REQ_SERVER_TIME");
    }
}

void NetProtocol::TryConnect(float deltaTime, bool barrack) {
    // While the link is waiting or running, both clocks stand still; the give-up time therefore
    // counts only steps in which the link is in neither state.
    if (tcp && (tcp->State() == Tcp::TCPState::WAIT || tcp->State() == Tcp::TCPState::RUN)) return;
    mTryConnectTime += deltaTime;
    mTryConnectInterval += deltaTime;
    if (!isTryConnectForever && mTryConnectTime > kGateGiveUpSeconds) {
        TryConnectTimeOut();
        return;
    }
    NetPorts::Endpoint endpoint = serverInfo;
    if (!barrack) {
        auto gate = NetPorts::Installed().gate;
        endpoint = gate ? gate->CurrentGate() : NetPorts::Endpoint{};
    }
    IP = endpoint.ip;
    Port = endpoint.port;
    // With steps of 0.25 s and the interval at 0, the fourth step reaches 1 s and makes the
    // attempt.
    if (mTryConnectInterval < kAttemptSeconds) return;
    mTryConnectInterval = 0;
    // The old link is cut off first, so a late completion on it cannot reach this object and be
    // taken for the new link's.
    if (tcp) tcp->protocol.reset();
    tcp = std::make_shared<Tcp>();
    tcp->protocol = weak_from_this();
    tcp->Connect(IP, Port, true);
    ClearSendQueue();
}

void NetProtocol::Disconnect() {
    if (tcp) tcp->Disconnect();
}

NetProtocol::ServerConnected NetProtocol::ReconnectStep() {
    // The returned function is stored in a member of this object, so a shared pointer in it would
    // keep the object alive through itself.
    std::weak_ptr<NetProtocol> weak = weak_from_this();
    return [weak] {
        auto self = weak.lock();
        auto requests = NetPorts::Installed().loginRequests;
        if (!self || !requests) return;
        // OnDisconnect drops the cipher, so with encryption on the key is requested first, unless
        // a new cipher has been set by the time this runs.
        if (!self->useEncrypt || self->blowFishInst) {
            requests->ReqReconnectLogin();
        } else {
            requests->RequestBlowFishKey();
        }
    };
}

void NetProtocol::OnDisconnect() {
    blowFishInst.reset();
    ClearSendQueue();
    // Requests sent on the lost link get no answer on the next one, so a reply arriving there must
    // not match them.
    awaitedReplies_.clear();
    // A connect that completed just before the loss must not count as a connection.
    onConnectFlag = false;
    switch (curConnectType) {
        case ConnectType::CONNECTED_BARRACK:
            ResetTryConnectTime();
            curConnectType = ConnectType::WAIT_CONNECTING_BARRACK;
            break;
        // The attempt clocks are not reset here, so failures in a row share one 30 s limit; losing
        // an established gate, below, starts a new one.
        case ConnectType::CONNECTING_GATE:
            curConnectType = ConnectType::RECONNECTING_GATE;
            // The account login's continuation, still pending, carries the login itself.
            if (!OnGateConnected) OnGateConnected = ReconnectStep();
            break;
        case ConnectType::CONNECTED_GATE:
            ResetTryConnectTime();
            curConnectType = ConnectType::RECONNECTING_GATE;
            if (!OnGateConnected) OnGateConnected = ReconnectStep();
            break;
        // CONNECTING_BARRACK also ends up here and keeps its state, so TryConnect goes on making
        // attempts at its interval.
        default:
            break;
    }
}

void NetProtocol::TryConnectTimeOut() {
    if (auto wait = NetPorts::Installed().waitPanel) wait->CloseWait();
    CustomEventSystem::EventManager::Dispatch("DISCONNECT_TIPS");
    // Process has no step for this state, so attempts stop until a connect is started again.
    curConnectType = ConnectType::NOT_CONNECT;
}

namespace {

struct AwaitedPair {
    std::uint32_t request, reply;
};

/// The requests whose replies move the login or the world on, with their replies. The ids
/// are read at each call: they are 0 until the schema files' id steps have run.
std::array<AwaitedPair, 5> AwaitedPairs() {
    using Message::IdGenerator;
    return {
        {{IdGenerator::Id<Message::ReqAccountLogin>::Value, IdGenerator::Id<Message::ResAccountLogin>::Value},
         {IdGenerator::Id<Message::ReqUserLogin>::Value, IdGenerator::Id<Message::ResUserLogin>::Value},
         {IdGenerator::Id<Message::ReqRoleEnterWorld>::Value,
          IdGenerator::Id<Message::ResRoleEnterWorld>::Value},
         {IdGenerator::Id<Message::ReqReconnectLogin>::Value,
          IdGenerator::Id<Message::ResReconnectLogin>::Value},
         {IdGenerator::Id<Message::ReqGetBlowFishKey>::Value,
          IdGenerator::Id<Message::ResGetBlowFishKey>::Value}}};
}

}  // namespace

std::uint32_t NetProtocol::AwaitedReplyOf(std::uint32_t requestId) {
    // Ids may still be 0 before they are set up, and a request of id 0 would then match the first
    // such pair.
    if (requestId == 0) return 0;
    for (auto pair : AwaitedPairs())
        if (pair.request == requestId) return pair.reply;
    return 0;
}

bool NetProtocol::IsAwaitedOnly(std::uint32_t replyId) {
    if (replyId == 0) return false;
    for (auto pair : AwaitedPairs())
        if (pair.reply == replyId) return true;
    return false;
}

// Duplicates are kept on purpose of counting: two requests of one kind leave two entries and admit
// two replies.
void NetProtocol::AwaitReply(std::uint32_t replyId) { awaitedReplies_.push_back(replyId); }

bool NetProtocol::TakeAwaitedReply(std::uint32_t replyId) {
    auto found = std::find(awaitedReplies_.begin(), awaitedReplies_.end(), replyId);
    if (found == awaitedReplies_.end()) return false;
    // Removes one entry only, so another request still waiting for the same reply id keeps its
    // own.
    awaitedReplies_.erase(found);
    return true;
}

bool NetProtocol::IsConnected() const { return tcp && tcp->IsConnected(); }

void NetProtocol::OnConnect(Tcp *, bool ret) {
    // A failed connect changes nothing here; TryConnect makes the next attempt when its interval
    // has passed.
    if (ret) onConnectFlag = true;
}

void NetProtocol::SendHeartBeat(bool isForceSend) {
    if (curConnectType != ConnectType::CONNECTED_GATE) return;
    // The wait is not set back here, so once it reaches heartBeatTime the event goes out in every
    // further step until the wait is reset elsewhere.
    heartBeatWaitTime += lastDeltaTime_;
    if (isForceSend || heartBeatWaitTime >= heartBeatTime)
        CustomEventSystem::EventManager::Dispatch("REQ_HEART_BEAT");
}

void NetProtocol::ShowReconnectWait(int waitType) {
    if (auto wait = NetPorts::Installed().waitPanel) wait->Wait(waitType, ConfigFloat("WaitingTime"));
}
