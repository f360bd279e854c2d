#pragma once
/// The client's process-wide switches: build and debug switches, the client version, the
/// last login and server kept in the preference store, and a few tunables read from the
/// table "GameClientConfig" (column "default") at every call.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/reflect_marks.h"

class REFLECTED CFG {
public:
    static inline bool isEnableDecalShadow = true;
    static inline std::string language = "chs";
    static inline bool debugMode = false;
    /// Resources come from downloaded bundles; false reads the project folders.
    static inline bool assetBundleMode = true;
    static inline bool loginInput = false;
    static inline bool mapGridDebug = false;
    static inline bool useReconnect = true;
    /// Sent with the account login; replaced at start by "GameClientConfig" row "Version".
    static inline std::string version = "1.9.0.0";
    static inline std::string updateVersion;
    static inline std::string updatePkgVersion;
    static inline bool generateAllResXml = false;
    static inline bool notchDebug = false;
    static inline bool VideoSelectionMode = false;
    /// Set once the application quits; singletons stop creating managers.
    static inline bool IsApplicationQuit = false;
    static inline bool IsWordCheck = true;
    /// Atlas texture count above which the dynamic fonts are cleared.
    static inline std::int32_t DFontsAtlasMaxCount = 0;
    static inline bool mRadioMode = false;
    /// Cache of TargetHudVisibleDis; -1 until read.
    static inline float targetHudVisibleDis = -1;

    static bool RadioMode() { return mRadioMode; }
    static void RadioMode(bool on) { mRadioMode = on; }

    /// The last login account; an empty value is not stored.
    static std::string lastLoginedID();
    static void lastLoginedID(const std::string &value);
    static std::string lastLoginedServerID();
    static void lastLoginedServerID(const std::string &value);
    static std::string lastLoginedServerIP();
    static void lastLoginedServerIP(const std::string &value);
    static std::string lastLoginedServerPort();
    static void lastLoginedServerPort(const std::string &value);
    static std::string lastLoginedServerName();
    static void lastLoginedServerName(const std::string &value);

    /// None for an empty key, else the stored text or "".
    static std::optional<std::string> GetPlayerPrefsValue(const std::string &key);
    /// Stores the text and saves the store.
    static void SavePlayerPrefs(const std::string &key, const std::string &value);

    /// True for the text "true", and when the row is absent.
    static bool IsVoiceEnable();
    /// False only for the text "false".
    static bool IsLogEnable();
    /// True for the text "true", and when the row is absent.
    static bool IsTcpLogEnable();
    static bool IsDebugLogEnable() { return true; }
    /// Map units within which target head-up widgets show.
    static float TargetHudVisibleDis();
};
