/*
 * Holds the current language as a type and its name, and uses the name to pick table columns and
 * recognise postfixes. InitLocalization sets CN first, then replaces it through the mapping table
 * when the configuration allows. Every choice goes through SetLocalizationType, which updates the
 * state, stores it and then tells the SDK bridge. Changing the type reloads nothing by itself:
 * RefreshLoadedLocalizationData has to follow before loaded tables and texts change.
 */
#include "core/language/localization_util.h"

#include <clocale>
#include <exception>
#include <locale>

#include "core/log/log_util.h"
#include "core/ports.h"
#include "core/tables/data.h"
#include "core/tables/data_list.h"
#include "core/tables/data_list_manager.h"
#include "core/texts/text.h"
#include "core/util/game_util.h"
#include "engine/core/error.h"
#include "engine/io/preferences.h"

using BrenicLog::LogUtil;

namespace {

constexpr const char *kClass = "LocalizationUtil";
constexpr const char *kMappingAsset = "XML/Local/LanguageMapping";
constexpr const char *kMappingTable = "LanguageMapping";
// The culture whose number format every text of the client uses, whatever the language.
constexpr const char *kCulture = "zh-CN";

// The system's name of a culture: "zh-CN" is "zh_CN.UTF-8".
std::string SystemLocaleName(std::string culture) {
    for (char &c : culture)
        if (c == '-') c = '_';
    return culture + ".UTF-8";
}

// Fixes the process-wide number format to that of the culture, so that numbers are read
// and written with "." as the decimal point. A system without the culture's locale takes
// the plain one, whose number format is the same.
void FixNumberCulture() {
    // setlocale returns null and changes nothing when the system lacks the locale, which is what
    // leads to the "C" fallback.
    if (!std::setlocale(LC_NUMERIC, SystemLocaleName(kCulture).c_str())) std::setlocale(LC_NUMERIC, "C");
    // Streams follow the program's global locale; give it the plain number format only
    // when something switched it away, so its other categories stay as they are.
    if (std::use_facet<std::numpunct<char>>(std::locale()).decimal_point() != '.')
        std::locale::global(std::locale(std::locale(), std::locale::classic(), std::locale::numeric));
}

}  // namespace

std::optional<std::string> LocalizationTypeName(int value) {
    // Any int may be cast here, because the enum's underlying type is int. Values without a case,
    // such as the initial 0, fall through to nullopt.
    switch (LocalizationType(value)) {
        case LocalizationType::NONE:
            return "NONE";
        case LocalizationType::CN:
            return "CN";
        case LocalizationType::HK:
            return "HK";
        case LocalizationType::EN:
            return "EN";
        case LocalizationType::JP:
            return "JP";
        case LocalizationType::KR:
            return "KR";
        case LocalizationType::DE:
            return "DE";
        case LocalizationType::RU:
            return "RU";
        case LocalizationType::FR:
            return "FR";
        case LocalizationType::PT:
            return "PT";
        case LocalizationType::TH:
            return "TH";
        case LocalizationType::ES:
            return "ES";
        case LocalizationType::IT:
            return "IT";
        case LocalizationType::IND:
            return "IND";
        case LocalizationType::VN:
            return "VN";
    }
    return std::nullopt;
}

void LocalizationUtil::ResetForTest() {
    curType_ = LocalizationType(0);
    curName_.reset();
    DataProperty::DataListManager::languageSource = nullptr;
    // A fresh process starts with no stored choice, so InitLocalization follows the device.
    eng::Preferences::Shared().DeleteKey(languageSaveKey);
}

// The type and name are set before the SDK hook runs, so a hook that asks for the current language
// gets the new one.
void LocalizationUtil::SetLocalizationType(LocalizationType type) {
    curType_ = type;
    // Absent for a value without a name. Table naming then falls back to "CN", although IsDefault
    // still compares the type itself.
    curName_ = LocalizationTypeName(int(type));
    // The table registry names localised tables by the current type.
    DataProperty::DataListManager::languageSource = [] { return curName_.value_or("CN"); };
    auto &preferences = eng::Preferences::Shared();
    preferences.SetInt(languageSaveKey, int(type));
    preferences.Save();
    if (auto &localization = CorePorts::Installed().localization) localization->ChangeSDKLanguage();
}

