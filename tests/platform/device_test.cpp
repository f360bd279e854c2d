/*
 * Checks what the client asks of the phone, using a fake whose answers are set by class and
 * method: the device grade, disk space, memory, the device id, the phone-state prompt, the
 * clipboard and the system language. Grade sets the answers a grading reads and returns the result
 * that follows from them and from the two tables loaded in SetUp. A query without an answer set
 * counts as a failed one and gives its fallback. Answers stay set for the rest of a test, so the
 * order of the checks matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/error.h"
#include "engine/device/device.h"
#include "engine/io/preferences.h"
#include "platform/device/device_grade_port.h"
#include "platform/device/phone_native_util.h"
#include "platform_fixture.h"
#include "support/test_env.h"

namespace {

constexpr const char *kInfo = PhoneNativeUtil::jc;
constexpr const char *kTools = PhoneNativeUtil::androidToolsJc;

class DeviceGrade : public platform_test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // Row order counts: "Snapdragon 8" stands before "Snapdragon", so a name that contains
        // both, like "Qualcomm Snapdragon 865", takes the grade high and not Android_Low.
        Table(
            ",CPUModel\nid,name,value\nint,string,string\n1,Kirin,Android_Middle\n2,Snapdragon 8,high\n"
            "3,Snapdragon,Android_Low\n");
        Table(
            ",AndroidDevices\nid,name,value\nint,string,string\n1,RawSize,\"3000,6000\"\n"
            "2,MaxCpu,\"1800,2400\"\n3,SDKVersion,30\n");
    }
    std::string Grade(std::optional<std::string> cpu, eng::Value raw, int maxCpu, int sdk = 30) {
        // No name is passed on as an empty Value, which leaves the CPU table without a match and
        // hands the decision to the memory, CPU and SDK figures.
        phone->SetResult(kInfo, "GetCpuName", cpu ? eng::Value(*cpu) : eng::Value());
        phone->SetResult(kInfo, "GetRawSize", raw);
        phone->SetResult(kInfo, "GetMaxCPU", eng::Value(maxCpu));
        phone->SetResult(kInfo, "GetSystemSDKVersion", eng::Value(sdk));
        return PhoneNativeUtil::GetPhoneGraduation();
    }
};

TEST_F(DeviceGrade, FollowsTheTables) {
    EXPECT_EQ(Grade("Kirin", eng::Value(9000), 3000), "Android_Middle") << "exact row name";
    EXPECT_EQ(Grade("Qualcomm Snapdragon 865", eng::Value(9000), 3000), "high")
        << "first contained row in order";
    // The limits belong to the lower grade. Memory up to 3000 is low and up to 6000 middle; above
    // that the CPU decides, with 1800 low and 2400 middle. At 2401 the SDK has the last word: 30
    // is low, 31 is high. Unknown memory, -1, is middle whatever the CPU.
    const struct {
        int raw, cpu, sdk;
        const char *grade;
    } cases[] = {{3000, 9999, 99, "Android_Low"},    {3001, 9999, 99, "Android_Middle"},
                 {6000, 9999, 99, "Android_Middle"}, {6001, 2400, 99, "Android_Middle"},
                 {6001, 1800, 99, "Android_Low"},    {6001, 2401, 30, "Android_Low"},
                 {6001, 2401, 31, "high"},           {-1, 0, 99, "Android_Middle"}};
    for (auto [raw, cpu, sdk, grade] : cases)
        EXPECT_EQ(Grade(std::nullopt, eng::Value(raw), cpu, sdk), grade) << raw << " " << cpu << " " << sdk;
    // Both the name's row and the small figures would give Android_Low, so the emulator's answer
    // overrides them. It comes last because it would hold for every later grading in this test.
    phone->SetResult(kTools, "isEmulator", eng::Value(true));
    EXPECT_EQ(Grade(std::string("Snapdragon"), eng::Value(100), 100), "Android_Middle") << "an emulator";
}

TEST_F(DeviceGrade, QueriesFallBackWhenThePhoneFails) {
    // Each query has its own fallback: a large number for the disk, -1 for the memory, which the
    // grading treats as middle, and an error text for the device id.
    EXPECT_EQ(PhoneNativeUtil::GetFreeDiskSpace(), 100000000) << "no answer";
    phone->SetResult(kInfo, "GetFreeDiskSpace", eng::Value(512));
    EXPECT_EQ(PhoneNativeUtil::GetFreeDiskSpace(), 512);
    EXPECT_EQ(PhoneNativeUtil::GetPhoneRawSize(), -1);
    support::LogCapture log;
    EXPECT_EQ(PhoneNativeUtil::GetDeviceId(), "get_device_id_error");
    EXPECT_TRUE(log.Contains("[ERROR] [PhoneNativeUtil.GetDeviceId]: get_device_id_error"));
    phone->SetResult(PhoneNativeUtil::kEngineDevice, "deviceUniqueIdentifier", eng::Value("dev-1"));
    EXPECT_EQ(PhoneNativeUtil::GetDeviceId(), "dev-1");
}

// The preference stays 0 while the prompt is open and becomes 1 on either answer. Only confirming
// goes on to the system's request: one call is counted after a cancel and a confirm.
TEST_F(DeviceGrade, PhoneStatePromptIsShownUntilAnswered) {
    PermissionUtil::RequestPermissionBeginLogin();
    ASSERT_EQ(scripts->tips, std::vector<std::string>{"permission_phone_state"});
    EXPECT_EQ(eng::Preferences::Shared().GetInt("RequestPermission"), 0);
    scripts->cancel();
    EXPECT_EQ(eng::Preferences::Shared().GetInt("RequestPermission"), 1);
    PermissionUtil::RequestPermissionBeginLogin();
    EXPECT_EQ(scripts->tips.size(), 1u) << "answered once: no second prompt";

    eng::Preferences::Shared().SetInt("RequestPermission", 0);
    PermissionUtil::RequestPermissionBeginLogin();
    scripts->confirm();
    EXPECT_EQ(phone->CallsOf(PhoneNativeUtil::kActivity, "requestSinglePermission").size(), 1u);
    EXPECT_EQ(eng::Preferences::Shared().GetInt("RequestPermission"), 1);
}

}  // namespace

namespace {

class Clipboard : public platform_test::PlatformTest {};

// The service's name is asked of the Context class and passed to the activity, whose answer names
// the object that setText and getText are then called on. The fake is keyed by these strings, so
// the chain works only if each step uses the answer of the one before.
TEST_F(Clipboard, GoesThroughTheActivitysService) {
    phone->SetResult("android.content.Context", "CLIPBOARD_SERVICE", eng::Value("clipboard"));
    phone->SetResult(PhoneNativeUtil::kActivity, "getSystemService", eng::Value("ClipboardManager"));
    phone->SetResult("ClipboardManager", "getText", eng::Value("copied"));
    ClipboardUtil::SetText("hello");
    EXPECT_EQ(ClipboardUtil::GetText(), "copied");
    auto set = phone->CallsOf("ClipboardManager", "setText");
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].args.at(0).AsText(), "hello");
    EXPECT_EQ(phone->CallsOf(PhoneNativeUtil::kActivity, "getSystemService").at(0).args.at(0).AsText(),
              "clipboard");
    EXPECT_EQ(phone->CallsOf(PhoneNativeUtil::kActivity, "getSystemService").size(), 2u)
        << "a new manager each call";
}

}  // namespace

namespace {

TEST_F(DeviceGrade, IsWhatTheUserSettingsAskFor) {
    phone->SetResult(kInfo, "GetCpuName", eng::Value("Kirin 990"));
    DeviceGradePort port;
    EXPECT_EQ(port.GetDeviceGrade(), "Android_Middle");
}

TEST_F(DeviceGrade, TheSystemLanguageComesFromTheSettingsOrTheLocale) {
    // The region matters for Chinese, where zh_CN and zh_TW give different names, and a missing
    // encoding suffix does no harm.
    const struct {
        const char *locale, *name;
    } cases[] = {{"en_GB.UTF-8", "English"},
                 {"zh_CN.UTF-8", "ChineseSimplified"},
                 {"zh_TW", "ChineseTraditional"},
                 {"ja_JP.UTF-8", "Japanese"},
                 {"C", "Unknown"},
                 {"", "Unknown"}};
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    // By the POSIX rules LC_ALL and LC_MESSAGES outrank LANG, so both are cleared before LANG is
    // varied.
    for (auto [locale, name] : cases) {
        ::setenv("LANG", locale, 1);
        EXPECT_EQ(eng::SystemLanguage(), name) << locale;
    }
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(eng::SystemLanguage(), "German") << "LC_ALL comes first";
    phone->SetValue("systemLanguage", "Korean");
    EXPECT_EQ(eng::SystemLanguage(), "Korean") << "the phone's own answer wins";
}

}  // namespace
