/*
 * Holds the player's settings in static members, mirrors changes to the preference store and takes
 * defaults from a configuration table. InitConfig loads the settings at start: a stored value
 * generally wins, otherwise the table row decides. The setters update the member and the store
 * together, and the music setters also pass the volume to the sound port. GetSceneEffectCullDist
 * depends on the display quality loaded there.
 */
#include "core/settings/setting_config.h"

#include <climits>
#include <optional>

#include "core/ports.h"
#include "core/tables/data_list_manager.h"
#include "core/tables/number_text.h"
#include "engine/core/error.h"
#include "engine/io/preferences.h"

namespace {

constexpr const char *kTable = "SettingConfig";
constexpr const char *kParam = "param";
// Usable as a marker because stored switches are 0 or 1, and StoredBool treats a negative number
// as absent.
constexpr std::int32_t kNotStored = -1;
constexpr std::int32_t kDefaultQuality = 3;

eng::Preferences &Store() { return eng::Preferences::Shared(); }

std::shared_ptr<DataProperty::Data> Row(const char *name) {
    return DataProperty::DataListManager::Inst().GetData(kTable, std::string(name));
}

std::int32_t RowInt(const char *name) {
    auto row = Row(name);
    // INT_MIN for an absent row makes tests such as RowInt(name) == 1 come out false.
    return row ? row->GetInt(kParam) : INT_MIN;
}

bool RowBool(const char *name) {
    auto row = Row(name);
    return row && row->GetBoolean(kParam);
}

float RowFloat(const char *name) {
    auto row = Row(name);
    return row ? row->GetFloat(kParam) : 0.0f;
}

// The text of a row read strictly: throws for a text that is not a number. An absent row
// or empty cell reads like a missing cell.
std::optional<std::string> RowText(const char *name) {
    auto row = Row(name);
    if (!row) return std::nullopt;
    auto text = row->Get(kParam);
    if (!text || text->empty()) return std::nullopt;
    return text;
}

std::int32_t RowIntStrict(const char *name) {
    auto text = RowText(name);
    return text ? DataProperty::ParseInt32Strict(*text) : INT_MIN;
}

float RowFloatStrict(const char *name) {
    auto text = RowText(name);
    return text ? DataProperty::ParseFloatStrict(*text) : 0.0f;
}

// A stored integer reads as true only when it is 1; nothing stored gives the default.
bool StoredBool(const char *key, bool fallback) {
    std::int32_t stored = Store().GetInt(key, kNotStored);
    // With fallback true, a stored 0 or 2 gives false and -1 gives true.
    return stored >= 0 ? stored == 1 : fallback;
}

void StoreBool(const char *key, bool on) { Store().SetInt(key, on ? 1 : 0); }

void MusicVolume(float volume) {
    // Without an installed sound port the volume is dropped; the member and the store still keep
    // it.
    if (auto &sound = CorePorts::InstalledSettings().sound) sound->MusicVolume(volume);
}

}  // namespace

void SettingConfig::ShownPcCount(std::int32_t level) {
    mShownPcCountLevel = level;
    Store().SetInt("ShownPcCountLevel", level);
}

std::int32_t SettingConfig::PlayerShownLimit() {
    // Lower levels show more players: 0 takes the high limit, 1 the medium one, and other numbers,
    // negative ones included, the low one.
    if (mShownPcCountLevel == 0) return PlayerShownHigh;
    if (mShownPcCountLevel == 1) return PlayerShownMedium;
    return PlayerShownLow;
}

void SettingConfig::ShowOtherPartner(bool on) {
    mShowOtherPartner = on;
    StoreBool("ShowOtherPartner", on);
}

void SettingConfig::BGMOn(bool on) {
    mBGMOn = on;
    StoreBool("BGMOn", on);
    // Switching off sends volume 0 but leaves mBGMValue alone, so a volume of 0.6 comes back when
    // music is switched on again.
    MusicVolume(on ? mBGMValue : 0.0f);
}

