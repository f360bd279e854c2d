/*
 * Does the client's small shared jobs: distances, point tests, text measuring and cleaning, font
 * upkeep and calendar arithmetic. Calls to the phone go through two helpers that pass a method
 * name and its arguments to the device. Scripts and font assets are reached through the installed
 * ports, after a check that the port is there. The date functions all meet in one pair of
 * conversions between a calendar reading and a signed count of milliseconds.
 */
#include "core/util/game_util.h"

#include <unicode/uchar.h>

#include <chrono>
#include <cmath>

#include "core/log/log_util.h"
#include "core/math/math_util.h"
#include "core/ports.h"
#include "core/settings/cfg.h"
#include "core/text/number_text.h"
#include "core/text/split.h"
#include "core/text/utf16.h"
#include "engine/device/device.h"
#include "engine/io/folders.h"
#include "engine/text/font.h"
#include "engine/ui/text.h"

namespace {

eng::Value Android(const char *method, const eng::Value::List &args = {}) {
    return eng::GetDevice().CallStatic(GameUtil::kAndroidTools, method, args);
}

eng::Value Activity(const char *method, const eng::Value::List &args = {}) {
    return eng::GetDevice().CallStatic(GameUtil::kActivity, method, args);
}

// Counts the edges that a ray from the point towards larger x crosses; an odd count means inside.
// For the square (0,0), (2,0), (2,2), (0,2) and the point (1,1), the edge at x = 2 flips the flag
// and the one at x = 0 does not, so the result is true.
template <class P>
bool EvenOdd(float px, float py, const std::vector<P> &polygon) {
    bool inside = false;
    if (polygon.empty()) return false;
    // j trails i by one vertex and starts at the last, which adds the closing edge. The empty
    // check must come first, or size() - 1 would wrap.
    std::size_t j = polygon.size() - 1;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        float xi = polygon[i].x, yi = polygon[i].y, xj = polygon[j].x, yj = polygon[j].y;
        // The first half holds only if the edge's ends lie on different sides of py. It must stay
        // first: level edges stop there, so the division never sees yj - yi equal to zero.
        if ((py < yj) != (py < yi) && px - xi < (xj - xi) * (py - yi) / (yj - yi)) inside = !inside;
        j = i;
    }
    return inside;
}

}  // namespace

void GameUtil::ShowErrorCodeTips(int errorCode) {
    if (auto *script = CorePorts::Installed().script.get())
        script->Call("ErrorCodeUtil.ShowTipsByErrorCode", {eng::Value(errorCode)});
}

float GameUtil::DisPower(const std::optional<CommonUtility::Vec2> &from,
                         const std::optional<CommonUtility::Vec2> &to) {
    // A missing point gives 0, the same as two points in one place; a caller that must tell them
    // apart has to check first.
    if (!from || !to) return 0;
    float dx = from->x - to->x, dy = from->y - to->y;
    return dx * dx + dy * dy;
}

void GameUtil::RemoveNull(std::vector<eng::Value> *list) {
    if (!list) return;
    std::erase_if(*list, [](const eng::Value &item) {
        return item.is_null() || (item.kind() == eng::Value::Kind::Entity && !item.AsEntity());
    });
}

float GameUtil::DisPower(float fromX, float fromY, float toX, float toY) {
    float dx = toX - fromX, dy = toY - fromY;
    return dx * dx + dy * dy;
}

float GameUtil::DisPower(float fromX, float fromY, const std::optional<CommonUtility::Vec2> &to) {
    if (!to) return 0;
    return DisPower(fromX, fromY, to->x, to->y);
}

float GameUtil::Dis(const std::optional<CommonUtility::Vec2> &from,
                    const std::optional<CommonUtility::Vec2> &to) {
    return std::sqrt(DisPower(from, to));
}
float GameUtil::Dis(float fromX, float fromY, float toX, float toY) {
    return std::sqrt(DisPower(fromX, fromY, toX, toY));
}
float GameUtil::Dis(float fromX, float fromY, const std::optional<CommonUtility::Vec2> &to) {
    return std::sqrt(DisPower(fromX, fromY, to));
}

