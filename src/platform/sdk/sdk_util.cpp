/*
 * Turns game requests into calls of BrenicSDKUtil and SDK callbacks into state changes and game
 * events. Requests such as start-up, login and payment get their outcome later: UserExternalCall
 * reads the callback's code and runs the matching handler. The handlers update the login and age
 * fields, run the stored start-up callbacks, dispatch events or call scripts. A login token that
 * arrives before the login server is connected is held in two fields until Update sends it.
 * Player, server, net and script are reached through PlatformPorts, and the helpers cope with a
 * port that is not installed.
 */
#include "platform/sdk/sdk_util.h"

#include <fmt/format.h>

#include <cfenv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "core/text/number_text.h"
#include "core/text/utf16.h"
#include "engine/device/device.h"
#include "engine/io/preferences.h"
#include "platform/ports.h"
#include "platform/sdk/brenic_sdk_util.h"
#include "platform/share/share_util.h"

using BrenicLog::LogUtil;
using Json = nlohmann::ordered_json;

namespace {

constexpr const char *kClass = "SDKUtil";
constexpr int kSdkLoginType = 20;
constexpr int kAdultAge = 18;
constexpr const char *kQuickSdk = "quick_sdk";
/// The deployment value that holds the 4-character key of GameEventKeyForamt.
constexpr const char *kEventKeySetting = "sdk.gameEventKey";

void Dispatch(const char *event, const eng::Value &argument = eng::Value()) {
    CustomEventSystem::EventManager::Dispatch(event, argument);
}

// The replace handler writes a substitute character for invalid UTF-8, where the default handler
// would throw. Texts put in directly, such as role or event names, have not been through the
// parser's UTF-8 check.
std::string Dump(const Json &json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

/// The text form of a JSON value: a string as it is, null as absent, others as written.
std::optional<std::string> TextOf(const Json &value) {
    if (value.is_null()) return std::nullopt;
    if (value.is_string()) return value.get<std::string>();
    // A number 5 gives "5", true gives "true", and a nested object gives its compact JSON text.
    return Dump(value);
}

/// A copy whose every value is its text form, keys in the same order.
Json AsTextValues(const Json &object) {
    Json out = Json::object();
    // Null becomes an empty string here, so {"a":5,"b":null} turns into {"a":"5","b":""} and the
    // SDK receives strings throughout.
    for (auto &[key, value] : object.items()) out[key] = TextOf(value).value_or("");
    return out;
}

// Empty while no player port is installed. SetAccountName does nothing in that case, so a name set
// then does not come back from here.
std::string AccountName() {
    auto &player = PlatformPorts::Installed().player;
    return player ? player->accountName() : std::string();
}

void SetAccountName(const std::string &name) {
    if (auto &player = PlatformPorts::Installed().player) player->accountName(name);
}

void CallScript(const char *function) {
    if (auto &script = PlatformPorts::Installed().script) script->Call(function, {});
}

// A missing net port counts as not connected, which makes OnLoginSuccessToken hold its token.
bool IsConnectedToBarrack() {
    auto &net = PlatformPorts::Installed().net;
    return net && net->IsConnectedToBarrack();
}

std::shared_ptr<DataProperty::Data> ChannelRow(const std::string &name) {
    return DataProperty::DataListManager::Inst().GetData("Channel", name);
}

}  // namespace

void SDKUtil::SDKLog(const std::string &log) {
    if (sdkLogEnable) LogUtil::Info(kClass, "SDKLog", eng::Value(log));
}

// ---- Start-up ----

void SDKUtil::SDKPreInit(InitFinishCB finish) {
    // The callback is stored before the SDK is called, so it is in place whenever code 2 arrives.
    mPreInitFinishEvent = std::move(finish);
    // Pre-initialisation resets the category, so one chosen through SetSDKChannelCategory has to
    // be set after this call to last.
    CurChannelCategory = SDKChannelCategoryEnum::COMMON;
    RefreshChannelCategoryAbbr();
    // Only a stored 1 turns logging on. Without the preference it goes off here, although the
    // field starts as true.
    sdkLogEnable = eng::Preferences::Shared().GetInt("SDKLogEnable", 0) == 1;
    BrenicSDKUtil::SetLogEnable(sdkLogEnable);
    BrenicSDKUtil::SDKPreInit();
    // The argument is built even when logging is off, so this line also makes the first attempt to
    // fetch and cache the channel id.
    SDKLog("SDKPreInit ChannelID:" + CurChannelID());
}

// Both callbacks stay stored after they run: code 0 runs finish, code 1 runs failed, and a
// repeated code runs its callback again.
void SDKUtil::SDKInit(InitFinishCB finish, InitFinishCB failed) {
    mFinishEvent = std::move(finish);
    mInitFailedEvent = std::move(failed);
    BrenicSDKUtil::SDKInit();
    SDKLog("SDKInit ChannelID:" + CurChannelID());
}

void SDKUtil::SetSDKChannelCategory(SDKChannelCategoryEnum value) {
    CurChannelCategory = value;
    RefreshChannelCategoryAbbr();
}

void SDKUtil::SetSDKChannelCategory(const std::string &value) {
    auto number = CommonUtility::ReadIntText(value);
    if (value.empty() || !number) return;
    // The number is not matched against the named categories. "201" selects KELVOR and the
    // abbreviation "kelvor", while "7" is stored as it is and gets an empty abbreviation.
    SetSDKChannelCategory(SDKChannelCategoryEnum(*number));
}

// Has to run after each change of CurChannelCategory, since the abbreviation is a stored copy and
// not computed on reading.
void SDKUtil::RefreshChannelCategoryAbbr() {
    switch (CurChannelCategory) {
        case SDKChannelCategoryEnum::KR:
            CurChannelCategoryAbbr = "kr";
            break;
        case SDKChannelCategoryEnum::YH:
            CurChannelCategoryAbbr = "yh";
            break;
        case SDKChannelCategoryEnum::YYB:
            CurChannelCategoryAbbr = "yyb";
            break;
        case SDKChannelCategoryEnum::HUAWEI:
            CurChannelCategoryAbbr = "hw";
            break;
        case SDKChannelCategoryEnum::ANDROID_I:
            CurChannelCategoryAbbr = "android_i";
            break;
        case SDKChannelCategoryEnum::SINA_AD:
            CurChannelCategoryAbbr = "sina_ad";
            break;
        case SDKChannelCategoryEnum::GW:
            CurChannelCategoryAbbr = "gw";
            break;
        case SDKChannelCategoryEnum::KELVOR:
            CurChannelCategoryAbbr = "kelvor";
            break;
        case SDKChannelCategoryEnum::TL_LIVE:
            CurChannelCategoryAbbr = "tl_live";
            break;
        // COMMON lands here along with unnamed numbers; the abbreviation is then present but
        // empty, unlike its absent state before the first refresh.
        default:
            CurChannelCategoryAbbr = "";
            break;
    }
}

void SDKUtil::ShowProtocol() { BrenicSDKUtil::ShowProtocol(); }
void SDKUtil::ShowPrivacyProtocol() { BrenicSDKUtil::ShowPrivacyProtocol(); }

// ---- Identity and channel ----

void SDKUtil::ClientCountry(const std::string &country) {
    mClientCountry = country;
    auto &preferences = eng::Preferences::Shared();
    preferences.SetString("ClientCountry", country);
    preferences.Save();
}

std::string SDKUtil::CurChannelID() {
    if (mCurChannelID.empty()) {
        auto id = BrenicSDKUtil::GetChannelId();
        // Only a non-empty id is cached. Until the SDK knows one, each call asks again; after that
        // the id stays fixed for the life of the instance.
        if (id && !id->empty()) mCurChannelID = *id;
    }
    return mCurChannelID;
}

std::string SDKUtil::CurSdkUuid() {
    // Cached in the same way as the channel id. The plain accessor SdkUuid() returns the field
    // without asking, so it is empty until this method has succeeded.
    if (mSdkUuid.empty()) mSdkUuid = BrenicSDKUtil::GetSdkUuid().value_or("");
    return mSdkUuid;
}

std::string SDKUtil::GetSubChannelId() { return BrenicSDKUtil::GetSubChannelId().value_or(""); }

std::shared_ptr<DataProperty::Data> SDKUtil::GetCurChannelData() {
    std::string id = CurChannelID();
    if (id.empty()) return nullptr;
    std::string sub = GetSubChannelId();
    // The more specific row wins: id 12 with sub-channel 3 looks up "12_3" first, then "12". The
    // sub-channel is asked from the SDK on each lookup, as it is not cached.
    if (auto row = ChannelRow(id + "_" + sub)) return row;
    return ChannelRow(id);
}

std::string SDKUtil::CurChannelName() {
    // The name is looked up once and then kept, so a later change of the table row does not show
    // here. A failed lookup is not cached and logs an error on each call.
    if (!mCurChannleName.empty()) return mCurChannleName;
    auto row = GetCurChannelData();
    if (!row) {
        LogUtil::Error(kClass, "CurChannelName", eng::Value("找不到渠道配置 channel:" + CurChannelID()));
        return "";
    }
    mCurChannleName = row->GetString("channel");
    return mCurChannleName;
}

bool SDKUtil::CheckIsHideOtherChannelRes() {
    auto row = GetCurChannelData();
    if (!row) {
        LogUtil::Error(kClass, "CheckIsHideOtherChannelRes",
                       eng::Value("找不到渠道配置 channel:" + CurChannelID()));
        return false;
    }
    return row->GetBoolean("isHideOtherChannelRes");
}

bool SDKUtil::IsChannelWithTable() { return GetCurChannelData() != nullptr; }

bool SDKUtil::IsCanLogin() {
    auto row = GetCurChannelData();
    // A channel without a table row counts as not allowed; IsCanRecharge follows the same rule.
    return row && row->GetBoolean("isCanLogin");
}

bool SDKUtil::IsCanRecharge() {
    auto row = GetCurChannelData();
    return row && row->GetBoolean("isCanRecharge");
}

bool SDKUtil::IsShowAccountCenter() {
    // The SDK's yes is enough by itself; the table row is consulted only after a no, and without a
    // row the answer stays no.
    if (BrenicSDKUtil::IsShowAccountCenter()) return true;
    auto row = GetCurChannelData();
    return row && row->GetBoolean("isShowAccountCenter");
}

// Compares decimal texts, not numbers: 12 matches the id "12" but not "012", and an id not yet
// known matches nothing.
bool SDKUtil::IsChannel(int channelId) { return std::to_string(channelId) == CurChannelID(); }

std::string SDKUtil::GetDebugChannelId() {
    auto row = DataProperty::DataListManager::Inst().GetData("GameClientConfig", "Channel_Debug");
    std::string id = row ? row->GetString("default") : "";
    // A missing row and an empty "default" column both fall back to channel "1", whereas
    // GetDebugChannelName falls back to the name "default".
    return id.empty() ? "1" : id;
}

std::string SDKUtil::GetDebugChannelName() {
    auto row = DataProperty::DataListManager::Inst().GetData("GameClientConfig", "Channel_Debug");
    std::string id = row ? row->GetString("default") : "";
    if (id.empty()) return "default";
    auto channel = ChannelRow(id);
    return channel ? channel->GetString("channel") : "default";
}

std::string SDKUtil::GetAndroidOAID() { return BrenicSDKUtil::GetOAID().value_or(""); }
std::string SDKUtil::GetSDKAdId() { return BrenicSDKUtil::GetSdkAdId().value_or(""); }

// ---- Login and account ----

void SDKUtil::SdkLogin(bool isAutoLogin) {
    // The answer comes as a callback: code 10 with full login data, code 12 with a token still to
    // be verified, or code 11 on failure.
    BrenicSDKUtil::SdkLogin(isAutoLogin);
    SDKLog("SdkLogin");
}

// Only asks the SDK. isLogin stays as it is until callback code 30 reaches OnLogoutSuccess.
void SDKUtil::Logout() {
    SDKLog("Logout");
    BrenicSDKUtil::Logout();
}

void SDKUtil::SetUnderAge(int age) {
    playerAge = age;
    // The limit itself is adult: 17 sets the flag, 18 clears it.
    isUnderAge = age < kAdultAge;
}

// Finishes the login that OnLoginSuccessToken began, once the token has been verified. The token
// is cleared, so from here on the identity is userId alone.
void SDKUtil::OnTarselTokenVerifySuccess(const std::string &userId) {
    SDKLog("OnTarselTokenVerifySuccess " + userId);
    isLogin = true;
    mUserId = userId;
    mToken = "";
    SetAccountName(userId);
    BrenicSDKUtil::SdkRealName();
    // The name is read back from the player port, so SetAccountName has to come first for the
    // event to carry the new user.
    Dispatch("ON_SDK_LOGIN_SUCCESS", eng::Value(AccountName()));
}

void SDKUtil::OnPhoneVerifySuccess(const std::string &userId) {
    SDKLog("OnPhoneVerifySuccess " + userId);
    mUserId = userId;
    mToken = "";
    SetAccountName(userId);
    BrenicSDKUtil::SdkRealName();
    Dispatch("ON_SDK_LOGIN_SUCCESS", eng::Value(AccountName()));
}

void SDKUtil::SdkShowAccountCenter() { BrenicSDKUtil::ShowAccountCenter(); }
void SDKUtil::SdkShowKF(const std::string &json) { BrenicSDKUtil::ShowKF(json); }
bool SDKUtil::IsCanShowServicer() { return BrenicSDKUtil::IsCanShowServicer(); }
bool SDKUtil::GetSDKExit() { return BrenicSDKUtil::GetSDKExit(); }
bool SDKUtil::IsSupportCloseAccount() { return BrenicSDKUtil::IsSupportCloseAccount(); }
void SDKUtil::JumpToVivoGameCenter(const std::string &link1, const std::string &link2) {
    BrenicSDKUtil::JumpToVivoGameCenter(link1, link2);
}
void SDKUtil::GameQuit() { BrenicSDKUtil::GameQuit(); }

// ---- Payment and reports ----

namespace {

/// The role and server members of the pay JSON; false (with an error line) while no role
/// is in the world or no server is chosen.
bool FillRoleMembers(Json &json, SDKUtil &sdk, const char *method) {
    auto &ports = PlatformPorts::Installed();
    auto actor = ports.player ? ports.player->CurrentActor() : std::nullopt;
    auto server = ports.server ? ports.server->curServerItem() : std::nullopt;
    // Both are checked before anything is written, so on false the caller's JSON is unchanged and
    // no payment is sent.
    if (!actor || !server) {
        LogUtil::Error(kClass, method,
                       eng::Value("no role in the world or no server chosen; nothing is paid"));
        return false;
    }
    json["payNotifyUrl"] = server->payNotifyUrl;
    json["roleId"] = std::to_string(actor->uid);
    json["roleName"] = actor->name.value_or("");
    json["level"] = std::to_string(actor->level);
    json["serverId"] = std::to_string(server->serverId);
    json["serverName"] = server->name.value_or("");
    (void)sdk;
    return true;
}

void SendPay(SDKUtil &sdk, const Json &json) {
    // The pay text holds string values only; a price given as the number 6 in the caller's JSON is
    // sent as "6".
    std::string text = Dump(AsTextValues(json));
    sdk.SDKLog("PayJson:" + text);
    BrenicSDKUtil::Pay(text);
}

}  // namespace

void SDKUtil::PayForProduct(const std::string &productName, const std::string &productDes,
                            const std::string &rechargeId, const std::string &price,
                            const std::string &iosProductId, const std::string &androidProductId,
                            const std::string &diamond, int order) {
    // The role members are gathered in a separate object because ordered_json keeps insertion
    // order: this lets payNotifyUrl stand before productDesc and the role keys after the product
    // ids.
    Json roles = Json::object();
    if (!FillRoleMembers(roles, *this, "PayForProduct")) return;
    Json json = Json::object();
    json["productName"] = productName;
    json["rechargeId"] = rechargeId;
    json["price"] = price;
    json["iosProductId"] = iosProductId;
    json["diamond"] = diamond;
    json["vip"] = "";
    json["payNotifyUrl"] = roles["payNotifyUrl"];
    json["productDesc"] = productDes;
    json["chanelProductIdAndroid"] = androidProductId;
    for (const char *key : {"roleId", "roleName", "level", "serverId", "serverName"}) json[key] = roles[key];
    // The order number travels in "extension" as decimal text, so order 42 is sent as "42".
    json["extension"] = std::to_string(order);
    json["channelId"] = CurChannelID();
    SendPay(*this, json);
}

void SDKUtil::PayForProduct(const std::string &payInfo) {
    Json json = Json::parse(payInfo, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        LogUtil::Error(kClass, "PayForProduct",
                       eng::Value("the pay info is not a JSON object; nothing is paid"));
        return;
    }
    // Members of the same name in the caller's JSON are overwritten in place, and new ones are
    // added at the end. The role, server and channel values therefore come from the game's own
    // state.
    if (!FillRoleMembers(json, *this, "PayForProduct")) return;
    json["channelId"] = CurChannelID();
    SendPay(*this, json);
}

// Checks the caller's JSON, adds the current role and server, and writes the text to out. On
// false, out is untouched and nothing may be sent; method only names the caller in error lines.
// Empty info and a missing role return false without an error line, the other failures log one.
bool SDKUtil::ReportRole(const std::string &info, const char *method, std::string &out) {
    if (info.empty()) return false;
    Json json = Json::parse(info, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        LogUtil::Error(kClass, method, eng::Value("the role info is not a JSON object"));
        return false;
    }
    auto &ports = PlatformPorts::Installed();
    auto actor = ports.player ? ports.player->CurrentActor() : std::nullopt;
    if (!actor) return false;
    auto server = ports.server ? ports.server->curServerItem() : std::nullopt;
    const char *failure = nullptr;
    // The first missing item decides the message, so one error line may stand for several gaps. A
    // present diamond or battlePower passes whatever its value, null included.
    if (!actor->name)
        failure = "PLAYER.CurrentActor.Info.name == null";
    else if (!server || !server->name)
        failure = "ServerManager.Instance.curServerItem.name == null";
    else if (!json.contains("diamond"))
        failure = " diamond == null";
    else if (!json.contains("battlePower"))
        failure = "battlePower == null";
    if (failure) {
        LogUtil::Error(kClass, method, eng::Value(failure));
        return false;
    }
    // Half-way seconds go to the even neighbour.
    std::fesetround(FE_TONEAREST);
    // ports.server is not null here: without that port, server would be absent and the failure
    // branch above would have returned. 1000.5 rounds to 1000 and 1001.5 to 1002.
    double seconds = std::nearbyint(ports.server->GetServerTime());
    // Fixed notation with no decimals keeps a large time in plain digits, with no exponent and no
    // fraction.
    json["time"] = fmt::format("{:.0f}", seconds);
    json["roleId"] = std::to_string(actor->uid);
    json["roleName"] = *actor->name;
    json["level"] = std::to_string(actor->level);
    json["serverId"] = std::to_string(server->serverId);
    json["serverName"] = *server->name;
    json["militaryRank"] = actor->militaryRank;
    json["sex"] = actor->sex;
    out = Dump(AsTextValues(json));
    return true;
}

void SDKUtil::SdkRecordUserRoleByJsonInfo(const std::string &info) {
    std::string text;
    // The text is sent only after ReportRole succeeds; CloseAccount relies on the same check and
    // sends the same set of role members.
    if (ReportRole(info, "SdkRecordUserRole", text)) BrenicSDKUtil::RecordUserRole(text);
}

void SDKUtil::CloseAccount(const std::string &info) {
    std::string text;
    if (ReportRole(info, "CloseAccount", text)) BrenicSDKUtil::CloseAccount(text);
}

void SDKUtil::SdkRecordGameEvent(const std::string &eventName, const std::string &step,
                                 const std::string &msg) {
    Json json = Json::object();
    json["eventName"] = eventName;
    json["step"] = step;
    json["msg"] = msg;
    BrenicSDKUtil::RecordGameEvent(Dump(json));
}

std::string SDKUtil::GameEventKeyForamt(const std::string &input) {
    auto key = eng::GetDevice().Setting(kEventKeySetting);
    // An empty key has to be turned away before the loop, which takes the index modulo the key's
    // length.
    if (!key || key->empty()) {
        LogUtil::Error(kClass, "GameEventKeyForamt", eng::Value("no key is set; the text is left as it is"));
        return input;
    }
    std::u16string text = CommonUtility::ToUtf16(input);
    std::u16string units = CommonUtility::ToUtf16(*key);
    // The key repeats over the text by UTF-16 unit: with 4 key units, text unit 5 is combined with
    // key unit 1. The length in units stays the same, and a second pass with the same key restores
    // each unit.
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = char16_t(text[i] ^ units[i % units.size()]);
    return CommonUtility::FromUtf16(text);
}

// ---- Callbacks ----

void SDKUtil::UserExternalCall(const std::string &msg) {
    Json json = Json::parse(msg, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        LogUtil::Error(
            kClass, "UserExternalCall",
            eng::Value(fmt::format("the callback is not a JSON object ({} bytes); ignored", msg.size())));
        return;
    }
    // find is used because json["code"] would insert a null member when the key is missing; a
    // missing and a null code both end as "no code" below.
    auto codeValue = json.find("code");
    // Going through TextOf accepts the code as a number or as text, so 10 and "10" both select the
    // login handler.
    std::optional<std::string> codeText = codeValue == json.end() ? std::nullopt : TextOf(*codeValue);
    SDKLog("UserExternalCall:" + codeText.value_or(""));
    auto code = codeText ? CommonUtility::ReadIntText(*codeText) : std::nullopt;
    if (!code) {
        LogUtil::Error(kClass, "UserExternalCall",
                       eng::Value("the callback has no integer \"code\"; ignored"));
        return;
    }
    // The payload keys a handler reads; a callback that lacks one changes nothing.
    auto require = [&](std::initializer_list<const char *> keys, const char *handler) {
        // Tests presence, not value: a key holding null passes, and the handler receives it as
        // absent. The first missing key is logged and stops the callback.
        for (const char *key : keys) {
            if (!json.contains(key)) {
                LogUtil::Error(kClass, handler,
                               eng::Value(fmt::format("callback code {} lacks \"{}\"; ignored", *code, key)));
                return false;
            }
        }
        return true;
    };
    auto text = [&](const char *key) { return TextOf(json[key]); };

    switch (*code) {
        case 0:
            OnInitSuccess();
            break;
        case 1:
            OnInitFailed();
            break;
        case 2:
            OnPreInitSuccess();
            break;
        case 3:
            OnPreInitFailed();
            break;
        case 10:
            if (require({"token", "uid", "sign", "age"}, "OnLoginSuccess"))
                OnLoginSuccess(text("token"), text("uid"), text("sign"), text("age"));
            break;
        case 11:
            OnLoginFailed();
            break;
        case 12: {
            if (!require({"token"}, "OnLoginSuccessToken")) return;
            // "sdk_type" is optional; without it, or with another value, the token takes the
            // ordinary verification path.
            bool quick = json.contains("sdk_type") && text("sdk_type") == kQuickSdk;
            if (quick && !require({"uid"}, "OnLoginSuccessToken")) return;
            // For a token of the other kind "uid" may be missing. text then inserts a null into
            // this local JSON and returns absent, which becomes an empty string.
            OnLoginSuccessToken(text("token").value_or(""), quick, text("uid").value_or(""));
            break;
        }
        case 30:
            OnLogoutSuccess();
            break;
        case 31:
            OnLogoutFailed();
            break;
        case 32:
            OnRequestLogout();
            break;
        case 50:
            if (require({"Age"}, "OnRealNameSuccess")) OnRealNameSuccess(text("Age"));
            break;
        case 60:
            // The share handlers get the whole callback text and not single values, so they do
            // their own parsing of whatever they need.
            ShareUtil::OnShareSuccess(msg);
            break;
        case 61:
            ShareUtil::OnShareFailed(msg);
            break;
        case 100:
            OnPaySuccess(msg);
            break;
        case 101:
            OnPayFailed();
            break;
        case 102:
            OnPayCancle();
            break;
        case 999:
            if (require({"idfa"}, "OnIDFAReturn")) OnIDFAReturn(text("idfa"));
            break;
        // An unknown code changes nothing; its only trace is the SDKLog line above, when logging
        // is on.
        default:
            break;
    }
}

void SDKUtil::OnInitSuccess() {
    // Set before the callback runs, so code started from it already sees the SDK as initialised.
    isInitSDK = true;
    LogUtil::Info(kClass, "OnInitSuccess", eng::Value("INIT SDK SUCCESS"));
    if (mFinishEvent) mFinishEvent();
}

void SDKUtil::OnInitFailed() {
    isInitSDK = false;
    LogUtil::Info(kClass, "OnInitFailed", eng::Value("INIT SDK FAILED"));
    if (mInitFailedEvent) mInitFailedEvent();
}

void SDKUtil::OnPreInitSuccess() {
    LogUtil::Info(kClass, "OnPreInitSuccess", eng::Value("PRE INIT SDK SUCCESS"));
    if (mPreInitFinishEvent) mPreInitFinishEvent();
}

// Only logs: the callback given to SDKPreInit runs on code 2 alone, so a caller waiting for it
// goes no further after this code.
void SDKUtil::OnPreInitFailed() {
    LogUtil::Info(kClass, "OnPreInitFailed", eng::Value("PRE INIT SDK FAILED"));
}

void SDKUtil::OnLoginSuccess(const std::optional<std::string> &token, const std::optional<std::string> &uid,
                             const std::optional<std::string> &sign, const std::optional<std::string> &age) {
    SDKLog("LOGIN SUCCESS");
    isLogin = true;
    // The callback carries no timestamp, so one left from an earlier login is cleared to keep it
    // from being paired with the new token.
    mTimestamp = "";
    mSign = "";
    mToken = token.value_or("");
    mUserId = uid.value_or("");
    mSign = sign.value_or("");
    mLoginType = kSdkLoginType;
    // An absent or unreadable age counts as 0 and so marks the player as under age, until code 50
    // or a later login brings another age.
    SetUnderAge(CommonUtility::ReadIntText(age.value_or("")).value_or(0));
    // An empty uid leaves the account name as it was, and the event below then carries that
    // earlier name.
    if (!mUserId.empty()) SetAccountName(mUserId);
    BrenicSDKUtil::SdkRealName();
    Dispatch("ON_SDK_LOGIN_SUCCESS", eng::Value(AccountName()));
}

void SDKUtil::OnLoginFailed() {
    isLogin = false;
    Dispatch("FLOATING_TIPS", eng::Value("sdk_login_failed"));
    SDKLog("LOGIN FAILED");
}

// Does not log the player in: the token first has to be verified, and isLogin is set later in
// OnTarselTokenVerifySuccess.
void SDKUtil::OnLoginSuccessToken(const std::string &token, bool quickSdk, const std::string &uid) {
    SDKLog("LOGIN SUCCESS TOKEN");
    // The quick kind needs the user id as well, so token "T" with uid "7" is sent as "T|7"; the
    // other kind sends "T" alone.
    std::string param = quickSdk ? token + "|" + uid : token;
    if (IsConnectedToBarrack()) {
        Dispatch(quickSdk ? "REQ_QUICKSDK_VERIFY" : "REQ_TARSEL_VERIFY", eng::Value(param));
        return;
    }
    // Held until the login server is connected; a newer token replaces it.
    loginTokenSDKType = quickSdk ? std::optional<std::string>(kQuickSdk) : std::nullopt;
    // The type and the parameter belong together: Update picks the event from the first and sends
    // the second, so both are replaced at once.
    loginTokenParam = param;
}

void SDKUtil::OnLogoutSuccess() {
    SDKLog("LOGOUT SUCCESS");
    isLogin = false;
}

void SDKUtil::OnLogoutFailed() { SDKLog("LOGOUT FAILED"); }
void SDKUtil::OnRequestLogout() { CallScript("CShapeInterface.ReqLogout"); }

void SDKUtil::OnRealNameSuccess(const std::optional<std::string> &age) {
    // Follows the rule of OnLoginSuccess: an age that cannot be read becomes 0, hence under age.
    SetUnderAge(CommonUtility::ReadIntText(age.value_or("")).value_or(0));
}

void SDKUtil::OnPaySuccess(const std::string &) {
    // Success, failure and cancel all close the wait panel, so it does not stay open after any of
    // the three answers; only success also calls the script.
    Dispatch("CLOSE_UI", eng::Value("Panel_Wait"));
    CallScript("CShapeInterface.RecordSDKPaySuccess");
}

void SDKUtil::OnPayFailed() { Dispatch("CLOSE_UI", eng::Value("Panel_Wait")); }
void SDKUtil::OnPayCancle() { Dispatch("CLOSE_UI", eng::Value("Panel_Wait")); }
void SDKUtil::OnIDFAReturn(const std::optional<std::string> &value) { idfa = value.value_or(""); }

void SDKUtil::Update() {
    // The connection is asked about only while a non-empty token is held, so a frame without one
    // costs just the first two tests.
    if (!loginTokenParam || loginTokenParam->empty() || !IsConnectedToBarrack()) return;
    std::string param = *loginTokenParam;
    // An absent type compares unequal to the quick name and so selects REQ_TARSEL_VERIFY, matching
    // how OnLoginSuccessToken stores it.
    const char *event = loginTokenSDKType == kQuickSdk ? "REQ_QUICKSDK_VERIFY" : "REQ_TARSEL_VERIFY";
    // The event and the parameter are copied out and the fields cleared before dispatching. The
    // token is thus sent once, and a new one stored by an event handler is not wiped afterwards.
    loginTokenSDKType.reset();
    loginTokenParam.reset();
    Dispatch(event, eng::Value(param));
}