bool LocalizationUtil::IsCurrentPostfix(std::string_view str) {
    // CN names carry no postfix, and an empty name would match every string.
    if (curType_ == LocalizationType::CN || !curName_ || curName_->empty()) return false;
    // The name needs something before the postfix: with EN, "Icon_EN" matches but "EN" alone
    // doesn't.
    if (str.size() <= curName_->size()) return false;
    return str.substr(str.size() - curName_->size()) == *curName_;
}

void LocalizationUtil::InitLocalization() {
    try {
        auto &localization = CorePorts::Installed().localization;
        std::string system = localization ? localization->SystemLanguageName() : "";
        auto &preferences = eng::Preferences::Shared();
        // Must be read before the SetLocalizationType call below, which overwrites the same key.
        // -1 stands for no stored choice.
        int stored = preferences.HasKey(languageSaveKey) ? preferences.GetInt(languageSaveKey) : -1;
        LogUtil::InfoFormat(
            kClass, "Init", "System Language:{0} Select:{1}",
            {eng::Value(system), eng::Value(LocalizationTypeName(stored).value_or(std::to_string(stored)))});
        // Comes before any table is read, so that decimal numbers in them are parsed with ".".
        FixNumberCulture();
        // The configuration lookup below needs a current type, because localised tables are named
        // by it. CN also remains the result if one of the early returns is taken.
        SetLocalizationType(LocalizationType::CN);

        auto &tables = DataProperty::DataListManager::Inst();
        // Only a row that says false stops here; a missing row lets the choice go on.
        if (auto row = tables.GetData("GameClientConfig", std::string("ShowLocalizationLanguage")))
            if (!OKTUtil::ToBool(row->GetString("default"))) return;

        auto &resources = CorePorts::Installed().resources;
        auto asset = resources ? resources->LoadPackageText(kMappingAsset) : std::nullopt;
        if (stored == -1 && !asset) return;
        // Reached only with a stored choice. There is no mapping to look it up in, so the branch
        // default is used.
        if (!asset) {
            SetLocalizationType(CurrBranchDefaultLocaizaitonType);
            return;
        }
        tables.Parse("", *asset);
        auto mapping = tables.GetDataList(kMappingTable);
        if (mapping) mapping->SetKeepCache(true);
        // The row key is a type name for a stored choice and the device's language name otherwise.
        // A stored 3 looks up "EN", a stored 7, which has no name, looks up "7", and with nothing
        // stored the system name is used. The row's "value" column then gives the type number.
        std::string rowName =
            stored != -1 ? LocalizationTypeName(stored).value_or(std::to_string(stored)) : system;
        auto row = mapping ? mapping->Get(rowName) : nullptr;
        SetLocalizationType(row ? LocalizationType(row->GetInt("value")) : CurrBranchDefaultLocaizaitonType);
    } catch (const std::exception &e) {
        LogUtil::Error(kClass, "InitLocalization", eng::Value(e.what()));
        // Whatever failed above, a type is still set.
        SetLocalizationType(CurrBranchDefaultLocaizaitonType);
    }
}

// The original path is the row key and the current type name is the column: with EN, the "EN" cell
// of that row is returned. CN skips the lookup, and a path without a row is returned unchanged.
std::string LocalizationUtil::LocalisedPath(const char *table, const std::string &path) {
    if (curType_ == LocalizationType::CN) return path;
    auto row = DataProperty::DataListManager::Inst().GetData(table, path);
    if (!row) return path;
    return row->GetString(curName_.value_or(""));
}

std::string LocalizationUtil::GetUIEffectLocalization(const std::string &effPath) {
    return LocalisedPath("UIEffectLocalization", effPath);
}

std::string LocalizationUtil::GetUITextureLocalization(const std::string &imagePath) {
    return LocalisedPath("UITextureLocalization", imagePath);
}

// Old tables are dropped first, so that binding the texts afterwards can't pick up data of the
// former language. The scene change comes last, when resources, atlases and texts are renewed.
// Absent ports are skipped, but the texts are bound in any case.
void LocalizationUtil::RefreshLoadedLocalizationData(bool isChangeLogin) {
    DataProperty::DataListManager::Inst().ClearAllData();
    auto &ports = CorePorts::Installed();
    if (ports.resources) ports.resources->InitResData();
    if (ports.localization) ports.localization->AtlasCleanup();
    TEXT::BindTable();
    if (isChangeLogin && ports.localization) ports.localization->ChangeScene("Login");
}
