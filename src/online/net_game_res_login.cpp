// The native reply handlers of the login chain and of the connection key, and their
// binding with the other native handlers to the wire ids.

#include "actors/character_manager.h"
#include "actors/player.h"
#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "core/tables/data_list_manager.h"
#include "core/util/game_util.h"
#include "net/cipher/blow_fish.h"
#include "net/cipher/rsa_helper.h"
#include "net/connection/net_protocol.h"
#include "net/ports.h"
#include "online/net_game_req.h"
#include "online/net_game_res.h"
#include "online/server_manager.h"
#include "platform/analytics/analytics_manager.h"
#include "platform/sdk/sdk_util.h"
#include "protocol/arena_cross_requeset.h"
#include "protocol/arena_cross_response.h"
#include "protocol/dungeon_request.h"
#include "protocol/dungeon_response.h"
#include "protocol/login_request.h"
#include "protocol/login_response.h"
#include "protocol/scene_request.h"
#include "protocol/scene_response.h"
#include "protocol/system_msg.h"
#include "protocol/title_response.h"
#include "script/lua_manager.h"
#include "script/script_entry_points.h"

using BrenicLog::LogUtil;
using CustomEventSystem::EventManager;
using Message::IdGenerator;

namespace {

// The one failure code of the reconnect login that leads to another attempt; the other non-zero
// codes go to TryConnectTimeOut.
constexpr std::uint16_t kConnectNotClosed = 10016;

void CloseWait() {
    if (auto wait = NetPorts::Installed().waitPanel) wait->CloseWait();
}

// A missing table row counts as encryption off, and the login then goes on without asking for a
// key.
bool BlowFishEncrypt() {
    auto row =
        DataProperty::DataListManager::Inst().GetData("GameClientConfig", std::string("BlowFishEncrypt"));
    return row && row->GetBoolean("default");
}

// The wire id is read from the generator at the moment of binding, so the GenerateId step of the
// message's group must have run before.
template <class T>
void Bind(NetProtocol &protocol, NetProtocol::Responser handler) {
    protocol.AddResponser(IdGenerator::Id<T>::Value, std::move(handler));
}

/// A verification reply: its identity goes to the SDK facade, a failure shows its tip.
template <class Reply>
bool Verified(std::uint16_t errorCode, protocol::InputStream &stream,
              const std::string &(Reply::*identity)() const,
              void (SDKUtil::*onSuccess)(const std::string &)) {
    // The body is parsed only for code 0. The two member pointers are what differs between the
    // channels: one picks the field with the identity, the other the SDK method that receives it.
    // The returned reference points into the reply, which lives until the call is over.
    if (errorCode != 0) {
        GameUtil::ShowErrorCodeTips(errorCode);
        return false;
    }
    auto reply = Reply::Parser.ParseFrom(stream);
    (SDKUtil::Inst().*onSuccess)(((*reply).*identity)());
    return true;
}

/// The next request of a new login once the gate is ready: the queue, or the user login.
void ContinueLogin(std::int64_t userId) {
    // The user id is passed in, but the queue flag and the login token are read from shared state,
    // so OnGateConnected must have stored them first. A queued player gets neither
    // "ON_ACCOUNT_LOGIN_SUCCESS" nor a user login here; only the queue request is raised.
    if (ServerManager::Instance()->isInQueue) {
        EventManager::Dispatch("REQ_CLIENT_QUEUE_INFO", eng::Value(userId));
        return;
    }
    EventManager::Dispatch("ON_ACCOUNT_LOGIN_SUCCESS");
    NET::GAME_REQ::ReqUserLogin(PLAYER::loginToken, userId);
}

}  // namespace

