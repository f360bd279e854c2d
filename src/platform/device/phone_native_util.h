#pragma once
/// Device queries from the phone's side (storage, memory, processor, system version,
/// model, notch, ids, channel category) and the device grade that picks the default
/// display quality from the tables "CPUModel" and "AndroidDevices".

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/callback.h"
#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"

class REFLECTED PhoneNativeUtil {
public:
    // The phone's classes behind the queries, reached by name.
    static constexpr const char *jc = "com.brenicgame.common.DeviceInfo";
    static constexpr const char *notchUtilJc = "com.brenicgame.notchtools.NotchTools";
    static constexpr const char *androidToolsJc = "com.brenicgame.common.AndroidTools";
    /// The application's current activity.
    static constexpr const char *kActivity = "currentActivity";
    /// The engine's own query of the device identifier.
    static constexpr const char *kEngineDevice = "engine.Device";

    /// Free storage in MiB; 100000000 when the query fails.
    static std::int64_t GetFreeDiskSpace();
    /// The memory size as the phone reports it; -1 when the query fails.
    static std::int64_t GetPhoneRawSize();
    static void GetCpuHZ();
    static int GetSDKVersion();
    static std::string GetOSVersion();
    static std::string GetPhoneModel();
    static std::string GetIOSPhoneModel() { return ""; }
    /// "Android_Low", "Android_Middle", "high" or a grade text of "CPUModel".
    static std::string GetPhoneGraduation();
    static int GetDeviceOrientation();
    static bool IsAndroidNotchEnable();
    static int GetNotchHeight();
    static void IOSNativeLog(const std::string &) {}
    /// Never empty: "get_device_id_error" (and an error line) when the engine has none.
    static std::string GetDeviceId();
    static std::string GetChannelCategory();
    static std::string GetAndroidIMEI();
    static std::string GetAndroidIMSI();
    static std::string GetAndroidID();
    static std::string RequestiOSIDFA() { return ""; }
    static std::string GetiOSIDFV() { return ""; }
    static std::int64_t GetPackageLastUpdateTime();

    /// One call of the phone's side; an error result (a thrown eng::Error) passes on.
    static eng::Value Call(const char *className, const char *method, const eng::Value::List &args = {});
};

/// The system clipboard.
class REFLECTED ClipboardUtil {
public:
    static void SetText(const std::string &text);
    static std::string GetText();
    /// The activity's clipboard service ("getSystemService" with the context's
    /// "CLIPBOARD_SERVICE"): the name the phone's side gives the manager, asked anew each call.
    static std::string GetClipboardManager();
};

/// Runtime permissions, and the one-time phone-state prompt before login.
class REFLECTED PermissionUtil {
public:
    static constexpr const char *kPhoneState = "android.permission.READ_PHONE_STATE";

    static void RequestPermission();
    /// Requests the permission when it is not granted, then runs the callback at once.
    static void RequestPermission(const std::string &permission, const eng::Callback<void()> &callback);
    static bool IsGranted(const std::string &permission);
    static void RequestPermissionBeginLogin();
};