void SettingConfig::BGMValue(float volume) {
    mBGMValue = volume;
    Store().SetFloat("BGMValue", volume);
    Store().Save();
    // While music is off the new volume is only remembered; sending it would make the music
    // audible.
    if (mBGMOn) MusicVolume(volume);
}

void SettingConfig::SEOn(bool on) {
    mSEOn = on;
    StoreBool("SEOn", on);
}

void SettingConfig::SEValue(float volume) {
    mSEValue = volume;
    Store().SetFloat("SEValue", volume);
    Store().Save();
}

void SettingConfig::DisplayQuality(std::int32_t quality) {
    mDisplayQuality = quality;
    Store().SetInt("DefaultDisplayQuality", quality);
}

void SettingConfig::AntiAliasing(std::int32_t samples) {
    mAntiAliasing = samples;
    Store().SetInt("DefaultAntiAliasing", samples);
}

void SettingConfig::HighFps(std::int32_t on) {
    mHighFps = on;
    Store().SetInt("DefaultHighFps", on);
}

void SettingConfig::DarkenOn(bool on) {
    mDarkenOn = on;
    StoreBool("DarkenOn", on);
}

void SettingConfig::DarkenEffectHiden(bool on) {
    mDarkenEffectHiden = on;
    StoreBool("DarkenEffectHiden", on);
}