void NET::GAME_RES::BindGateProtocol() {
    // These steps give the messages their wire ids and must precede the Bind calls, which read
    // them. They also run when there is no connection object, in which case only the binding is
    // left out.
    Message::SystemMsg_IdGenerator::GenerateId();
    Message::LoginRequest_IdGenerator::GenerateId();
    Message::LoginResponse_IdGenerator::GenerateId();
    Message::DungeonRequest_IdGenerator::GenerateId();
    Message::DungeonResponse_IdGenerator::GenerateId();
    Message::SceneRequest_IdGenerator::GenerateId();
    Message::SceneResponse_IdGenerator::GenerateId();
    Message::TitleResponse_IdGenerator::GenerateId();
    Message::ArenaCrossRequeset_IdGenerator::GenerateId();
    Message::ArenaCrossResponse_IdGenerator::GenerateId();

    auto protocol = NET::Protocol();
    if (!protocol) return;
    NetProtocol &p = *protocol;
    Bind<Message::ResPhoneOneKey>(p, &OnResPhoneVerify);
    Bind<Message::ResUmengPhoneOneKey>(p, &OnResUmengPhoneVerify);
    Bind<Message::ResTarselLogin>(p, &OnResTarselLogin);
    Bind<Message::ResQuickSdkLogin>(p, &OnResQuickSDKLogin);
    Bind<Message::ResAccountLogin>(p, &OnResAccountLogin);
    // This handler is a member of NET itself, not of GAME_RES like its neighbours.
    Bind<Message::ResReconnectLogin>(p, &NET::OnResReconnectLogin);
    Bind<Message::ResGetBlowFishKey>(p, &OnGetBlowFishKey);
    Bind<Message::ResRoleEnterWorld>(p, &OnResRoleEnterWorld);
    Bind<Message::ResEnterScene>(p, &OnResEnterScene);
    Bind<Message::MsgRegionBroadCast>(p, &OnMsgRegionBroadCast);
    Bind<Message::ResHeartbeat>(p, &OnResHeartbeat);
    Bind<Message::ResTitleWear>(p, &OnResTitleWear);
    Bind<Message::ResEnterDungeon>(p, &OnResEnterDungeon);
    Bind<Message::ResNextDungeon>(p, &OnResNextEnterDungeon);
    Bind<Message::MsgMechanicalResEnterDungeon>(p, &OnMsgMechanicalResEnterDungeon);
    Bind<Message::MsgDungeonStateRefresh>(p, &OnDungeonStateRefresh);
    Bind<Message::MsgBattleStart>(p, &OnResBattleStart);
    Bind<Message::MsgRoundBegin>(p, &OnResRoundBegin);
    Bind<Message::MsgOperationBegin>(p, &OnResOperationBegin);
    Bind<Message::MsgOperationBeginCheckEnd>(p, &OnResOperationBeginCheckEnd);
    Bind<Message::MsgRoundEnd>(p, &OnResRoundEnd);
    Bind<Message::ResBattleVideo>(p, &OnResBattleVideo);
    Bind<Message::MsgCastSkillEnd>(p, &OnMsgCastSkillEnd);
    Bind<Message::MsgSkipBattleUnitInfos>(p, &OnResSkipBattleUnitInfo);
    Bind<Message::ResArenaCrossBattleVideo>(p, &OnResArenaCrossBattleVideo);
    Bind<Message::ResClientActionEnd>(p, &OnResClientActionEnd);
    Bind<Message::MsgCallMonsters>(p, &OnMsgCallMonsters);
}

bool NET::GAME_RES::OnResPhoneVerify(std::uint16_t errorCode, protocol::InputStream &stream) {
    return Verified<Message::ResPhoneOneKey>(errorCode, stream, &Message::ResPhoneOneKey::Phone,
                                             &SDKUtil::OnPhoneVerifySuccess);
}

bool NET::GAME_RES::OnResUmengPhoneVerify(std::uint16_t errorCode, protocol::InputStream &stream) {
    return Verified<Message::ResUmengPhoneOneKey>(errorCode, stream, &Message::ResUmengPhoneOneKey::Phone,
                                                  &SDKUtil::OnPhoneVerifySuccess);
}

