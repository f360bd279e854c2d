/*
 * Runs the network's lifetime and forwards calls to the connection object held in mProtocol. Init
 * creates the connection and wires handlers and listeners to it; Terminate takes the listeners off
 * before it closes the link. Without a connection most forwarding calls do nothing or answer
 * false, while StartConnectBarrack and ParseServerMsg throw.
 */
#include "online/net.h"

#include <array>
#include <string_view>

#include "core/events/event_manager.h"
#include "engine/core/error.h"
#include "net/connection/net_protocol.h"
#include "net/dispatch/lua_net_util.h"
#include "net/link/tcp.h"
#include "net/records/net_msg_stream.h"
#include "online/net_game_req.h"
#include "online/net_game_res.h"
#include "script/lua_manager.h"
#include "script/script_entry_points.h"

using CustomEventSystem::EventManager;

namespace {

using Listener = EventManager::EventListenerDelegate;

struct RequestListener {
    std::string_view event;
    void (*request)(const eng::Value &);
};

// Register and UnRegister walk this table and Callbacks() with the same index, so a new entry
// needs the size 13 raised here and in both places that name the callback array's type.
constexpr std::array<RequestListener, 13> kRequestListeners{{
    {"REQ_PHONE_VERIFY", &NET::GAME_REQ::ReqPhoneVerify},
    {"REQ_UMENG_PHONE_VERIFY", &NET::GAME_REQ::ReqUmengPhoneVerify},
    {"REQ_TARSEL_VERIFY", &NET::GAME_REQ::ReqTarselLogin},
    {"REQ_QUICKSDK_VERIFY", &NET::GAME_REQ::ReqQuickSDKLogin},
    {"REQ_LOGIN", &NET::GAME_REQ::ReqAccountLogin},
    {"REQ_CONNECT_TO_ZONE", &NET::GAME_REQ::ReqConnectToZone},
    {"REQ_CLIENT_QUEUE_INFO", &NET::GAME_REQ::ReqClientQueueInfo},
    {"REQ_HEART_BEAT", &NET::GAME_REQ::ReqHeartbeat},
    {"REQ_SERVER_TIME", &NET::GAME_REQ::ReqServerTime},
    {"REQ_CLIENT_ACTION_END", &NET::GAME_REQ::ReqClientActionEnd},
    {"REQ_BATTLE_VIDEO", &NET::GAME_REQ::ReqBattleVideo},
    {"REQ_BATTLE_VIDEO_PLAY", &NET::GAME_REQ::ReqBattleVideoPlay},
    {"REQ_ARENA_CROSS_BATTLE_VIDEO", &NET::GAME_REQ::ReqArenaCrossBattleVideo},
}};

/// One callback per listener for the whole process, so that removal finds what was added.
const std::array<Listener, 13> &Callbacks() {
    // Built once, on the first call, and then shared, so Register and UnRegister pass the same
    // callback objects.
    static const std::array<Listener, 13> callbacks = [] {
        std::array<Listener, 13> made;
        for (std::size_t i = 0; i < kRequestListeners.size(); ++i)
            made[i] = Listener(kRequestListeners[i].request);
        return made;
    }();
    return callbacks;
}

}  // namespace

void NET::Init() {
    // A start over a running network stops it first, so each event keeps one listener.
    if (mProtocol) Terminate();
    // Stored before the binding steps, since the source that BindLua sets reads mProtocol.
    mProtocol = std::make_shared<NetProtocol>();
    mProtocol->Initialize();
    GAME_RES::BindGateProtocol();
    BindLua();
    Register();
}

void NET::Terminate() {
    if (!mProtocol) return;
    // With the listeners gone first, a request event raised while the link closes no longer
    // reaches the senders through this table.
    UnRegister();
    mProtocol->Disconnect();
    mProtocol.reset();
}

void NET::BindLua() {
    LuaFramework::LuaNetUtil::ClearAllLuaFunction();
    // The lambda reads the static member at each call, so it gives the new connection after a
    // restart and null after Terminate. It is set before ResetCurProtocol so that the current
    // source is in place by then.
    LuaFramework::LuaNetUtil::protocolSource = [] { return mProtocol; };
    LuaFramework::LuaNetUtil::ResetCurProtocol();
    // The host is created here at the latest: the scripts bind their handlers now.
    auto host = LuaFramework::LuaManager::Inst();
    if (host) host->Call(LuaFramework::EntryPoints::kReBindProtocol);
}

void NET::Register() {
    for (std::size_t i = 0; i < kRequestListeners.size(); ++i)
        EventManager::AddListener(kRequestListeners[i].event, Callbacks()[i]);
}

void NET::UnRegister() {
    for (std::size_t i = 0; i < kRequestListeners.size(); ++i)
        EventManager::RemoveListener(kRequestListeners[i].event, Callbacks()[i]);
}

void NET::Reconnect() {
    // The connection object and the listeners stay; only Terminate removes them.
    if (mProtocol) mProtocol->Disconnect();
}

bool NET::IsConnectedToGate() { return mProtocol && mProtocol->IsConnected(); }

bool NET::IsConnectedToBarrack() {
    // The first test also covers a null mProtocol, so the order of the two matters.
    return IsConnectedToGate() && mProtocol->CurConnectType() == NetProtocol::ConnectType::CONNECTED_BARRACK;
}

void NET::Process(float deltaTime) {
    if (mProtocol) mProtocol->Process(deltaTime);
}

void NET::StartConnectBarrack() {
    if (!mProtocol) throw eng::Error("NET.StartConnectBarrack: the network has not started");
    mProtocol->StartConnectBarrack();
}

bool NET::ParseServerMsg(std::uint32_t id, std::uint16_t errorCode,
                         const std::shared_ptr<NetWork::NetMsgInStream> &stream) {
    if (!mProtocol) throw eng::Error("NET.ParseServerMsg: the network has not started");
    if (!stream) return false;
    bool handled = false;
    // The handler reads straight from the pooled stream, so the stream goes back only after the
    // handler has returned or thrown. Recycling earlier could let another message reuse it in
    // mid-read.
    try {
        handled = mProtocol->OnParseServerMsg(id, errorCode, stream->codedStream());
    } catch (const std::exception &) {
        NetWork::NetMsgInStream::Recycle(stream);
        throw;
    }
    NetWork::NetMsgInStream::Recycle(stream);
    return handled;
}

void NET::SetLoginCacheState(bool isCache) {
    if (mProtocol) mProtocol->SetLoginCacheState(isCache);
}

void NET::ClearLoginCacheMsg() {
    if (mProtocol) mProtocol->ClearLoginCacheMsg();
}

void NET::FlushCacheMsg() {
    if (mProtocol) mProtocol->FlushCacheMsg();
}

std::string NET::GetPublicKey() {
    auto host = LuaFramework::LuaManager::Inst();
    eng::Value key = host ? host->CallValues(LuaFramework::EntryPoints::kGetPublicKey, {}) : eng::Value();
    // The kind is tested first, so AsText is read only from a text value.
    if (key.kind() != eng::Value::Kind::Text || key.AsText().empty())
        throw eng::Error("NET.GetPublicKey: CShapeInterface.GetPublicKey gave no key");
    return key.AsText();
}
