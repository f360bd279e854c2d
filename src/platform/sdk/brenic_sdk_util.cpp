/*
 * Forwards operations to static methods of the phone-side SDK class through Call, and turns the
 * answers into C++ values: flags with AsBool, texts with Text. Results that come later, such as
 * those of start-up and login, arrive as JSON text in HandleResult, which passes them to
 * SDKUtil::UserExternalCall. The one piece of state used here is logEnable, which decides whether
 * that text is logged first.
 */
#include "platform/sdk/brenic_sdk_util.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "core/log/log_util.h"
#include "engine/device/device.h"
#include "platform/sdk/sdk_util.h"

namespace {

// An answer of a kind other than Text becomes absent instead of being converted, so callers have a
// single missing case to handle; SDKUtil does so with value_or("").
std::optional<std::string> Text(const eng::Value &value) {
    if (value.kind() != eng::Value::Kind::Text) return std::nullopt;
    return value.AsText();
}

}  // namespace

eng::Value BrenicSDKUtil::Call(const char *method, const eng::Value::List &args) {
    return eng::GetDevice().CallStatic(jc, method, args);
}

void BrenicSDKUtil::SetLogEnable(bool enable) {
    logEnable = enable;
    Call("setLogEnable", {eng::Value(enable)});
}

// True says only that the call was made. The outcome arrives later as callback code 2 or 3; for
// SDKInit below it is code 0 or 1.
bool BrenicSDKUtil::SDKPreInit() {
    Call("sdkPreInit");
    return true;
}

bool BrenicSDKUtil::SDKInit() {
    Call("sdkInit");
    return true;
}

void BrenicSDKUtil::InitLoginAuth() { Call("initAuthLogin"); }
void BrenicSDKUtil::ShowProtocol() { Call("showProtocol"); }
void BrenicSDKUtil::ShowPrivacyProtocol() { Call("showPrivacyProtocol"); }
void BrenicSDKUtil::SdkLogin(bool isAutoLogin) { Call("sdkLogin", {eng::Value(isAutoLogin)}); }
void BrenicSDKUtil::SdkRealName() { Call("sdkRealName"); }
void BrenicSDKUtil::SaveCurLoginAccount(const std::string &accountName) {
    Call("saveCurLoginAccount", {eng::Value(accountName)});
}
void BrenicSDKUtil::ShowAccountCenter() { Call("showAccountCenter"); }
bool BrenicSDKUtil::IsShowAccountCenter() { return Call("isShowAccountCenter").AsBool(); }
void BrenicSDKUtil::Logout() { Call("sdkLogout"); }
void BrenicSDKUtil::ShowKF(const std::string &json) { Call("sdkShowKF", {eng::Value(json)}); }
void BrenicSDKUtil::GameQuit() { Call("onGameQuit"); }
void BrenicSDKUtil::RecordUserRole(const std::string &json) { Call("recordUserRole", {eng::Value(json)}); }
void BrenicSDKUtil::RecordGameEvent(const std::string &json) { Call("recordGameEvent", {eng::Value(json)}); }
std::optional<std::string> BrenicSDKUtil::GetChannelId() { return Text(Call("getChannelId")); }
std::optional<std::string> BrenicSDKUtil::GetSubChannelId() { return Text(Call("getSubChannelId")); }
bool BrenicSDKUtil::IsCanShowServicer() { return Call("isCanShowServicer").AsBool(); }
std::optional<std::string> BrenicSDKUtil::GetSdkUuid() { return Text(Call("getUuid")); }
std::optional<std::string> BrenicSDKUtil::GetSdkAdId() { return Text(Call("getAdId")); }
std::optional<std::string> BrenicSDKUtil::GetOAID() { return Text(Call("getOAID")); }
bool BrenicSDKUtil::GetSDKExit() { return Call("getSDKExit").AsBool(); }
void BrenicSDKUtil::Pay(const std::string &json) { Call("pay", {eng::Value(json)}); }
std::optional<std::string> BrenicSDKUtil::GetDistinctId() { return Text(Call("getDistinctId")); }
void BrenicSDKUtil::JumpToVivoGameCenter(const std::string &link1, const std::string &link2) {
    Call("jumpToVivoGameCenter", {eng::Value(link1), eng::Value(link2)});
}
bool BrenicSDKUtil::IsSupportCloseAccount() { return Call("isSupportCloseAccount").AsBool(); }
void BrenicSDKUtil::CloseAccount(const std::string &str) { Call("closeAccount", {eng::Value(str)}); }
void BrenicSDKUtil::SetActivityAliasConfig(const std::string &str) {
    Call("setActivityAliasConfig", {eng::Value(str)});
}
bool BrenicSDKUtil::IsChangeAndroidAlias() { return Call("isChangeAndroidAlias").AsBool(); }
void BrenicSDKUtil::ChangeActivityAlias() { Call("changeActivityAlias"); }

std::string BrenicSDKUtil::MaskSecrets(std::string_view text) {
    using Json = nlohmann::ordered_json;
    // The final false turns parse exceptions off: malformed text yields a discarded value, and the
    // log line then gives only its size.
    Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return fmt::format("<not a JSON object, {} bytes>", text.size());
    // The contains check matters because json[key] would add a missing key. So
    // {"code":10,"token":"abc"} becomes {"code":10,"token":"***"} and gains no "sign".
    for (const char *key : {"token", "sign"})
        if (json.contains(key)) json[key] = "***";
    return json.dump();
}

void BrenicSDKUtil::HandleResult(const std::string &result) {
    if (logEnable)
        BrenicLog::LogUtil::Info("BrenicSDKUtil", "OnSDKActionResult", eng::Value(MaskSecrets(result)));
    // The text goes on unmasked, because SDKUtil::OnLoginSuccess stores the real token and
    // signature; masking worked on a parsed copy.
    SDKUtil::Inst().UserExternalCall(result);
}
