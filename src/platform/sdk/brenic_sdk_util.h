#pragma once
/// The thin layer over the channel SDK on the phone's side: each operation is one static
/// call of the SDK class by method name. It also receives the SDK's one JSON callback,
/// logs it with the token and signature masked, and hands it to SDKUtil. The start-up
/// scene holds it on an object named "BrenicSDKUtil", to which the phone sends its answers.

#include <optional>
#include <string>
#include <string_view>

#include "core/singleton/singleton.h"
#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"

class REFLECTED BrenicSDKUtil : public core::Singleton<BrenicSDKUtil> {
public:
    /// The SDK class on the phone's side, reached by name.
    static constexpr const char *jc = "com.brenicgame.sdk.BrenicSDK";
    /// The scene object the phone's side sends the callback to.
    static constexpr const char *kObjectName = "BrenicSDKUtil";

    /// The SDK log switch as last passed to SetLogEnable.
    static inline bool logEnable = false;

    static void SetLogEnable(bool enable);
    static bool SDKPreInit();
    static bool SDKInit();
    static void InitLoginAuth();
    static void ShowProtocol();
    static void ShowPrivacyProtocol();
    static void SdkLogin(bool isAutoLogin);
    static void SdkRealName();
    static void SaveCurLoginAccount(const std::string &accountName);
    static void ShowAccountCenter();
    static bool IsShowAccountCenter();
    static void Logout();
    static void ShowKF(const std::string &json);
    static void GameQuit();
    static void ShowScore() {}
    static void RecordUserRole(const std::string &json);
    static void RecordGameEvent(const std::string &json);
    /// Texts that the SDK returns as null come back absent.
    static std::optional<std::string> GetChannelId();
    static std::optional<std::string> GetSubChannelId();
    static bool IsCanShowServicer();
    static std::optional<std::string> GetSdkUuid();
    static std::optional<std::string> GetSdkAdId();
    static std::optional<std::string> GetOAID();
    static bool GetSDKExit();
    static void Pay(const std::string &json);
    static std::optional<std::string> GetDistinctId();
    static void JumpToVivoGameCenter(const std::string &link1, const std::string &link2);
    static bool IsSupportCloseAccount();
    static void CloseAccount(const std::string &str);
    static void SetActivityAliasConfig(const std::string &str);
    static bool IsChangeAndroidAlias();
    static void ChangeActivityAlias();

    /// The SDK's callback entry on the scene object "BrenicSDKUtil": one JSON object text.
    void OnSDKActionResult(const std::string &result) { HandleResult(result); }
    /// The same without the scene object.
    static void HandleResult(const std::string &result);

    /// The callback text with the values of "token" and "sign" masked; a text that is not
    /// a JSON object is not shown at all, since it may hold them in the clear.
    static std::string MaskSecrets(std::string_view text);

private:
    static eng::Value Call(const char *method, const eng::Value::List &args = {});
};