bool GameUtil::IsInRange(const eng::Vec3 &myPos, const eng::Vec3 &targetPos, float range) {
    // Squares are compared, which saves the root: a range of 50 becomes 5 units, so 25 must exceed
    // the squared distance.
    float tenth = 0.1f * range;
    float dx = myPos.x - targetPos.x, dy = myPos.y - targetPos.y, dz = myPos.z - targetPos.z;
    return tenth * tenth > dx * dx + dy * dy + dz * dz;
}

bool GameUtil::IsPointInPolygon(eng::Vec2 point, const std::vector<eng::Vec2> &polygon) {
    return EvenOdd(point.x, point.y, polygon);
}
bool GameUtil::IsPointInPolygon(const CommonUtility::Vec2 &point, const std::vector<eng::Vec2> &polygon) {
    return EvenOdd(point.x, point.y, polygon);
}
bool GameUtil::IsPointInPolygon(const CommonUtility::Vec2 &point,
                                const std::vector<CommonUtility::Vec2> &polygon) {
    return EvenOdd(point.x, point.y, polygon);
}

// 270 gives a = 90 and then 90 - 180 = -90. 180 itself gives a = 0 and comes back as 180. Nothing
// is brought up: -200 stays -200.
float GameUtil::CheckAngle(float value) {
    float a = value - 180.0f;
    if (a > 0) return a - 180.0f;
    if (value == 0) return 0;
    return a + 180.0f;
}

int GameUtil::FloatToInt1000(float num) { return CommonUtility::MATH::FloatToInt1000(num); }

eng::Vec3 GameUtil::ParseVector3(std::string_view str) {
    if (str.empty()) return {};
    auto parts = CommonUtility::SplitText(str, ",", true);
    if (parts.size() == 3) {
        auto x = CommonUtility::ReadFloatText(parts[0]);
        auto y = CommonUtility::ReadFloatText(parts[1]);
        auto z = CommonUtility::ReadFloatText(parts[2]);
        // All three parts must read as numbers; "1,2" or "1,x,3" falls through to the log entry
        // and zero.
        if (x && y && z) return {*x, *y, *z};
    }
    BrenicLog::LogUtil::Error("UIScroller", "AddItem", eng::Value("位置字段配置错误:" + std::string(str)));
    return {};
}

int GameUtil::GetRealLen(std::string_view str) {
    int length = 0;
    // A character outside the BMP is two units, both above 255, so it counts 4; "a中" counts 1 + 2
    // = 3.
    for (char16_t unit : CommonUtility::ToUtf16(str)) length += unit < 256 ? 1 : 2;
    return length;
}

std::string GameUtil::DelEmoji(std::string_view str) {
    std::u16string units = CommonUtility::ToUtf16(str);
    std::u16string kept;
    kept.reserve(units.size());
    for (char16_t unit : units) {
        // Surrogates have a category of their own in ICU, so the type test below would let them
        // through.
        if (unit >= 0xD800 && unit <= 0xDFFF) continue;  // every character outside the BMP
        if (unit >= 0x2702 && unit <= 0x27B0) continue;
        auto type = u_charType(UChar32(unit));
        if (type == U_PRIVATE_USE_CHAR || type == U_UNASSIGNED) continue;
        kept.push_back(unit);
    }
    return CommonUtility::FromUtf16(kept);
}

std::string GameUtil::GetCachePath() { return eng::Folders::cache().string(); }

void GameUtil::CheckDynamicFontCount() {
    for (const char *font : {"SourceHanSansCN-Medium SDFAA", "Symbola SDFAA", "LINESeedJP_A_TTF_Rg SDFAA",
                             "NanumBarunGothicBold SDFAA"})
        ClearDynamicFontTexture(font);
}

int GameUtil::AtlasTextureCount(const eng::Font &font) {
    // The engine keeps a font's glyphs in one atlas that doubles as it fills; it is counted
    // in textures of its first size, so the count follows what the glyphs hold.
    int side = font.atlasSize() / eng::Font::kFirstAtlasSize;
    // The atlas is square, so a side of 4 first sizes counts as 16 textures.
    return side * side;
}

void GameUtil::ClearDynamicFontTexture(const std::string &fontName) {
    auto *fonts = CorePorts::Installed().fonts.get();
    auto asset = fonts ? fonts->LoadFontAsset(kDynamicFontFolder + fontName) : nullptr;
    if (!asset || !asset->font) return;
    if (AtlasTextureCount(*asset->font) > CFG::DFontsAtlasMaxCount) asset->font->ClearDynamicGlyphs();
}

