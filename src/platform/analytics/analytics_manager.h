#pragma once
/// The analytics facades: the points where the game reports analytics events. No
/// analytics service is linked into this build, so every report does nothing; the calls
/// and their arguments are the whole contract.

#include <map>
#include <string>

#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"

class REFLECTED AnalyticsManager {
public:
    using Properties = std::map<std::string, eng::Value>;

    static inline std::string appId = "debug-appid";
    /// The analytics receiver's address; none in this build.
    static inline std::string serverUrl;
    static inline std::map<std::string, std::string> timeEventDic;

    static void OnStartAnalytics() {}
    static void Logout() {}
    static void TrackEventNoCountry(const std::string &, const Properties &, const std::string &) {}
    static void TrackEvent(const std::string &, const Properties &, const std::string &) {}
    static void Login(const std::string &) {}
    /// The visitor id of the account login: empty.
    static std::string GetDistinctId() { return ""; }
    static void EnableLog(bool, const std::string &) {}
    static void SetSuperProperties(const Properties &, const std::string &) {}
    static void UnsetSuperProperty(const std::string &, const std::string &) {}
    static void ClearSuperProperties(const std::string &) {}
    static void SetTimeEvent(const std::string &, const std::string &) {}
    static void SetFirstEvent(const std::string &, const Properties &) {}
    static Properties GetSuperProperties() { return {}; }
    static bool CheckIsInput() { return false; }
};

class REFLECTED VolcengineSDKUtil {
public:
    static void Init() {}
    static void SetUserUniqueID(const std::string &) {}
    static void SetRegisterEvent() {}
    static void RecordEvent(const std::string &, const std::string &) {}
    static void RecordPay(const std::string &) {}
};
