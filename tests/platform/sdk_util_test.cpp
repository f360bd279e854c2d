/*
 * Drives SDKUtil from both sides: calls it makes to the phone are recorded under the kSdk class,
 * and results come back as JSON texts through BrenicSDKUtil::HandleResult. The number in a
 * result's code member decides what happens, from ending a login to closing the wait panel. Tests
 * then look at SDKUtil's fields, the fakes, the recorded calls and the dispatched events. The
 * manager keeps its state between calls, so steps within one test build on each other and TearDown
 * resets it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/io/preferences.h"
#include "platform/sdk/brenic_sdk_util.h"
#include "platform/sdk/sdk_util.h"
#include "platform_fixture.h"
#include "support/test_env.h"

namespace {

using platform_test::Events;
using Json = nlohmann::ordered_json;
constexpr const char *kSdk = BrenicSDKUtil::jc;

class SdkTest : public platform_test::PlatformTest {
protected:
    void TearDown() override {
        // The next case starts from a fresh manager, not from this case's channel and login.
        SDKUtil::ResetForTest();
        PlatformTest::TearDown();
    }
    // Bound when the fixture is constructed, which is before SetUp installs this test's phone and
    // ports.
    SDKUtil &sdk = SDKUtil::Inst();
    // Skips the phone and enters where a real message would, so the effect is visible as soon as
    // this returns.
    void Callback(const std::string &text) { BrenicSDKUtil::HandleResult(text); }
    // Gives payments and role reports what they need. The actor's values come out as roleId 90001,
    // roleName Hero, level 42, militaryRank 3 and sex 1; the server's last value is the payment
    // notify address.
    void InWorld() {
        player->actor = PlatformPorts::PlayerPort::ActorInfo{90001, "Hero", 42, 3, 1};
        server->item = PlatformPorts::ServerPort::ServerItem{7, "Seven", "https://pay.example/notify"};
    }
};

TEST_F(SdkTest, ChannelCategoryAbbreviations) {
    const struct {
        // 0 and 7 have no abbreviation of their own and must give an empty text, not the one left
        // by the case before.
        int value;
        const char *abbr;
    } cases[] = {{0, ""}, {1, "kr"}, {4, "hw"}, {100, "sina_ad"}, {202, "tl_live"}, {7, ""}};
    for (auto [value, abbr] : cases) {
        sdk.SetSDKChannelCategory(SDKChannelCategoryEnum(value));
        EXPECT_EQ(sdk.CurChannelCategoryAbbr, abbr) << value;
    }
    sdk.SetSDKChannelCategory(std::string("201"));
    EXPECT_EQ(sdk.CurChannelCategory, SDKChannelCategoryEnum::KELVOR);
    EXPECT_EQ(sdk.CurChannelCategoryAbbr, "kelvor");
    // Text that is no number leaves the category alone, so KELVOR from the step above has to
    // survive both tries.
    for (const char *bad : {"abc", ""}) {
        sdk.SetSDKChannelCategory(std::string(bad));
        EXPECT_EQ(sdk.CurChannelCategory, SDKChannelCategoryEnum::KELVOR) << bad;
    }
}

TEST_F(SdkTest, ChannelRowPrefersTheSubChannel) {
    // The name column is matched against channel and sub-channel joined as 12_3, then against the
    // channel alone. The two rows hold opposite flags for login and recharge, so each answer tells
    // which row was used.
    Table(
        ",Channel\nid,name,channel,isCanLogin,isCanRecharge,isShowAccountCenter,isHideOtherChannelRes\n"
        "int,string,string,bool,bool,bool,bool\n1,12,main,1,0,0,1\n2,12_3,sub,0,1,0,0\n");
    phone->SetResult(kSdk, "getChannelId", eng::Value("12"));
    phone->SetResult(kSdk, "getSubChannelId", eng::Value("3"));
    EXPECT_EQ(sdk.CurChannelName(), "sub");
    EXPECT_FALSE(sdk.IsCanLogin());
    EXPECT_TRUE(sdk.IsCanRecharge());
    // 12_9 has no row, so the lookup falls back to row 12 and the login flag turns true.
    phone->SetResult(kSdk, "getSubChannelId", eng::Value("9"));
    EXPECT_TRUE(sdk.IsCanLogin());
    EXPECT_TRUE(sdk.CheckIsHideOtherChannelRes());
    EXPECT_TRUE(sdk.IsChannel(12));
    // The whole id is compared: 1 is only the start of 12 and must not match.
    EXPECT_FALSE(sdk.IsChannel(1));
    EXPECT_EQ(sdk.CurChannelName(), "sub") << "the name is read once";
}

TEST_F(SdkTest, WithoutAChannelEverythingIsFalse) {
    support::LogCapture log;
    EXPECT_FALSE(sdk.IsCanLogin());
    EXPECT_FALSE(sdk.IsCanRecharge());
    EXPECT_FALSE(sdk.IsShowAccountCenter());
    EXPECT_EQ(sdk.CurChannelName(), "");
    EXPECT_TRUE(log.Contains("[ERROR] [SDKUtil.CurChannelName]: 找不到渠道配置 channel:"));
    EXPECT_EQ(sdk.GetDebugChannelId(), "1");
    EXPECT_EQ(sdk.GetDebugChannelName(), "default");
    // The id is asked for again on every read until the phone knows one.
    phone->SetResult(kSdk, "getChannelId", eng::Value("5"));
    EXPECT_EQ(sdk.CurChannelID(), "5");
}

TEST_F(SdkTest, PreInitReadsTheLogSwitchAndWaitsForCodeTwo) {
    // Has to be stored before SDKPreInit, which reads the switch and passes it on to the phone.
    eng::Preferences::Shared().SetInt("SDKLogEnable", 1);
    // The scripted reply is held by the phone until Poll hands it to the receiver. That is why
    // finished is still 0 right after SDKPreInit returns and becomes 1 only after the poll.
    phone->SetAnswers(kSdk, "sdkPreInit",
                      {{{BrenicSDKUtil::kObjectName, "OnSDKActionResult", R"({"code":2})"}, 1}});
    phone->SetReceiver([](const eng::DeviceMessage &m) { BrenicSDKUtil::HandleResult(m.text); });
    int finished = 0;
    sdk.SDKPreInit([&] { ++finished; });
    EXPECT_TRUE(sdk.sdkLogEnable);
    EXPECT_TRUE(BrenicSDKUtil::logEnable);
    ASSERT_EQ(phone->CallsOf(kSdk, "setLogEnable").size(), 1u);
    EXPECT_TRUE(phone->CallsOf(kSdk, "setLogEnable")[0].args.at(0).AsBool());
    EXPECT_EQ(finished, 0);
    phone->Poll();
    EXPECT_EQ(finished, 1);

    int ok = 0, failed = 0;
    sdk.SDKInit([&] { ++ok; }, [&] { ++failed; });
    // Code 1 reports failure and code 0 success. The failure does not use up the callbacks: the
    // later success still reaches its own, so each counter ends at 1.
    Callback(R"({"code":1})");
    EXPECT_FALSE(sdk.isInitSDK);
    Callback(R"({"code":0})");
    EXPECT_TRUE(sdk.isInitSDK);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(failed, 1);
}

TEST_F(SdkTest, LoginStoresTheIdentityAndMasksSecretsInTheLog) {
    // With logging on, the callback is written to the log, so the masking has something to act on;
    // the Contains check below proves that the line was there.
    BrenicSDKUtil::logEnable = true;
    Events events{"ON_SDK_LOGIN_SUCCESS"};
    support::LogCapture log;
    Callback(R"({"code":10,"token":"T0K3N","uid":"u1","sign":"S1GN","age":"17"})");
    EXPECT_TRUE(sdk.isLogin);
    EXPECT_EQ(sdk.mLoginType, 20);
    EXPECT_EQ(sdk.playerAge, 17);
    // 17 counts as under age, while the 30 sent in OtherCodes does not.
    EXPECT_TRUE(sdk.isUnderAge);
    EXPECT_EQ(sdk.mToken, "T0K3N");
    EXPECT_EQ(player->account, "u1");
    ASSERT_EQ(events.seen.size(), 1u);
    EXPECT_EQ(events.seen[0].second.AsText(), "u1");
    EXPECT_EQ(phone->CallsOf(kSdk, "sdkRealName").size(), 1u);
    for (const auto &line : log.lines()) {
        EXPECT_EQ(line.find("T0K3N"), std::string::npos) << line;
        EXPECT_EQ(line.find("S1GN"), std::string::npos) << line;
    }
    EXPECT_TRUE(log.Contains("[BrenicSDKUtil.OnSDKActionResult]"));

    // An age that cannot be read becomes 0, which counts as under age, so an unknown age gets the
    // stricter treatment.
    Callback(R"({"code":10,"token":"t","uid":"u2","sign":"s","age":"x"})");
    EXPECT_EQ(sdk.playerAge, 0);
    EXPECT_TRUE(sdk.isUnderAge);
    Callback(R"({"code":30})");
    EXPECT_FALSE(sdk.isLogin);
}

TEST_F(SdkTest, ChannelTokenIsHeldUntilTheLoginServerIsConnected) {
    Events events{"REQ_TARSEL_VERIFY", "REQ_QUICKSDK_VERIFY"};
    Callback(R"({"code":12,"token":"abc"})");
    // Without a connection Update must keep the token. Once connected, the first Update sends it
    // and empties loginTokenParam, so the second one has nothing to send and only one event is
    // seen.
    sdk.Update();
    EXPECT_TRUE(events.seen.empty());
    EXPECT_EQ(sdk.loginTokenParam, "abc");
    net->barrack = true;
    sdk.Update();
    sdk.Update();
    ASSERT_EQ(events.seen.size(), 1u);
    EXPECT_EQ(events.seen[0].first, "REQ_TARSEL_VERIFY");
    EXPECT_EQ(events.seen[0].second.AsText(), "abc");
    EXPECT_FALSE(sdk.loginTokenParam);

    // The connection is already up, so the request goes out within the callback, with no Update.
    // The quick_sdk type changes the event and joins token and uid with a bar.
    Callback(R"({"code":12,"token":"abc","sdk_type":"quick_sdk","uid":"9"})");
    ASSERT_EQ(events.seen.size(), 2u);
    EXPECT_EQ(events.seen[1].first, "REQ_QUICKSDK_VERIFY");
    EXPECT_EQ(events.seen[1].second.AsText(), "abc|9");
    EXPECT_FALSE(sdk.loginTokenParam);

    // The server's verify reply ends the login.
    sdk.OnTarselTokenVerifySuccess("srv-user");
    EXPECT_TRUE(sdk.isLogin);
    EXPECT_EQ(sdk.mToken, "");
    EXPECT_EQ(player->account, "srv-user");
    // Cleared by hand, because the login above left it true and would hide whether the phone login
    // sets it.
    sdk.isLogin = false;
    sdk.OnPhoneVerifySuccess("phone-user");
    EXPECT_FALSE(sdk.isLogin) << "a phone login leaves isLogin";
    EXPECT_EQ(player->account, "phone-user");
}

TEST_F(SdkTest, OtherCodes) {
    Events events{"FLOATING_TIPS", "CLOSE_UI"};
    // The code may also come as text. The age is read from Age with a capital here, but from age
    // in a login result.
    Callback(R"({"code":"50","Age":"30"})");
    EXPECT_EQ(sdk.playerAge, 30);
    EXPECT_FALSE(sdk.isUnderAge);
    // A null member is stored as an empty text instead of failing the callback.
    Callback(R"({"code":999,"idfa":null})");
    EXPECT_EQ(sdk.idfa, "");
    // Both codes close the wait panel, but only one success is recorded over the two, so they do
    // not both count as paid.
    Callback(R"({"code":100})");
    Callback(R"({"code":101})");
    EXPECT_EQ(events.Count("CLOSE_UI"), 2);
    EXPECT_EQ(events.seen[0].second.AsText(), "Panel_Wait");
    EXPECT_EQ(scripts->CountOf("CShapeInterface.RecordSDKPaySuccess"), 1);
    Callback(R"({"code":11})");
    EXPECT_EQ(events.seen.back().second.AsText(), "sdk_login_failed");
    Callback(R"({"code":32})");
    EXPECT_EQ(scripts->CountOf("CShapeInterface.ReqLogout"), 1);
    // An unknown code must raise none of the watched events, so the count is compared with the one
    // taken just before.
    std::size_t before = events.seen.size();
    Callback(R"({"code":7})");
    EXPECT_EQ(events.seen.size(), before);
}

TEST_F(SdkTest, MalformedCallbacksAreLoggedAndChangeNothing) {
    Events events{"ON_SDK_LOGIN_SUCCESS"};
    support::LogCapture log;
    // The first four fail before a code can be used: no JSON, no object, no code, a code that is
    // no number. The last three have a known code but lack a member it needs.
    const char *bad[] = {"not json",
                         "[1,2]",
                         R"({"token":"x"})",
                         R"({"code":"ten"})",
                         R"({"code":10,"uid":"u9"})",
                         R"({"code":50})",
                         R"({"code":12})"};
    for (const char *text : bad) {
        // Cleared for each text, so that an error from an earlier one cannot satisfy the check.
        log.Clear();
        EXPECT_NO_THROW(Callback(text)) << text;
        EXPECT_TRUE(log.Contains("[ERROR] [SDKUtil.")) << text;
    }
    EXPECT_FALSE(sdk.isLogin);
    // 20 is the starting value. Together with the empty account it shows that nothing is stored
    // from an incomplete result, not even the uid that was present.
    EXPECT_EQ(sdk.playerAge, 20);
    EXPECT_EQ(player->account, "");
    EXPECT_TRUE(events.seen.empty());
}

TEST_F(SdkTest, PayJsonHasItsMembersInOrderAsTexts) {
    InWorld();
    phone->SetResult(kSdk, "getChannelId", eng::Value("12"));
    sdk.PayForProduct("Gems", "60 gems", "r1", "6.00", "ios.gems", "and.gems", "60", 5);
    auto pays = phone->CallsOf(kSdk, "pay");
    ASSERT_EQ(pays.size(), 1u);
    // Json is the ordered variant, which keeps members as they were written; the plain nlohmann
    // type sorts its keys and would hide the order checked below.
    Json json = Json::parse(pays[0].args.at(0).AsText());
    std::vector<std::string> keys;
    for (auto &[key, value] : json.items()) {
        keys.push_back(key);
        EXPECT_TRUE(value.is_string()) << key;
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"productName", "rechargeId", "price", "iosProductId", "diamond",
                                              "vip", "payNotifyUrl", "productDesc", "chanelProductIdAndroid",
                                              "roleId", "roleName", "level", "serverId", "serverName",
                                              "extension", "channelId"}));
    EXPECT_EQ(json["vip"], "");
    EXPECT_EQ(json["extension"], "5");
    EXPECT_EQ(json["roleId"], "90001");
    EXPECT_EQ(json["channelId"], "12");

    // This overload keeps the caller's members in their places, turns numbers into texts and adds
    // what is missing at the end. A level that was passed in is overwritten: 1 becomes the actor's
    // 42, still in second place.
    sdk.PayForProduct(R"({"productName":"X","level":1,"price":6})");
    json = Json::parse(phone->CallsOf(kSdk, "pay").at(1).args.at(0).AsText());
    keys.clear();
    for (auto &[key, value] : json.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"productName", "level", "price", "payNotifyUrl", "roleId",
                                              "roleName", "serverId", "serverName", "channelId"}));
    EXPECT_EQ(json["level"], "42");
    EXPECT_EQ(json["price"], "6");
}

TEST_F(SdkTest, PayWithoutARoleSendsNothing) {
    support::LogCapture log;
    sdk.PayForProduct("Gems", "", "r1", "6", "", "", "60", 1);
    // A server is now known but there is still no actor, so this call is refused as well. Each
    // refusal logs one error, which makes two.
    server->item = PlatformPorts::ServerPort::ServerItem{7, "Seven", ""};
    sdk.PayForProduct(R"({"productName":"X"})");
    EXPECT_TRUE(phone->CallsOf(kSdk, "pay").empty());
    EXPECT_EQ(log.Count("[ERROR] [SDKUtil.PayForProduct]"), 2);
}

TEST_F(SdkTest, RoleReportChecksItsInputs) {
    support::LogCapture log;
    sdk.SdkRecordUserRoleByJsonInfo(R"({"diamond":1,"battlePower":2})");
    EXPECT_TRUE(log.lines().empty()) << "no character: silent";
    InWorld();
    // An exact half shows the rounding rule: rounding halves up would give 1700000001.
    server->now = 1700000000.5;
    sdk.SdkRecordUserRoleByJsonInfo(R"({"diamond":1})");
    EXPECT_TRUE(log.Contains("[ERROR] [SDKUtil.SdkRecordUserRole]: battlePower == null"));
    EXPECT_TRUE(phone->CallsOf(kSdk, "recordUserRole").empty());
    sdk.SdkRecordUserRoleByJsonInfo(R"({"diamond":1,"battlePower":2})");
    auto sent = phone->CallsOf(kSdk, "recordUserRole");
    // The incomplete report before this one was never sent, so only one call is recorded.
    ASSERT_EQ(sent.size(), 1u);
    Json json = Json::parse(sent[0].args.at(0).AsText());
    EXPECT_EQ(json["militaryRank"], "3");
    EXPECT_EQ(json["sex"], "1");
    EXPECT_EQ(json["diamond"], "1");
    EXPECT_EQ(json["time"], "1700000000") << "a half goes to the even neighbour";
    // The actor stays and only its name goes, so the error must name that field. CloseAccount
    // makes the same kind of check under its own name in the log.
    player->actor->name.reset();
    sdk.CloseAccount(R"({"diamond":1,"battlePower":2})");
    EXPECT_TRUE(log.Contains("[ERROR] [SDKUtil.CloseAccount]: PLAYER.CurrentActor.Info.name == null"));
    EXPECT_TRUE(phone->CallsOf(kSdk, "closeAccount").empty());
}

TEST_F(SdkTest, GameEventsAndTheKeyFromSettings) {
    sdk.SdkRecordGameEvent("hotupdate", "", "");
    // Compared as raw text, which fixes the member order and shows that empty values are sent and
    // not left out.
    EXPECT_EQ(phone->CallsOf(kSdk, "recordGameEvent").at(0).args.at(0).AsText(),
              R"({"eventName":"hotupdate","step":"","msg":""})");
    support::LogCapture log;
    // With no key set, the text comes back unchanged and an error is logged.
    EXPECT_EQ(sdk.GameEventKeyForamt("abc"), "abc");
    EXPECT_TRUE(log.Contains("[ERROR] [SDKUtil.GameEventKeyForamt]"));
    phone->SetValue("sdk.gameEventKey", "k3y!");
    std::string scrambled = sdk.GameEventKeyForamt("hello");
    EXPECT_NE(scrambled, "hello");
    // Applying the method twice restores the text, so the same call both scrambles and unscrambles
    // as long as the key stays the same.
    EXPECT_EQ(sdk.GameEventKeyForamt(scrambled), "hello");
}

TEST_F(SdkTest, ClientCountryIsStored) {
    // The overload with an argument stores the value, also in the preferences, and the one without
    // reads it.
    sdk.ClientCountry("KR");
    EXPECT_EQ(sdk.ClientCountry(), "KR");
    EXPECT_EQ(eng::Preferences::Shared().GetString("ClientCountry"), "KR");
}

}  // namespace