int GameUtil::GetDeviceOrientation() { return int(Android("getDeviceOrientation").AsInt()); }
void GameUtil::RequestPermission() { Activity("requestPermission"); }
void GameUtil::RequestSinglePermission(const std::string &permission) {
    Activity("requestSinglePermission", {eng::Value(permission)});
}
void GameUtil::InitAndroidComponent() { Activity("initAndroidComponent"); }
void GameUtil::ApplicationQuit() { Android("exitGame"); }
void GameUtil::SetScreenBrightness(float value) { Android("setLight", {eng::Value(value)}); }
void GameUtil::RecoveryBrightness() { Android("recoveryLight"); }
bool GameUtil::IsOpenNotification() { return Android("isNotificationEnabled").AsBool(); }
void GameUtil::OpenNotificationSettings() { Android("openNotificationSettings"); }
bool GameUtil::JoinGroup(const std::string &, const std::string &androidKey, const std::string &) {
    return Android("joinQQGroup", {eng::Value(androidKey)}).AsBool();
}
int GameUtil::GetFDCount() { return int(Android("getFdCount").AsInt()); }

// Text that the reader rejects becomes 0, 0.0 or false in these three, so a caller cannot tell it
// from a real zero.
int OKTUtil::ToInt(std::string_view value) { return CommonUtility::ReadIntText(value).value_or(0); }
float OKTUtil::ToFloat(std::string_view value) { return CommonUtility::ReadFloatText(value).value_or(0.0f); }
bool OKTUtil::ToBool(std::string_view value) { return CommonUtility::ReadBoolText(value).value_or(false); }

// ---- LocalTimestamp ----

std::int64_t LocalTimestamp::ToMilliseconds(const LocalDateTime &t) {
    using namespace std::chrono;
    auto days = sys_days(year_month_day(year(t.year), month(unsigned(t.month)), day(unsigned(t.day))));
    auto ms = duration_cast<milliseconds>(days.time_since_epoch()).count();
    // The hour is widened first, so the sum is done in 64 bits. 01:01:01 gives (60 + 1) * 60 + 1 =
    // 3661 seconds, or 3661000 ms on top of the days.
    return ms + ((std::int64_t(t.hour) * 60 + t.minute) * 60 + t.second) * 1000 + t.millisecond;
}

LocalDateTime LocalTimestamp::FromMilliseconds(std::int64_t ms) {
    using namespace std::chrono;
    // Rounds the day down, not towards zero, so that rest stays within 0 to 86399999 for times
    // before 1970. -1 ms gives day -1 and rest 86399999, which is 1969-12-31 23:59:59.999.
    std::int64_t dayCount = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
    std::int64_t rest = ms - dayCount * 86400000;
    year_month_day date{sys_days(days(dayCount))};
    LocalDateTime out;
    out.year = int(date.year());
    out.month = int(unsigned(date.month()));
    out.day = int(unsigned(date.day()));
    out.hour = int(rest / 3600000);
    out.minute = int(rest / 60000 % 60);
    out.second = int(rest / 1000 % 60);
    out.millisecond = int(rest % 1000);
    return out;
}

// A reading before 1970 wraps to a huge unsigned number; the unsigned TimeStampToDateTime casts it
// back to the same negative count.
std::uint64_t LocalTimestamp::GetUnixTimeStamp(const LocalDateTime &time) {
    return std::uint64_t(ToMilliseconds(time));
}

int LocalTimestamp::GetUnixTimeStampSeconds(const LocalDateTime &time) {
    std::int64_t ms = ToMilliseconds(time);
    return int(ms / 1000);
}

LocalDateTime LocalTimestamp::TimeStampToDateTime(std::uint64_t milliseconds) {
    return FromMilliseconds(std::int64_t(milliseconds));
}

LocalDateTime LocalTimestamp::TimeStampToDateTime(int seconds) {
    // Widened first, since seconds * 1000 would overflow an int beyond about 2.1 million seconds.
    return FromMilliseconds(std::int64_t(seconds) * 1000);
}