// This reply and the QuickSDK one below carry a user id instead of a phone number, and both end in
// the same SDK callback.
bool NET::GAME_RES::OnResTarselLogin(std::uint16_t errorCode, protocol::InputStream &stream) {
    return Verified<Message::ResTarselLogin>(errorCode, stream, &Message::ResTarselLogin::UserId,
                                             &SDKUtil::OnTarselTokenVerifySuccess);
}

bool NET::GAME_RES::OnResQuickSDKLogin(std::uint16_t errorCode, protocol::InputStream &stream) {
    return Verified<Message::ResQuickSdkLogin>(errorCode, stream, &Message::ResQuickSdkLogin::UserId,
                                               &SDKUtil::OnTarselTokenVerifySuccess);
}

bool NET::GAME_RES::OnResAccountLogin(std::uint16_t errorCode, protocol::InputStream &stream) {
    if (errorCode != 0) {
        // On failure the wait panel is closed and the scripts get the code; no tip is shown from
        // here. On success the panel is left open, because the login is still running until the
        // gate has answered.
        CloseWait();
        if (auto host = LuaFramework::LuaManager::Inst())
            host->Call(LuaFramework::EntryPoints::kOnResAccountLoginError, int(errorCode));
        return false;
    }
    auto reply = Message::ResAccountLogin::Parser.ParseFrom(stream);
    // The token stays out of the log.
    LogUtil::Debug("NET", "OnResAccountLogin",
                   "Account:" + reply->Account() + " UserId:" + std::to_string(reply->UserId()) +
                       " GateIp:" + reply->GateIp() + " GatePort:" + std::to_string(reply->GatePort()));
    ServerManager &servers = *ServerManager::Instance();
    // With no server selected the gate item gets server id 0; its address and port come from the
    // reply in either case.
    std::int32_t serverId = servers.curServerItem ? servers.curServerItem->serverId : 0;
    servers.curGateServerItem = std::make_shared<ServerItem>(serverId, reply->GateIp(), reply->GatePort());
    servers.SaveCurServerData();
    EventManager::Dispatch("ON_WAIT_ENTER_GAME");
    VolcengineSDKUtil::SetUserUniqueID(reply->Account());
    // The three values are copied out and captured by value, because the callback can run after
    // this handler has returned and released the reply.
    std::int64_t userId = reply->UserId();
    std::string token = reply->Token();
    bool isInQueue = reply->IsInQueue();
    if (auto protocol = NET::Protocol())
        protocol->ConnectToGate([userId, token, isInQueue] { OnGateConnected(userId, token, isInQueue); });
    return true;
}

void NET::GAME_RES::OnGateConnected(std::int64_t userId, const std::string &token, bool isInQueue) {
    // The state is written before anything is sent. If a key is needed, the login resumes in
    // OnGetBlowFishKey, which gets none of these arguments and relies on what is stored here.
    PLAYER::loginToken = token;
    PLAYER::loginUserId = userId;
    ServerManager::Instance()->isInQueue = isInQueue;
    auto protocol = NET::Protocol();
    // The key is requested only if the table turns encryption on and the connection has no cipher
    // yet. This path returns with the wait panel still open; the key reply goes on from there.
    // Otherwise the next login request follows at once.
    if (BlowFishEncrypt() && protocol && !protocol->blowFishInst) {
        NET::GAME_REQ::RequestBlowFishKey();
        return;
    }
    // On this path a queued player keeps the wait panel while the queue request is made.
    if (!isInQueue) CloseWait();
    ContinueLogin(userId);
}