// Defines a setter whose member and store key both derive from Name: HangUpOn sets mHangUpOn and
// stores under "HangUpOn". Renaming one therefore changes its key too, and InitConfig must list
// the same text to read it back.
#define ACTIVITY_SWITCH(Name)           \
    void SettingConfig::Name(bool on) { \
        m##Name = on;                   \
        StoreBool(#Name, on);           \
    }
ACTIVITY_SWITCH(HangUpOn)
ACTIVITY_SWITCH(SweepReAllOn)
ACTIVITY_SWITCH(GuildSendOn)
ACTIVITY_SWITCH(EveryDayBossAMOn)
ACTIVITY_SWITCH(EveryDayBossPMOn)
ACTIVITY_SWITCH(OreAttackedOn)
ACTIVITY_SWITCH(BaseCarAttackedOn)
ACTIVITY_SWITCH(DefenceExercisesOn)
ACTIVITY_SWITCH(EnergyScrambleOn)
ACTIVITY_SWITCH(BBQOn)
ACTIVITY_SWITCH(CrossServerBossOn)
#undef ACTIVITY_SWITCH

bool SettingConfig::InitShownPc() {
    PlayerShownLow = RowInt("PlayerShownLow");
    PlayerShownMedium = RowInt("PlayerShownMedium");
    PlayerShownHigh = RowInt("PlayerShownHigh");
    // Goes through the setter, so the default level 1 is written to the store on the first run.
    ShownPcCount(Store().GetInt("ShownPcCountLevel", 1));
    std::int32_t partner = Store().GetInt("ShowOtherPartner", kNotStored);
    if (partner >= 0) {
        mShowOtherPartner = partner == 1;
    } else {
        // Also through the setter: the table's default becomes a stored value, and a later change
        // of the row no longer affects this player.
        ShowOtherPartner(RowBool("DefaultOtherPartner"));
    }
    return true;
}

void SettingConfig::InitConfig() {
    // An existing row overwrites the stored flag at each initialization; an absent row leaves it
    // as it was.
    if (auto sdkLog =
            DataProperty::DataListManager::Inst().GetData("GameClientConfig", std::string("SDKLogEnable")))
        Store().SetInt("SDKLogEnable", sdkLog->GetBoolean("default") ? 1 : 0);
    InitShownPc();

    // Must be set before BGMValue is called below, because that setter sends the volume only when
    // mBGMOn is true.
    mBGMOn = StoredBool("BGMOn", RowBool("DefaultBGM"));
    // Written through the property: saves the store and sets the music volume, which
    // brings the sound manager into being before the effect volume is read.
    BGMValue(Store().HasKey("BGMValue") ? Store().GetFloat("BGMValue") : RowFloat("DefaultBGMValue"));
    mSEOn = StoredBool("SEOn", RowBool("DefaultSE"));
    SEValue(Store().HasKey("SEValue") ? Store().GetFloat("SEValue") : RowFloat("DefaultSEValue"));

    std::int32_t quality = Store().GetInt("DefaultDisplayQuality", kNotStored);
    // A quality derived from the device grade goes into the member but not into the store, so it
    // is worked out again at the next start until DisplayQuality is set explicitly.
    if (quality == kNotStored) {
        auto &device = CorePorts::InstalledSettings().device;
        // Without a device port deviceName keeps its present text, which is then used for the row
        // lookup.
        if (device) deviceName = device->GetDeviceGrade();
        auto row = DataProperty::DataListManager::Inst().GetData("DisplayQuality", deviceName);
        quality = row ? row->GetInt("value") : kDefaultQuality;
    }
    mDisplayQuality = quality;

    // The row is read before StoredBool is entered, so malformed text in it throws even when a
    // stored value exists.
    mDarkenOn = StoredBool("DarkenOn", RowIntStrict("DefaultDarken") == 1);
    DarkenWaitTime = RowFloatStrict("DefaultDarkenTime");
    Darkness = RowFloatStrict("DefaultDarkness");
    mDarkenEffectHiden = StoredBool("DarkenEffectHiden", RowInt("DefaultDarkenEffectHiden") == 1);
    // HasKey is used here in place of a default, so with nothing stored the member keeps the value
    // it already has.
    if (Store().HasKey("DefaultAntiAliasing")) mAntiAliasing = Store().GetInt("DefaultAntiAliasing");
    if (Store().HasKey("DefaultHighFps")) mHighFps = Store().GetInt("DefaultHighFps");

    struct Switch {
        const char *name;
        bool *field;
    };
    const Switch switches[] = {
        {"HangUpOn", &mHangUpOn},
        {"SweepReAllOn", &mSweepReAllOn},
        {"GuildSendOn", &mGuildSendOn},
        {"EveryDayBossAMOn", &mEveryDayBossAMOn},
        {"EveryDayBossPMOn", &mEveryDayBossPMOn},
        {"OreAttackedOn", &mOreAttackedOn},
        {"BaseCarAttackedOn", &mBaseCarAttackedOn},
        {"DefenceExercisesOn", &mDefenceExercisesOn},
        {"EnergyScrambleOn", &mEnergyScrambleOn},
        {"BBQOn", &mBBQOn},
        {"CrossServerBossOn", &mCrossServerBossOn},
    };
    // An absent row gives INT_MIN, so an activity switch with neither a stored value nor a row
    // ends up off.
    for (const Switch &s : switches) *s.field = StoredBool(s.name, RowInt(s.name) == 1);
}

std::int32_t SettingConfig::GetSceneEffectCullDist() {
    auto row = Row("SceneEffectCullDist");
    std::string text = row ? row->GetString(kParam) : std::string();
    std::size_t start = 0;
    for (std::int32_t index = 0;; ++index) {
        std::size_t bar = text.find('|', start);
        // For "30|40|50" and quality 1, start is 3 and bar is 5, giving 40. This test precedes the
        // end check because the last entry has no bar after it: quality 2 still reads 50.
        if (index == mDisplayQuality)
            return DataProperty::ParseInt32Strict(std::string_view(text).substr(
                start, bar == std::string::npos ? std::string::npos : bar - start));
        // Reached when the entries run out, as for quality 3 in a list of three, or at once for a
        // negative quality.
        if (bar == std::string::npos || mDisplayQuality < 0)
            throw eng::Error("SceneEffectCullDist has no entry for display quality " +
                             std::to_string(mDisplayQuality));
        start = bar + 1;
    }
}
