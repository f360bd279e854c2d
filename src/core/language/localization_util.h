#pragma once
/// The current localisation type and its name ("EN"), which is the postfix of localised
/// tables, sprites and paths. It is chosen at start-up from the stored choice or the
/// device language through the mapping table, stored on every change, and a change is
/// applied to tables and texts by RefreshLoadedLocalizationData.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/reflect_marks.h"

enum class REFLECTED LocalizationType {
    NONE = -1,
    CN = 1,
    HK = 2,
    EN = 3,
    JP = 10,
    KR = 11,
    DE = 12,
    RU = 13,
    FR = 14,
    PT = 15,
    TH = 16,
    ES = 17,
    IT = 18,
    IND = 19,
    VN = 20,
};

/// The name of a type ("EN"); absent for a value that no type has.
std::optional<std::string> LocalizationTypeName(int value);

class REFLECTED LocalizationUtil {
public:
    // Scripts get the members marked SCRIPTED alone, the type properties read-only.
    static inline const std::string languageSaveKey = "CurLanguage";
    SCRIPTED static inline std::string LocalizationConfigFileName = "LocalizationConfig";
    static inline ::LocalizationType CurrBranchDefaultLocaizaitonType = ::LocalizationType::CN;

    /// Set through SetLocalizationType.
    READ_ONLY SCRIPTED static ::LocalizationType CurLocalizationType() { return curType_; }
    static void CurLocalizationType(::LocalizationType type) { SetLocalizationType(type); }
    /// Absent until the start-up choice.
    PROPERTY SCRIPTED static const std::optional<std::string> &CurLocalizationTypeString() {
        return curName_;
    }
    PROPERTY SCRIPTED static ::LocalizationType DefaultLocalizationType() { return ::LocalizationType::CN; }
    PROPERTY SCRIPTED static std::string DefaultLocalizationTypeString() { return "CN"; }

    /// Sets and stores the type, then calls the SDK bridge's language hook.
    SCRIPTED static void SetLocalizationType(::LocalizationType type);
    SCRIPTED static bool IsDefault() { return curType_ == ::LocalizationType::CN; }
    SCRIPTED static int GetCurPostfixLength() { return curName_ ? int(curName_->size()) : 0; }
    /// Whether a name ends with the current type name (never while the type is CN).
    SCRIPTED static bool IsCurrentPostfix(std::string_view str);

    /// The start-up choice; always leaves a type set.
    SCRIPTED static void InitLocalization();
    SCRIPTED static std::string GetUIEffectLocalization(const std::string &effPath);
    SCRIPTED static std::string GetUITextureLocalization(const std::string &imagePath);
    /// Reloads the tables and texts for the current type; with isChangeLogin, back to "Login".
    SCRIPTED static void RefreshLoadedLocalizationData(bool isChangeLogin);

    /// Back to the unset state of a fresh process, without a stored choice (tests).
    HIDDEN static void ResetForTest();

private:
    static std::string LocalisedPath(const char *table, const std::string &path);
    static inline ::LocalizationType curType_ = ::LocalizationType(0);
    static inline std::optional<std::string> curName_;
};
