#pragma once
/// Small static services shared across the client: distances, geometry tests, number and
/// text functions, calls into the phone's side and the error-code tip (`GameUtil`),
/// tolerant conversions (`OKTUtil`), Unix time stamps (`LocalTimestamp`) and two helpers
/// for the scripts (`MibUtil`).

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/vec2.h"
#include "engine/core/error.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"
#include "engine/math/vector.h"
#include "engine/scene/transform.h"

namespace eng {
class Font;
}  // namespace eng

class REFLECTED GameUtil {
public:
    static constexpr const char *kAndroidTools = "com.brenicgame.common.AndroidTools";
    static constexpr const char *kActivity = "currentActivity";

    /// Shows the tip of a server result code through the scripts.
    static void ShowErrorCodeTips(int errorCode);

    static float DisPower(const std::optional<CommonUtility::Vec2> &from,
                          const std::optional<CommonUtility::Vec2> &to);
    static float DisPower(float fromX, float fromY, float toX, float toY);
    static float DisPower(float fromX, float fromY, const std::optional<CommonUtility::Vec2> &to);
    static float Dis(const std::optional<CommonUtility::Vec2> &from,
                     const std::optional<CommonUtility::Vec2> &to);
    static float Dis(float fromX, float fromY, float toX, float toY);
    static float Dis(float fromX, float fromY, const std::optional<CommonUtility::Vec2> &to);
    /// Range in tenths of a distance unit; strictly inside.
    static bool IsInRange(const eng::Vec3 &myPos, const eng::Vec3 &targetPos, float range);
    static bool IsPointInPolygon(eng::Vec2 point, const std::vector<eng::Vec2> &polygon);
    static bool IsPointInPolygon(const CommonUtility::Vec2 &point, const std::vector<eng::Vec2> &polygon);
    static bool IsPointInPolygon(const CommonUtility::Vec2 &point,
                                 const std::vector<CommonUtility::Vec2> &polygon);
    /// An angle above 180 degrees brought down by 360.
    static float CheckAngle(float value);
    static float FPSIntToFloat(int num) { return float(num) / 1000.0f; }
    static int FloatToInt1000(float num);
    /// "x,y,z"; anything else logs an error and gives zero. An empty text gives zero silently.
    static eng::Vec3 ParseVector3(std::string_view str);
    /// Display width in narrow cells: each UTF-16 unit below 256 counts 1, others 2.
    static int GetRealLen(std::string_view str);
    /// The text without characters outside the Basic Multilingual Plane, private-use and
    /// unassigned characters, and the dingbats U+2702 to U+27B0.
    static std::string DelEmoji(std::string_view str);
    /// Removes the absent entries in place, keeping the order of the others.
    template <class T>
    static void RemoveNull(std::vector<T> &list) {
        list.erase(std::remove_if(list.begin(), list.end(), [](const T &item) { return !item; }), list.end());
    }
    /// For scripts: the list without its nil entries and destroyed objects, which comes back
    /// after the call (`list = GameUtil.RemoveNull(list)`).
    static void RemoveNull(std::vector<eng::Value> *list);
    HIDDEN static bool DataNullCheck(const void *, const std::string &, bool) { return true; }
    /// The scripts' form: any value.
    static bool DataNullCheck(const eng::Value &, const std::string &, bool) { return true; }
    static bool CheckFileExists(const std::string &) { return true; }
    static std::string GetCachePath();
    /// Resets the dynamic text fonts whose atlas grew past the client switch.
    static void CheckDynamicFontCount();
    /// Clears the run-time glyphs of the font asset "UI/Font/SDFFont/DynamicFont/" + fontName
    /// when its atlas counts more textures than CFG.DFontsAtlasMaxCount.
    static void ClearDynamicFontTexture(const std::string &fontName);
    /// A font's atlas in textures of the engine's first atlas size.
    HIDDEN static int AtlasTextureCount(const eng::Font &font);
    static constexpr const char *kDynamicFontFolder = "UI/Font/SDFFont/DynamicFont/";
    static int GetDeviceOrientation();

    static void RequestPermission();
    static void RequestSinglePermission(const std::string &permission);
    static void InitAndroidComponent();
    static void ApplicationQuit();
    static void SetScreenBrightness(float value);
    static void RecoveryBrightness();
    static bool IsOpenNotification();
    static void OpenNotificationSettings();
    static bool JoinGroup(const std::string &groupId, const std::string &androidKey,
                          const std::string &iosKey);
    static int GetFDCount();
};

class REFLECTED OKTUtil {
public:
    static int ToInt(std::string_view value);
    static int ToInt(char value) { return value >= '0' && value <= '9' ? value - '0' : 0; }
    static float ToFloat(std::string_view value);
    static bool ToBool(std::string_view value);
    /// The member whose name is the text (case-sensitive), from the given names in value
    /// order; throws eng::Error for a text that names none.
    template <class E>
    HIDDEN static E ToEnum(std::string_view value,
                           const std::vector<std::pair<std::string_view, E>> &members) {
        for (const auto &[name, member] : members)
            if (name == value) return member;
        throw eng::Error("OKTUtil.ToEnum: no member named " + std::string(value));
    }
    /// The first node of rootBone's subtree (itself first, inactive nodes included) whose
    /// object name equals name; rootBone when none does.
    static eng::Handle<eng::Transform> GetChild(const std::string &name,
                                                eng::Handle<eng::Transform> rootBone);
    /// The same for the first name that contains name.
    static eng::Handle<eng::Transform> GetChildContanisName(const std::string &name,
                                                            eng::Handle<eng::Transform> rootBone);
};

/// Milliseconds and seconds since 1970-01-01 00:00:00, with no time-zone shift.
struct REFLECTED LocalDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
    bool operator==(const LocalDateTime &) const = default;
};

class REFLECTED LocalTimestamp {
public:
    /// 1970-01-01 00:00:00, with no time zone attached.
    static inline const LocalDateTime UnixStartTime{};
    static std::uint64_t GetUnixTimeStamp(const LocalDateTime &time);
    static int GetUnixTimeStampSeconds(const LocalDateTime &time);
    static LocalDateTime TimeStampToDateTime(std::uint64_t milliseconds);
    static LocalDateTime TimeStampToDateTime(int seconds);
    /// Milliseconds from 1970-01-01 of a clock reading (may be negative).
    static std::int64_t ToMilliseconds(const LocalDateTime &time);
    static LocalDateTime FromMilliseconds(std::int64_t milliseconds);
};

class REFLECTED MibUtil {
public:
    HIDDEN static bool DataNullCheck(const void *, const std::string &, bool) { return true; }
    /// The scripts' form: any value.
    static bool DataNullCheck(const eng::Value &, const std::string &, bool) { return true; }
    static int GetRealLen(std::string_view str) { return GameUtil::GetRealLen(str); }
};

/// Child-node search by object name.
class TransformUtil {
public:
    /// node itself for an empty name; else the first node of node's subtree (node first,
    /// then each child's subtree in order) whose object name equals name; none without.
    static eng::Handle<eng::Transform> FindTransform(eng::Handle<eng::Transform> node,
                                                     const std::string &name);
};
