// The native requests of the login chain, the key, the clock and the local player's scene
// requests. The movement reports are in net_game_req_move.cpp.

#include <cmath>
#include <nlohmann/json.hpp>

#include "actors/player.h"
#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "core/settings/cfg.h"
#include "core/text/number_text.h"
#include "net/connection/net_protocol.h"
#include "online/net_game_req.h"
#include "online/net_request_timer.h"
#include "online/server_manager.h"
#include "platform/analytics/analytics_manager.h"
#include "platform/device/phone_native_util.h"
#include "platform/push/push_manager.h"
#include "platform/sdk/sdk_util.h"
#include "protocol/login_request.h"
#include "protocol/login_response.h"
#include "protocol/scene_request.h"
#include "protocol/system_msg.h"

using BrenicLog::LogUtil;

namespace {

constexpr const char *kClass = "NET_GAME_REQ";
// This is also the pace of retries. OnResReconnectLogin calls ReqReconnectLogin again on the code
// kConnectNotClosed, so such an answer is followed by the next attempt one second later.
constexpr float kReconnectDelaySeconds = 1;
/// The tip's text key when the account login finds no login server to talk to.
constexpr const char *kLoginServerUnreachable = "login_server_unreachable";

// Without a connection object the message is dropped and the caller is not told. The link state is
// not looked at here, unlike in ReqAccountLogin, which tests IsConnected itself because the player
// is waiting for the outcome.
template <class T>
void Send(const T &message) {
    if (auto protocol = NET::Protocol()) protocol->Send(message);
}

}  // namespace

void NET::GAME_REQ::ReqAccountLogin(const eng::Value &) {
    // The name has to be in PLAYER before the "REQ_LOGIN" event is raised. Without one, only the
    // log tells why nothing was sent; the tip below is kept for the missing link.
    if (PLAYER::accountName.empty()) {
        LogUtil::Info(kClass, "ReqAccountLogin", "account name is nil");
        return;
    }
    // A request made without a link is lost: the player hears why nothing follows.
    auto protocol = NET::Protocol();
    if (!protocol || !protocol->IsConnected()) {
        LogUtil::Info(kClass, "ReqAccountLogin", "the login server is not connected");
        CustomEventSystem::EventManager::Dispatch("FLOATING_TIPS",
                                                  eng::Value(std::string(kLoginServerUnreachable)));
        return;
    }
    SDKUtil &sdk = SDKUtil::Inst();
    Message::ReqAccountLogin request;
    request.Account(PLAYER::accountName);
    request.RetailID(sdk.GetChannelName());
    request.DeviceID(PhoneNativeUtil::GetDeviceId());
    request.ClientVersion(CFG::version);
    request.MobileType("android");
    // A missing token does not stop the login. The field is left unset and the request still goes
    // out, so the server decides about it.
    if (sdk.Token().empty()) {
        LogUtil::Info(kClass, "ReqAccountLogin", "Token 为空");
    } else {
        request.RetailToken(sdk.Token());
    }
    request.ZoneId(ServerManager::Instance()->GetCurServerId());
    request.LoginType(sdk.LoginType());
    request.Age(sdk.playerAge);
    request.ChannelId(sdk.CurChannelID());
    request.VisitorlId(AnalyticsManager::GetDistinctId());
    request.Suid(sdk.UserId());
    request.Country(sdk.ClientCountry());
    // The values are read back from the filled request, so the log shows what is really sent. The
    // token is left out of the line on purpose; keep it so when adding fields.
    if (sdk.SdkLogEnable()) {
        LogUtil::Info(kClass, "ReqAccountLogin",
                      "ServerId:" + std::to_string(request.ZoneId()) + " AccountId:" + request.Account() +
                          " ChannelName:" + request.RetailID() + " LoginType:" +
                          std::to_string(request.LoginType()) + " VisitorlId:" + request.VisitorlId());
    }
    // The connection notes that the reply is awaited, as for every login request.
    protocol->Send(request);
}

void NET::GAME_REQ::ReqPhoneVerify(const eng::Value &param) {
    Message::ReqPhoneOneKey request;
    request.RetailToken(CommonUtility::ValueText(param));
    Send(request);
}

void NET::GAME_REQ::ReqUmengPhoneVerify(const eng::Value &param) {
    // The SDK's text is outside input: anything but an object with the three members sends nothing.
    auto json = nlohmann::json::parse(CommonUtility::ValueText(param), nullptr, false);
    // Strings come back without their quotes, while a number or boolean is turned into its JSON
    // text, so 12 becomes "12". A missing member, null, an array or an object gives no value.
    // Malformed input ends here too: the parse above is told not to throw and yields a discarded
    // value, for which is_object() is false.
    auto text = [&json](const char *key) -> std::optional<std::string> {
        if (!json.is_object()) return std::nullopt;
        auto found = json.find(key);
        if (found == json.end() || found->is_null() || found->is_structured()) return std::nullopt;
        return found->is_string() ? found->get<std::string>() : found->dump();
    };
    auto appKey = text("app_key"), verifyId = text("verify_id"), token = text("token");
    // Only presence is tested: a member holding an empty string counts as given and is sent as it
    // is.
    if (!appKey || !verifyId || !token) {
        LogUtil::Error(kClass, "ReqUmengPhoneVerify",
                       "not a verify text: app_key, verify_id and token wanted");
        return;
    }
    Message::ReqUmengPhoneOneKey request;
    request.Appkey(*appKey);
    request.VerifyId(*verifyId);
    request.RetailToken(*token);
    Send(request);
}

