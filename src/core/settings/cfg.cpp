/*
 * Reads and writes the client's persistent login and server values, and answers switches from a
 * configuration table. Setters go through Store, which writes a value and saves at once; getters
 * read the preference store anew. The switches read their row on each call, while the head-up
 * distance is kept after its first successful read.
 */
#include "core/settings/cfg.h"

#include "core/tables/data_list_manager.h"
#include "engine/io/preferences.h"

namespace {

constexpr const char *kGameClientConfig = "GameClientConfig";
constexpr const char *kDefault = "default";
// Used while "GameClientConfig" has no row "TargetHudVisibleDis".
constexpr float kFallbackHudDistance = 15.0f;

// The text of a "GameClientConfig" row, none when the row is absent.
std::optional<std::string> Switch(const char *row) {
    auto data = DataProperty::DataListManager::Inst().GetData(kGameClientConfig, std::string(row));
    if (!data) return std::nullopt;
    return data->GetString(kDefault);
}

std::string Stored(const char *key) { return eng::Preferences::Shared().GetString(key); }

void Store(const char *key, const std::string &value) {
    auto &store = eng::Preferences::Shared();
    store.SetString(key, value);
    store.Save();
}

}  // namespace

// The key texts here identify values already saved on the device; a changed key would no longer
// find them.
std::string CFG::lastLoginedID() { return Stored("LoginUserID_DL"); }
void CFG::lastLoginedID(const std::string &value) {
    // An empty id leaves the previous account in place. The server setters below have no such
    // check and do store an empty text.
    if (value.empty()) return;
    Store("LoginUserID_DL", value);
}
std::string CFG::lastLoginedServerID() { return Stored("LastServerID_DL"); }
void CFG::lastLoginedServerID(const std::string &value) { Store("LastServerID_DL", value); }
std::string CFG::lastLoginedServerIP() { return Stored("LastServerIP_DL"); }
void CFG::lastLoginedServerIP(const std::string &value) { Store("LastServerIP_DL", value); }
std::string CFG::lastLoginedServerPort() { return Stored("LastServerPort_DL"); }
void CFG::lastLoginedServerPort(const std::string &value) { Store("LastServerPort_DL", value); }
std::string CFG::lastLoginedServerName() { return Stored("LastServerName_DL"); }
void CFG::lastLoginedServerName(const std::string &value) { Store("LastServerName_DL", value); }

std::optional<std::string> CFG::GetPlayerPrefsValue(const std::string &key) {
    if (key.empty()) return std::nullopt;
    return eng::Preferences::Shared().GetString(key);
}

void CFG::SavePlayerPrefs(const std::string &key, const std::string &value) { Store(key.c_str(), value); }

bool CFG::IsVoiceEnable() {
    auto text = Switch("VoiceEnable");
    // The comparison is exact: "True" or "1" switches voice off, while an absent row leaves it on.
    return !text || *text == "true";
}

bool CFG::IsLogEnable() {
    auto text = Switch("LogEnable");
    // Opposite test to IsVoiceEnable: an unexpected text such as "0" leaves logging on.
    return !text || *text != "false";
}

bool CFG::IsTcpLogEnable() {
    auto text = Switch("TcpLogEnable");
    return !text || *text == "true";
}

float CFG::TargetHudVisibleDis() {
    if (targetHudVisibleDis != -1) return targetHudVisibleDis;
    auto row =
        DataProperty::DataListManager::Inst().GetData(kGameClientConfig, std::string("TargetHudVisibleDis"));
    // The fallback is returned without being cached, so a row that becomes available later still
    // takes effect.
    if (!row) return kFallbackHudDistance;
    targetHudVisibleDis = row->GetFloat(kDefault);
    return targetHudVisibleDis;
}
