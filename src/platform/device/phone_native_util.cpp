#include "platform/device/phone_native_util.h"

#include <fmt/format.h>

#include "core/log/log_util.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "core/text/number_text.h"
#include "core/text/split.h"
#include "core/util/game_util.h"
#include "engine/core/error.h"
#include "engine/device/device.h"
#include "engine/io/preferences.h"
#include "platform/ports.h"

using BrenicLog::LogUtil;

namespace {
constexpr std::int64_t kUnknownFreeSpace = 100000000;
constexpr const char *kLow = "Android_Low";
constexpr const char *kMiddle = "Android_Middle";
constexpr const char *kHigh = "high";

std::string Text(const eng::Value &value) { return value.AsText(); }

/// The two integers "low,high" of a row of "AndroidDevices"; 0 where a part is missing.
std::pair<std::int64_t, std::int64_t> Bounds(const std::string &row) {
    auto data = DataProperty::DataListManager::Inst().GetData("AndroidDevices", row);
    std::string value = data ? data->GetString("value") : "";
    auto parts = CommonUtility::SplitText(value, ",", true);
    auto part = [&](std::size_t i) -> std::int64_t {
        return i < parts.size() ? CommonUtility::ReadIntText(parts[i]).value_or(0) : 0;
    };
    return {part(0), part(1)};
}
}  // namespace

eng::Value PhoneNativeUtil::Call(const char *className, const char *method, const eng::Value::List &args) {
    return eng::GetDevice().CallStatic(className, method, args);
}

std::int64_t PhoneNativeUtil::GetFreeDiskSpace() {
    try {
        eng::Value free = Call(jc, "GetFreeDiskSpace");
        return free.is_null() ? kUnknownFreeSpace : free.AsInt();
    } catch (const eng::Error &) {
        return kUnknownFreeSpace;
    }
}

std::int64_t PhoneNativeUtil::GetPhoneRawSize() {
    try {
        return Call(jc, "GetRawSize").AsInt(-1);
    } catch (const eng::Error &e) {
        LogUtil::Info("PhoneNativeUtil", "GetPhoneRawSize",
                      eng::Value(std::string("~~~~~~~~~~~~ GetPhoneRawSize() Exception ") + e.what()));
        return -1;
    }
}

void PhoneNativeUtil::GetCpuHZ() {
    try {
        auto value = [](const char *method) { return Call(jc, method).AsInt(); };
        LogUtil::InfoFormat("PhoneNativeUtil", "GetCpuHZ",
                            "CPU最大频率 {0} CPU最小频率 {1} CPU当前频率 {2} CPU核数 {3}",
                            {eng::Value(value("GetMaxCPU")), eng::Value(value("GetMinCPU")),
                             eng::Value(value("GetCurCPU")), eng::Value(value("GetNumCores"))});
    } catch (const eng::Error &) {
        // The query is informative only.
    }
}

int PhoneNativeUtil::GetSDKVersion() { return int(Call(jc, "GetSystemSDKVersion").AsInt()); }
std::string PhoneNativeUtil::GetOSVersion() { return Text(Call(jc, "GetSystemVersion")); }
std::string PhoneNativeUtil::GetPhoneModel() { return Text(Call(jc, "GetPhoneModel")); }
int PhoneNativeUtil::GetDeviceOrientation() {
    return int(Call(androidToolsJc, "getDeviceOrientation").AsInt());
}
bool PhoneNativeUtil::IsAndroidNotchEnable() {
    return Call(notchUtilJc, "hasNotchInScreen_CurrentState").AsBool();
}
int PhoneNativeUtil::GetNotchHeight() { return int(Call(notchUtilJc, "getNotchPixelSize_height").AsInt()); }
std::string PhoneNativeUtil::GetChannelCategory() { return Text(Call(androidToolsJc, "getChannelCategery")); }
std::string PhoneNativeUtil::GetAndroidIMEI() { return Text(Call(kActivity, "getIMEI")); }
std::string PhoneNativeUtil::GetAndroidIMSI() { return Text(Call(kActivity, "getIMSI")); }
std::string PhoneNativeUtil::GetAndroidID() { return Text(Call(kActivity, "getAndroidId")); }
std::int64_t PhoneNativeUtil::GetPackageLastUpdateTime() {
    return Call(androidToolsJc, "getPackageLastUpdateTime").AsInt();
}

