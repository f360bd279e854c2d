/*
 * Implements the static helpers that scripts call for scene objects, images, files, device queries
 * and text shortening. Most check their handles and then hand the work to an engine service, so a
 * null object or transform ends in a log entry or an empty result, while malformed numbers and a
 * missing text component raise eng::Error. Location and date requests answer later through a
 * stored copy of the script's callback. Text shortening runs in two stages: the layout generator
 * counts the visible glyphs, then EllipsisWords cuts by UTF-16 units.
 */
#include "script/lua_util.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "core/log/composite_format.h"
#include "core/log/log_util.h"
#include "core/text/utf16.h"
#include "engine/assets/resources.h"
#include "engine/content/template.h"
#include "engine/core/error.h"
#include "engine/device/device.h"
#include "engine/io/confinement.h"
#include "engine/io/folders.h"
#include "engine/lua/lua_ref.h"
#include "engine/math/quat.h"
#include "engine/math/vector.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/text/text_generator.h"
#include "engine/ui/rect_transform.h"
#include "platform/location/localtion_helper.h"
#include "script/ports.h"

namespace LuaFramework {
namespace {

constexpr std::string_view kClass = "LuaUtil";
constexpr std::string_view kEllipsis = "...";

// Gives an empty handle for a null object after logging under the calling method's name, so
// callers just test the result and do nothing.
eng::Handle<eng::Transform> TransformOf(eng::Handle<eng::Object> object, std::string_view method) {
    if (!object) {
        BrenicLog::LogUtil::Error(kClass, method, eng::Value("the scene object is null"));
        return {};
    }
    return object->transform();
}

bool CheckTransform(const eng::Handle<eng::Transform> &transform, std::string_view method) {
    if (transform) return true;
    BrenicLog::LogUtil::Error(kClass, method, eng::Value("the transform is null"));
    return false;
}

// Accepts one decimal number with optional surrounding spaces and a leading plus: " +12 " gives
// 12, while "12a" and "" raise an error.
double ParseNumber(const std::string &text) {
    double value = 0;
    const char *begin = text.data();
    const char *end = begin + text.size();
    while (begin != end && *begin == ' ') ++begin;
    while (end != begin && end[-1] == ' ') --end;
    // std::from_chars takes a minus sign but no plus, so the plus is skipped by hand.
    if (begin != end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // Text left over after the number counts as an error, as does a value out of double's range.
    if (ec != std::errc() || ptr != end || begin == end)
        throw eng::Error(fmt::format("Int64Prsent: \"{}\" is not a number", text));
    return value;
}

/// The layout settings of a text component over its own rect, as the component lays itself out.
eng::TextSettings SettingsOf(eng::Text &text) {
    eng::TextSettings s;
    s.font = text.font();
    s.fontSize = text.fontSize();
    s.lineSpacing = text.lineSpacing();
    // Anchors run upper-left to lower-right, three to a row.
    int anchor = int(text.alignment());
    // Turns the anchor index into fractions of the rect, with y growing upwards: index 0 gives (0,
    // 1), the upper left; index 5 gives column 2 and row 1, so (1, 0.5), the middle right.
    s.alignment = {float(anchor % 3) * 0.5f, 1 - float(anchor / 3) * 0.5f};
    s.richText = text.supportRichText();
    s.horizontalOverflow = text.horizontalOverflow();
    s.verticalOverflow = text.verticalOverflow();
    s.color = text.color();
    s.rect = text.rectTransform().rect();
    return s;
}

bool IsBlank(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r'; }

/// How many UTF-16 units of `line` are shown when its first `glyphs` visible glyphs are: the
/// generator draws no blanks, and what it cuts off is always the end of the text.
int VisibleUnits(const std::u16string &line, int glyphs) {
    int drawn = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (IsBlank(line[i])) continue;
        // A surrogate pair is one glyph.
        if (line[i] >= 0xDC00 && line[i] <= 0xDFFF) continue;
        // Tested before counting, so the result is the index of the first glyph not shown. For "ab
        // cd" with 3 glyphs, a, b and c are counted and d stops the loop at 4; blanks before the
        // cut are included.
        if (drawn == glyphs) return int(i);
        ++drawn;
    }
    // Reached when the line has no more glyphs than the count given, so the whole line is visible.
    return int(line.size());
}

}  // namespace

void LuaUtil::ExecuteAction(const eng::Callback<void()> &action) {
    if (action) action();
}

eng::Value LuaUtil::Action(const eng::Value &func) {
    // Checks the type here so that a wrong argument fails at this call and not later, when the
    // callback would run.
    if (!func.Unbox<eng::LuaFunction>()) throw eng::Error("LuaUtil.Action: a function is expected");
    return func;
}

std::optional<std::string> LuaUtil::GetType(const std::string &classname) {
    const eng::reflect::TypeInfo *type = eng::reflect::TypeRegistry::Get().Find(classname);
    // Enums are registered too but are not classes, so they count as not found.
    if (!type || type->shape == eng::reflect::TypeInfo::Shape::Enum) return std::nullopt;
    return type->full_name;
}

eng::Handle<eng::Component> LuaUtil::AddComponent(eng::Handle<eng::Object> object,
                                                  const std::string &classname) {
    if (!object) return {};
    std::optional<std::string> type = GetType(classname);
    // An unknown class name gives an empty handle, as a null object does, without a log entry;
    // scripts have to test the result.
    if (!type) return {};
    return object->AddComponent(*type);
}

std::string LuaUtil::StringFormat(const std::string &format, const std::vector<eng::Value> &args) {
    return core::CompositeFormat(format, args);
}

std::shared_ptr<eng::ObjectTree> LuaUtil::LoadPrefab(const std::string &path) {
    return eng::Resources::Load<eng::ObjectTree>(path);
}

void LuaUtil::SetPos(eng::Handle<eng::Object> object, float x, float y, float z) {
    if (auto transform = TransformOf(object, "SetPos")) transform->position(eng::Vec3{x, y, z});
}

void LuaUtil::SetPos(eng::Handle<eng::Transform> transform, float x, float y, float z) {
    if (CheckTransform(transform, "SetPos")) transform->position(eng::Vec3{x, y, z});
}

void LuaUtil::SetLocalPos(eng::Handle<eng::Object> object, float x, float y, float z) {
    if (auto transform = TransformOf(object, "SetLocalPos")) transform->localPosition(eng::Vec3{x, y, z});
}

void LuaUtil::SetLocalPos(eng::Handle<eng::Transform> transform, float x, float y, float z) {
    if (CheckTransform(transform, "SetLocalPos")) transform->localPosition(eng::Vec3{x, y, z});
}

void LuaUtil::ResetTransform(eng::Handle<eng::Object> object) {
    if (auto transform = TransformOf(object, "ResetTransform")) ResetTransform(transform);
}

void LuaUtil::ResetTransform(eng::Handle<eng::Transform> transform) {
    if (!CheckTransform(transform, "ResetTransform")) return;
    transform->position(eng::Vec3{0, 0, 0});
    transform->rotation(eng::Quat::identity());
    // The scale is relative to the parent: under a parent of scale 2 the reset object still
    // appears at twice its size.
    transform->localScale(eng::Vec3{1, 1, 1});
}

std::string LuaUtil::GetTimeNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    // Fills the caller's own tm, where localtime would share a static one, and supplies tm_gmtoff,
    // the offset added below: 28800 seconds at UTC+8.
    localtime_r(&seconds, &local);
    // The local wall time counted as if it were universal time, as a local clock reads.
    double since = double(seconds + local.tm_gmtoff) +
                   double(duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000) / 1e6;
    return fmt::format("{}", since);
}

std::vector<eng::Value> LuaUtil::NewList() { return {}; }

void LuaUtil::SetImageTexture(eng::Handle<eng::UIImage> image, std::shared_ptr<eng::Texture> texture) {
    if (!image || !texture) return;
    // The size has to be read before the texture is moved into Create, which leaves this pointer
    // empty.
    eng::Rect whole(0, 0, float(texture->width()), float(texture->height()));
    image->sprite(eng::Sprite::Create(std::move(texture), whole, eng::Vec2{0, 0}));
}

void LuaUtil::SetImageTexture(eng::Handle<eng::RawImage> image, std::shared_ptr<eng::Texture> texture) {
    if (!image || !texture) return;
    eng::Vec2 size{float(texture->width()), float(texture->height())};
    image->texture(std::move(texture), size);
}

eng::Handle<eng::UIImage> LuaUtil::CreateImage(bool) {
    auto object = eng::Object::Create("Image");
    auto image = object->AddComponent<eng::UIImage>();
    image->raycastTarget = false;
    return image;
}

void LuaUtil::SetEffectPlayAutomatically(eng::Handle<eng::Animation> animation, bool play) {
    if (animation) animation->playAutomatically = play;
}

std::string LuaUtil::SetTextWithEllipsis(eng::Handle<eng::Text> text, const std::string &name,
                                         const std::string &words, bool isCross) {
    if (!text) throw eng::Error("LuaUtil.SetTextWithEllipsis: the text component is null");
    // Measured with the name and colon in front, because they take up room on the same line as the
    // words.
    const std::string line = name + ":" + words;
    eng::TextGenerator generator;
    generator.Populate(line, SettingsOf(*text));
    // The generator counts glyphs but EllipsisWords works in UTF-16 units, so the count is
    // converted over the same line.
    int visible = VisibleUnits(CommonUtility::ToUtf16(line), generator.characterCountVisible());
    return EllipsisWords(name, words, visible, isCross);
}

std::string LuaUtil::GetDeviceSetting(const std::string &key) {
    return eng::GetDevice().Setting(key).value_or("");
}

std::string LuaUtil::GetCachePath() { return eng::Folders::cache().generic_string(); }

std::string LuaUtil::GetPersistentPath() { return eng::Folders::persistent_data().generic_string(); }

void LuaUtil::CreateDirectory(const std::string &path) {
    const std::string folder =
        eng::ConfinePath(path, eng::FileAccess::Write, "LuaFramework.LuaUtil.CreateDirectory");
    std::error_code error;
    // The error_code overloads keep a failing file system call from throwing; the script gets no
    // result either way.
    if (!std::filesystem::exists(folder, error)) std::filesystem::create_directories(folder, error);
}

bool LuaUtil::FileExist(const std::string &path) {
    const std::string file = eng::ConfinePath(path, eng::FileAccess::Read, "LuaFramework.LuaUtil.FileExist");
    std::error_code error;
    // A directory at this path gives false, and so does a path that cannot be queried.
    return std::filesystem::is_regular_file(file, error);
}

bool LuaUtil::IsOpenLocationServices() {
    return eng::GetDevice().CallStatic(LocaltionHelper::kLocationClass, "isEnabledByUser", {}).AsBool();
}

void LuaUtil::GetLocaltionInfo(const eng::Callback<void(int, float, float)> &callback) {
    // The callback is captured by value because the position may arrive after this call has
    // returned and the reference is gone.
    LocaltionHelper::Inst().GetLocation([callback](int state, float longitude, float latitude) {
        if (callback) callback(state, longitude, latitude);
    });
}

float LuaUtil::GetBatteryLevel() {
    return float(eng::GetDevice().CallStatic(kToolsClass, "getBatteryLevel", {}).AsFloat());
}

bool LuaUtil::GetBatteryCharge() {
    return eng::GetDevice().CallStatic(kToolsClass, "getBatteryState", {}).AsBool();
}

int LuaUtil::GetNetworkState() {
    eng::Value state = eng::GetDevice().CallStatic(kNetworkClass, "internetReachability", {});
    std::int64_t value = state.is_null() ? 0 : state.AsInt();
    // A null answer or a number other than 1 and 2 is reported as 0, so scripts see just three
    // states.
    return value == 1 || value == 2 ? int(value) : 0;
}

void LuaUtil::PickDate(const eng::Callback<void(std::string)> &picked) {
    // Holds its own shared pointer, so the picker outlives a change of the installed ports during
    // the call.
    auto picker = ScriptPorts::Installed().datePicker;
    if (!picker) {
        // The UI layer installs its date picker; a run without one has nothing to open.
        BrenicLog::LogUtil::Error(kClass, "PickDate", eng::Value("no date picker is installed"));
        return;
    }
    picker->PickDate([picked](const std::string &date) {
        if (picked) picked(date);
    });
}

float LuaUtil::Int64Prsent(const std::string &numerator, const std::string &denominator) {
    // Both texts are parsed before the zero test, so a malformed numerator raises an error even
    // when the denominator is 0. Digits beyond double's precision are rounded, which a ratio
    // returned as float does not show.
    double top = ParseNumber(numerator);
    double bottom = ParseNumber(denominator);
    if (bottom == 0) return 0;
    return float(top / bottom);
}

std::string LuaUtil::EllipsisWords(const std::string &name, const std::string &words, int visibleCount,
                                   bool isCross) {
    // Lengths count UTF-16 units, as the text layout counts characters.
    const std::u16string units = CommonUtility::ToUtf16(words);
    const int nameLength = int(CommonUtility::ToUtf16(name).size());
    const int wordsLength = int(units.size());
    // The 1 stands for the colon. A 4-unit name with 30 units of words needs 35 visible units to
    // stay uncut.
    if (nameLength + 1 + wordsLength <= visibleCount) return words;
    const int reserve = isCross ? kCrossReserve : kReserve;
    // Words no longer than the reserve are kept whole and still get the dots.
    if (wordsLength <= reserve) return words + std::string(kEllipsis);
    // With 25 visible units, 30 units of words keep 25 - 8 = 17, or 25 - 20 = 5 when isCross is
    // set. A visible count below the reserve is clamped to 0, leaving just the dots.
    std::size_t keep = std::size_t(std::clamp(visibleCount - reserve, 0, wordsLength));
    // Never split a surrogate pair.
    if (keep > 0 && keep < units.size() && units[keep - 1] >= 0xD800 && units[keep - 1] <= 0xDBFF) --keep;
    return CommonUtility::FromUtf16(std::u16string_view(units).substr(0, keep)) + std::string(kEllipsis);
}

}  // namespace LuaFramework
