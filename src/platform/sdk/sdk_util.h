#pragma once
/// The game's facade of the channel SDK. It keeps the login identity the SDK delivered,
/// the channel id and category, the age state and a channel login token held until the
/// login server is connected; builds the JSON texts of payments and role reports; reads
/// the channel's row of the table "Channel"; and runs the handler of each SDK callback
/// code. One instance serves the process.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/singleton/singleton.h"
#include "engine/core/callback.h"
#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"
#include "platform/sdk/sdk_channel.h"

namespace DataProperty {
class Data;
}

enum class REFLECTED SDKChannelCategoryEnum {
    COMMON = 0,
    KR = 1,
    YH = 2,
    YYB = 3,
    HUAWEI = 4,
    ANDROID_I = 5,
    SINA_AD = 100,
    GW = 101,
    KELVOR = 201,
    TL_LIVE = 202,
};

class REFLECTED SDKUtil : public core::ResidentSingleton<SDKUtil> {
public:
    using InitFinishCB = eng::Callback<void()>;

    using ResidentSingleton::Inst;

    bool isLogin = false;
    bool isInitSDK = false;
    int mLoginType = 0;
    std::string mUserId;
    std::string mToken;
    std::string mSdkUuid;
    std::string mTimestamp;
    std::string mSign;
    std::string mCurChannelID;
    std::string mCurChannleName;
    std::string mClientCountry;
    bool sdkLogEnable = true;
    std::optional<std::string> idfa;
    HIDDEN InitFinishCB mPreInitFinishEvent;
    HIDDEN InitFinishCB mFinishEvent;
    HIDDEN InitFinishCB mInitFailedEvent;
    bool isUnderAge = false;
    int playerAge = 20;
    bool isBrenicExit = false;
    std::optional<std::string> loginTokenSDKType;
    std::optional<std::string> loginTokenParam;
    SDKChannelCategoryEnum CurChannelCategory = SDKChannelCategoryEnum::COMMON;
    std::optional<std::string> CurChannelCategoryAbbr;

    // ---- Start-up ----
    void SDKPreInit(InitFinishCB finish);
    void SDKInit(InitFinishCB finish, InitFinishCB failed);
    void SetSDKChannelCategory(SDKChannelCategoryEnum value);
    /// Ignores an empty text or one that is not a 32-bit integer.
    void SetSDKChannelCategory(const std::string &value);
    void RefreshChannelCategoryAbbr();
    void ShowProtocol();
    void ShowPrivacyProtocol();

    // ---- Identity and channel ----
    /// The SDK this build runs on: the desktop stand-in.
    static SDKChannelEnum sdkChannel() { return SDKChannelEnum::Desktop; }
    bool IsInitSDK() const { return isInitSDK; }
    bool IsLogin() const { return isLogin; }
    const std::string &UserId() const { return mUserId; }
    const std::string &Token() const { return mToken; }
    const std::string &Timestamp() const { return mTimestamp; }
    const std::string &SdkUuid() const { return mSdkUuid; }
    int LoginType() const { return mLoginType; }
    bool SdkLogEnable() const { return sdkLogEnable; }
    const std::string &ClientCountry() const { return mClientCountry; }
    /// Stores the country and writes it to the preference store.
    void ClientCountry(const std::string &country);
    /// Asks the SDK until it knows a channel; "" until then.
    std::string CurChannelID();
    std::string CurSdkUuid();
    std::string GetSubChannelId();
    /// The channel's row: "<id>_<sub>", else "<id>"; none without a channel id or row.
    std::shared_ptr<DataProperty::Data> GetCurChannelData();
    std::string CurChannelName();
    std::string GetChannelName() { return CurChannelName(); }
    bool CheckIsHideOtherChannelRes();
    bool IsChannelWithTable();
    bool IsCanLogin();
    bool IsCanRecharge();
    bool IsShowAccountCenter();
    bool IsChannel(int channelId);
    std::string GetDebugChannelId();
    std::string GetDebugChannelName();
    std::string GetAndroidOAID();
    std::string GetSDKAdId();
    std::string GetIDFA() { return ""; }

    // ---- Login and account ----
    void SdkLogin(bool isAutoLogin);
    void Logout();
    void SetUnderAge(int age);
    void OnPhoneVerifySuccess(const std::string &userId);
    void OnTarselTokenVerifySuccess(const std::string &userId);
    void SdkShowAccountCenter();
    void SdkShowKF(const std::string &json);
    bool IsCanShowServicer();
    bool GetSDKExit();
    bool IsSupportCloseAccount();
    void JumpToVivoGameCenter(const std::string &link1, const std::string &link2);
    void CloseAccount(const std::string &info);
    void BindAccount() {}
    bool IsBindAccount() { return true; }
    void GameQuit();

    // ---- Payment and reports ----
    /// Sends nothing and logs an error while no role is in the world or no server is chosen.
    void PayForProduct(const std::string &productName, const std::string &productDes,
                       const std::string &rechargeId, const std::string &price,
                       const std::string &iosProductId, const std::string &androidProductId,
                       const std::string &diamond, int order);
    void PayForProduct(const std::string &payInfo);
    void SdkRecordUserRoleByJsonInfo(const std::string &info);
    void SdkRecordGameEvent(const std::string &eventName, const std::string &step, const std::string &msg);
    /// Each character combined by exclusive-or with the deployment's 4-character key.
    std::string GameEventKeyForamt(const std::string &input);

    // ---- Operations that do nothing on this platform ----
    void SubmitTrackPlugin(const std::string &) {}
    void SubmitTrackPlugin(const std::string &, const std::map<std::string, std::string> &) {}
    void FullScreenBrowser(const std::string &, eng::Callback<void(const std::string &)>) {}
    void CloseBrowserDialog() {}
    void AppStoreScore() {}
    void ChangeSDKLanguage() {}
    void ShowScore() { SDKLog("Show Score"); }

    /// An Info line through the logger while the bridge's log switch is on.
    void SDKLog(const std::string &log);

    // ---- Callbacks ----
    /// One SDK callback text: dispatches on its "code".
    void UserExternalCall(const std::string &msg);
    /// The per-frame step: releases a held login token once the login server is connected.
    void Update() override;

    // The handlers of the callback codes.
    void OnInitSuccess();
    void OnInitFailed();
    void OnPreInitSuccess();
    void OnPreInitFailed();
    void OnLoginSuccess(const std::optional<std::string> &token, const std::optional<std::string> &uid,
                        const std::optional<std::string> &sign, const std::optional<std::string> &age);
    void OnLoginFailed();
    void OnLoginSuccessToken(const std::string &token, bool quickSdk, const std::string &uid);
    void OnLogoutSuccess();
    void OnLogoutFailed();
    void OnRequestLogout();
    void OnRealNameSuccess(const std::optional<std::string> &age);
    /// Closes the wait panel and has the scripts record the payment; `msg` is not read.
    void OnPaySuccess(const std::string &msg = "");
    void OnPayFailed();
    void OnPayCancle();
    void OnIDFAReturn(const std::optional<std::string> &idfa);

    /// Back to the state of a fresh process (tests).
    HIDDEN static void ResetForTest() { Drop(); }

private:
    bool ReportRole(const std::string &info, const char *method, std::string &out);
};