std::string PhoneNativeUtil::GetDeviceId() {
    std::string id = Text(Call(kEngineDevice, "deviceUniqueIdentifier"));
    if (!id.empty()) return id;
    LogUtil::Error("PhoneNativeUtil", "GetDeviceId", eng::Value("get_device_id_error"));
    return "get_device_id_error";
}

std::string PhoneNativeUtil::GetPhoneGraduation() {
    if (Call(androidToolsJc, "isEmulator").AsBool()) return kMiddle;
    eng::Value cpuName = Call(jc, "GetCpuName");
    auto &tables = DataProperty::DataListManager::Inst();
    if (cpuName.kind() == eng::Value::Kind::Text) {
        const std::string &name = cpuName.AsText();
        if (auto row = tables.GetData("CPUModel", name)) return row->GetString("value");
        if (auto table = tables.GetDataList("CPUModel")) {
            for (auto &[id, row] : table->GetEnumerator()) {
                const auto &rowName = row->Name();
                if (rowName && name.find(*rowName) != std::string::npos) return row->GetString("value");
            }
        }
    }
    auto [lowMem, highMem] = Bounds("RawSize");
    std::int64_t raw = GetPhoneRawSize();
    if (raw >= 1 && raw <= lowMem) return kLow;
    if (raw > lowMem && raw <= highMem) return kMiddle;
    auto [lowCpu, highCpu] = Bounds("MaxCpu");
    std::int64_t cpu = Call(jc, "GetMaxCPU").AsInt();
    if (cpu >= 1 && cpu <= lowCpu) return kLow;
    if (cpu <= highCpu) return kMiddle;
    auto sdkRow = tables.GetData("AndroidDevices", "SDKVersion");
    int sdkVersion = sdkRow ? CommonUtility::ReadIntText(sdkRow->GetString("value")).value_or(0) : 0;
    return GetSDKVersion() > sdkVersion ? kHigh : kLow;
}

std::string ClipboardUtil::GetClipboardManager() {
    eng::Value service = PhoneNativeUtil::Call("android.content.Context", "CLIPBOARD_SERVICE");
    return PhoneNativeUtil::Call(PhoneNativeUtil::kActivity, "getSystemService", {service}).AsText();
}

void ClipboardUtil::SetText(const std::string &text) {
    std::string manager = GetClipboardManager();
    if (manager.empty()) return;
    PhoneNativeUtil::Call(manager.c_str(), "setText", {eng::Value(text)});
}

std::string ClipboardUtil::GetText() {
    std::string manager = GetClipboardManager();
    if (manager.empty()) return "";
    return PhoneNativeUtil::Call(manager.c_str(), "getText").AsText();
}

void PermissionUtil::RequestPermission() { GameUtil::RequestPermission(); }

bool PermissionUtil::IsGranted(const std::string &permission) {
    return PhoneNativeUtil::Call(PhoneNativeUtil::kActivity, "hasPermission", {eng::Value(permission)})
        .AsBool();
}

void PermissionUtil::RequestPermission(const std::string &permission, const eng::Callback<void()> &callback) {
    if (!IsGranted(permission)) GameUtil::RequestSinglePermission(permission);
    if (callback) callback();
}

void PermissionUtil::RequestPermissionBeginLogin() {
    auto end = [] {
        auto &preferences = eng::Preferences::Shared();
        preferences.SetInt("RequestPermission", 1);
        preferences.Save();
    };
    int asked = eng::Preferences::Shared().GetInt("RequestPermission", 0);
    if (asked > 0 || IsGranted(kPhoneState)) {
        end();
        return;
    }
    auto &script = PlatformPorts::Installed().script;
    if (!script) return;
    script->ShowTipsWindow(
        "permission_phone_state", "TipsPermissionConfirm", "TipsPermissionCancle",
        [end] {
            if (!IsGranted(kPhoneState)) GameUtil::RequestSinglePermission(kPhoneState);
            end();
        },
        end);
}