bool NET::GAME_RES::OnGetBlowFishKey(std::uint16_t errorCode, protocol::InputStream &stream) {
    if (errorCode != 0) {
        CloseWait();
        GameUtil::ShowErrorCodeTips(errorCode);
        return false;
    }
    auto reply = Message::ResGetBlowFishKey::Parser.ParseFrom(stream);
    // The wrapped text is kept next to the unwrapped one: it serves to detect a failed unwrap, and
    // it is the form stored in PLAYER for a later reconnect. The reference stays valid as long as
    // the reply does, to the end of this method.
    const std::string &wrapped = reply->BlowfishKey();
    // Throws when the scripts give no key: nothing below happens then.
    std::string publicKey = NET::GetPublicKey();
    std::string keyText = CryptoUtility::RSAHelper::DecryptString(wrapped, publicKey);
    // The unwrap hands its input back when it fails; that text is no key.
    std::shared_ptr<CryptoUtility::BlowFish> cipher;
    if (keyText != wrapped) {
        // The cipher may refuse the key text by throwing. That is treated like a failed unwrap, so
        // both cases meet in the test below and leave the stored keys and the connection's cipher
        // as they were.
        try {
            cipher = std::make_shared<CryptoUtility::BlowFish>(keyText);
        } catch (const eng::Error &) {
            cipher.reset();
        }
    }
    if (!cipher) {
        LogUtil::Error("NET_GAME_RES", "OnGetBlowFishKey", "the connection key could not be unwrapped");
        return false;
    }

    // BlowFish holds the newest wrapped key and OldBlowFish the one before it, which the reconnect
    // login sends. Take the keys k1, k2, k3. After k1 both fields are k1. With k2 they are still
    // equal, so the old one stays k1 and the new one becomes k2. With k3 they differ, so the old
    // one moves to k2. If k3 arrives again, nothing moves, since otherwise the old key would be
    // overwritten with the current one.
    if (!PLAYER::OldBlowFish) {
        PLAYER::BlowFish = wrapped;
        PLAYER::OldBlowFish = wrapped;
    } else {
        if (*PLAYER::OldBlowFish != PLAYER::BlowFish && PLAYER::BlowFish != wrapped)
            PLAYER::OldBlowFish = PLAYER::BlowFish;
        PLAYER::BlowFish = wrapped;
    }
    auto protocol = NET::Protocol();
    // Installed before the next request is made below, so that the request finds the cipher in
    // place.
    if (protocol) protocol->blowFishInst = cipher;

    // A uid below 1 means no role has been picked in ReqConnectToZone, so this is still the first
    // login and goes on with the user id stored by OnGateConnected.
    if (PLAYER::uid < 1) {
        CloseWait();
        ContinueLogin(PLAYER::loginUserId);
    } else {
        // A role was chosen: this key belongs to a reconnect.
        NET::GAME_REQ::ReqReconnectLogin();
    }
    return true;
}

bool NET::GAME_RES::OnResHeartbeat(std::uint16_t errorCode, protocol::InputStream &stream) {
    // A failed heartbeat reply is ignored without a tip, and a good one is only logged; no clock
    // or connection state is changed here.
    if (errorCode != 0) return false;
    auto reply = Message::ResHeartbeat::Parser.ParseFrom(stream);
    LogUtil::Info("NET_BARRACK_RES", "OnResHeartbeat",
                  "===========HeartBeatTime: " + std::to_string(reply->Timestamp()));
    return true;
}

// The result code alone decides, so the body is not read.
bool NET::OnResReconnectLogin(std::uint16_t errorCode, protocol::InputStream &) {
    // The request is made again through the one-second timer. No attempts are counted here: the
    // cycle lasts as long as the server keeps answering with this code.
    if (errorCode == kConnectNotClosed) {
        NET::GAME_REQ::ReqReconnectLogin();
        return false;
    }
    if (errorCode != 0) {
        if (auto protocol = NET::Protocol()) protocol->TryConnectTimeOut();
        return false;
    }
    LogUtil::Info("NET_GAME_RES", "OnResReconnectLogin", "Reconnnect Success");
    // Set before the events go out, so that the next region broadcast handled sees it.
    // OnMsgRegionBroadCast then clears it and refreshes the characters once.
    if (auto registry = CharacterManager::Inst()) registry->isReconnectRefresh = true;
    EventManager::Dispatch("RECONNECT_SUCCESS");
    EventManager::Dispatch("REQ_SERVER_TIME");
    return true;
}