void NET::GAME_REQ::ReqTarselLogin(const eng::Value &param) {
    Message::ReqTarselLogin request;
    request.RetailToken(CommonUtility::ValueText(param));
    Send(request);
}

void NET::GAME_REQ::ReqQuickSDKLogin(const eng::Value &param) {
    std::string text = CommonUtility::ValueText(param);
    // The first bar ends the token, so a token cannot contain one. For "abc|42|x" the bar is at 3,
    // the token is "abc", the rest "42|x" is cut at its own bar and the user id is "42". Either
    // side may be empty; only a text without a bar is refused.
    auto bar = text.find('|');
    if (bar == std::string::npos) {
        LogUtil::Error(kClass, "ReqQuickSDKLogin", "not a verify text: token|uid wanted");
        return;
    }
    std::string uid = text.substr(bar + 1);
    // A second "|" ends the user id, as a split would.
    if (auto next = uid.find('|'); next != std::string::npos) uid.resize(next);
    Message::ReqQuickSdkLogin request;
    request.RetailToken(text.substr(0, bar));
    request.Uid(uid);
    Send(request);
}

void NET::GAME_REQ::ReqClientQueueInfo(const eng::Value &param) {
    Message::ReqClientQueueInfo request;
    request.UserId(param.AsInt());
    Send(request);
}

void NET::GAME_REQ::ReqConnectToZone(const eng::Value &param) {
    std::string text = CommonUtility::ValueText(param);
    // The guid is read as a whole 64-bit number and a text that does not parse sends nothing, so
    // PLAYER::uid keeps its earlier value.
    auto guid = CommonUtility::ReadInt64Text(text);
    if (!guid) {
        LogUtil::Error(kClass, "ReqConnectToZone", "role guid is not a 64-bit number: " + text);
        return;
    }
    // Zero stands for no role. It is dropped before PLAYER::uid is written, which matters because
    // OnGetBlowFishKey reads that field to tell a new login from a reconnect.
    if (*guid == 0) return;
    // Stored when the request is made, not when the reply arrives. From here on a key reply is
    // answered with the reconnect login, which sends this uid.
    PLAYER::uid = *guid;
    Message::ReqRoleEnterWorld request;
    request.RoleGuid(*guid);
    Send(request);
}

void NET::GAME_REQ::ReqHeartbeat(const eng::Value &) { Send(Message::ReqHeartbeat()); }

void NET::GAME_REQ::ReqServerTime(const eng::Value &) { Send(Message::ReqServerTime()); }

// Sent by OnGateConnected when encryption is on and the connection has no cipher yet. The login
// then pauses until OnGetBlowFishKey has installed the cipher and picks the next request.
void NET::GAME_REQ::RequestBlowFishKey() { Send(Message::ReqGetBlowFishKey()); }

// The last step of a new login that is not queued; ContinueLogin calls it with the token and user
// id stored when the gate was connected. Only the user id may appear in the log, never the token.
void NET::GAME_REQ::ReqUserLogin(const std::string &token, std::int64_t userId) {
    Message::ReqUserLogin request;
    request.UserId(userId);
    request.Token(token);
    if (SDKUtil::Inst().SdkLogEnable())
        LogUtil::Info(kClass, "ReqUserLogin", "UserId=" + std::to_string(userId));
    Send(request);
}

void NET::GAME_REQ::ReqReconnectLogin() {
    // Without a timer no reconnect login is scheduled, and the caller gets no sign of it.
    auto timer = NetRequestTimer::Inst();
    if (!timer) return;
    timer->Invoke("ReqReconnectLogin", kReconnectDelaySeconds, &NET::GAME_REQ::SendReconnectLogin);
}

// Runs when the timer fires, so it sends what PLAYER holds at that moment and not what it held
// when the delay began.
void NET::GAME_REQ::SendReconnectLogin() {
    Message::ReqReconnectLogin request;
    request.Uid(PLAYER::uid);
    // This token comes from the enter-world reply. It is not PLAYER::loginToken, which belongs to
    // the account login and is used by ReqUserLogin.
    request.Token(PLAYER::offlineToken);
    request.AccountName(PLAYER::accountName);
    // The key travels in the wrapped form in which the server sent it, not as the unwrapped text.
    // If no key has been stored, an empty text is sent.
    request.OldBlowFish(PLAYER::OldBlowFish.value_or(""));
    Send(request);
}

void NET::GAME_REQ::ReqEnterPortalScene(std::int32_t npcId) {
    Message::ReqEnterPortalScene request;
    request.NpcId(npcId);
    Send(request);
}

void NET::GAME_REQ::ReqEnterCollectScene(std::int32_t collectId) {
    Message::ReqEnterCollectScene request;
    request.CollectId(collectId);
    Send(request);
}

void NET::GAME_REQ::ReqRoleTransferPos(float x, float y) {
    Message::ReqRoleTransferPos request;
    request.X(x);
    request.Y(y);
    Send(request);
}

void NET::GAME_REQ::SendPushRegister() {
    Message::ReqSetJPushRegistId request;
    request.RegistId(PushManager::Inst().GetRegisterID());
    Send(request);
}
