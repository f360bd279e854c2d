/*
 * Splits table cells into strings and numbers, and turns animation and effect rows into shared
 * records. A load fetches the row, parses it into a fresh record, and offers that record to a
 * cache keyed by row id. The cache keeps the first record stored under an id, so callers that load
 * the same row share one object. Animations go into a map the caller passes in, effects into the
 * static maps of EffectDic. A missing row is logged and gives null, and a malformed cell inside a
 * row is handled without giving up the row.
 */
#include "actors/engines/data_wrapper.h"

#include <algorithm>
#include <string_view>

#include "actors/timeline/anim_dic.h"
#include "actors/timeline/anim_info.h"
#include "actors/timeline/effect_dic.h"
#include "actors/timeline/effect_info.h"
#include "core/log/log_util.h"
#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"
#include "core/text/number_text.h"
#include "core/text/split.h"
#include "engine/core/error.h"

namespace Engine {

std::vector<std::string> DataWrapper::ParseArray(const std::string &text) {
    return CommonUtility::SplitText(text, separator, true);
}

// The early return matters because ParseArray keeps empty items, so "" would otherwise come back
// as one empty item rather than an empty list.
std::vector<std::string> DataWrapper::ParseArrayString(const std::string &text) {
    if (text.empty()) return {};
    return ParseArray(text);
}

// One bad item discards the whole list, since the throw leaves before anything is returned. "3||7"
// gives {3, 7}, while "3||" throws because its second item is empty.
std::vector<int> DataWrapper::ParseArrayInt(const std::string &text) {
    std::vector<int> values;
    for (const std::string &item : ParseArrayString(text)) {
        auto value = CommonUtility::ReadIntText(item);
        if (!value) throw eng::Error("DataWrapper.ParseArrayInt: not an int: " + item);
        values.push_back(*value);
    }
    return values;
}

std::vector<float> DataWrapper::ParseArrayFloat(const std::string &text) {
    std::vector<float> values;
    for (const std::string &item : ParseArrayString(text)) {
        auto value = CommonUtility::ReadFloatText(item);
        if (!value) throw eng::Error("DataWrapper.ParseArrayFloat: not a number: " + item);
        values.push_back(*value);
    }
    return values;
}

// The lenient counterpart of ParseArrayInt. It goes through ParseArray, so an empty text is not
// filtered out and yields {0} with a log entry.
std::vector<int> DataWrapper::ParseIntArray(const std::string &text) {
    std::vector<int> values;
    for (const std::string &item : ParseArray(text)) {
        auto value = CommonUtility::ReadIntText(item);
        if (!value)
            BrenicLog::LogUtil::ErrorFormat("DataWrapper", "ParseIntArray",
                                            "解析配置文件错误：{0} ===》 {1} 无法解析成int", {text, item});
        // The 0 keeps later items at their positions: "4||x||6" gives {4, 0, 6}.
        values.push_back(value.value_or(0));
    }
    return values;
}

// The view covers the single char parameter without a terminator, so its length of 1 has to be
// given. It is valid only while this call runs.
std::vector<std::string> DataWrapper::GetSplitString(const std::string &text, char ch) {
    return CommonUtility::SplitText(text, std::string_view(&ch, 1), false);
}

void DataWrapper::InitAnimation(const std::string &index) {
    (void)index;
    AnimDic::Init();
}

// Rows are fetched by the table name in index, but the cache key is the id alone. A cache
// therefore has to serve one table, or rows with equal ids would hide each other.
std::shared_ptr<AnimInfo> DataWrapper::LoadAnimData(std::map<std::int32_t, std::shared_ptr<AnimInfo>> &cache,
                                                    const std::string &index, std::int32_t id) {
    auto row = DataProperty::DataListManager::Inst().GetData(index, id);
    if (!row) {
        BrenicLog::LogUtil::ErrorFormat("DataWrapper", "LoadingAnimData", " Animation.xml中不包含id：{0}",
                                        {id});
        return nullptr;
    }
    auto info = ParseAnimData(*row);
    // emplace leaves an existing entry untouched. Returning at->second instead of info hands out
    // the record that earlier callers already hold.
    auto [at, added] = cache.emplace(info->ID, info);
    (void)added;
    return at->second;
}

std::shared_ptr<AnimInfo> DataWrapper::ParseAnimData(const DataProperty::Data &row) {
    auto info = std::make_shared<AnimInfo>();
    info->ID = row.ID();
    info->Name = row.GetString("anim");
    // A negative length is raised to 0, so users of During need not handle one.
    info->During = std::max(0.0f, row.GetFloat("len"));
    info->ModelName = row.GetString("model_name");
    // The model name keeps equal clip names of different models apart: model "wolf" with clip
    // "run" gives "wolf_run", and without a model the key is just "run".
    info->Key = info->ModelName.empty() ? info->Name : info->ModelName + "_" + info->Name;
    std::string effects = row.GetString("effect");
    if (!effects.empty()) {
        // Effect is created only for a filled cell, so an unset value means the row lists no
        // effects. Code that reads it has to test it first.
        info->Effect.emplace();
        for (const std::string &item : ParseArrayString(effects)) {
            auto value = CommonUtility::ReadIntText(item);
            if (!value)
                BrenicLog::LogUtil::ErrorFormat("AnimInfo", "InitEffectData", "animId:{0}  无法转换成int {1}",
                                                {info->ID, item});
            // An unreadable id is stored as 0, so the list keeps one entry per item in the cell.
            info->Effect->push_back(value.value_or(0));
        }
    }
    for (const std::string &item : ParseArrayString(row.GetString("camera_shake")))
        info->Shakes.push_back(SkillShakeCameraData::Parse(item));
    // Ascending delay lets a reader go through the shakes in time order. The stable sort keeps
    // shakes with equal delay in the order of the cell.
    std::stable_sort(
        info->Shakes.begin(), info->Shakes.end(),
        [](const SkillShakeCameraData &a, const SkillShakeCameraData &b) { return a.delay < b.delay; });
    return info;
}

// An entry is "type:id:delay", so "1:20:0.5" gives type 1, id 20 and delay 0.5. Any other number
// of fields returns the default record without a log entry, while three fields with an unreadable
// one are logged.
SkillShakeCameraData SkillShakeCameraData::Parse(const std::string &text) {
    SkillShakeCameraData none;
    auto fields = CommonUtility::SplitText(text, ":", true);
    if (fields.size() != 3) return none;
    auto type = CommonUtility::ReadIntText(fields[0]);
    auto id = CommonUtility::ReadIntText(fields[1]);
    auto delay = CommonUtility::ReadFloatText(fields[2]);
    if (!type || !id || !delay) {
        // A broken entry schedules nothing; the rest of the row still plays.
        BrenicLog::LogUtil::ErrorFormat("SkillShakeCameraData", "Parse", "camera_shake 无法解析：{0}",
                                        {text});
        return none;
    }
    return {CameraShakeType(*type), *id, *delay};
}

namespace {

// Both LoadEffectData overloads end here. The key is the row's own id, so a load by name and a
// load by id of one row return the same record.
std::shared_ptr<EffectInfo> CacheEffect(std::shared_ptr<EffectInfo> info) {
    auto [at, added] = EffectDic::Dic.emplace(info->ID, info);
    (void)added;
    // Unnamed effects stay out of the name index, where they would all compete for the key "". If
    // two effects share a name, the first one loaded keeps it.
    if (!info->Name.empty()) EffectDic::name2Id.emplace(info->Name, info->ID);
    return at->second;
}

constexpr const char *kEffectTable = "BattleEffect";

}  // namespace

std::shared_ptr<EffectInfo> DataWrapper::LoadEffectData(std::int32_t id) {
    auto row = DataProperty::DataListManager::Inst().GetData(kEffectTable, id);
    if (!row) {
        BrenicLog::LogUtil::ErrorFormat("DataWrapper", "LoadEffectData", "BattleEffect中不包含id：{0}", {id});
        return nullptr;
    }
    return CacheEffect(ParseBattleEffect(*row));
}

std::shared_ptr<EffectInfo> DataWrapper::LoadEffectData(const std::string &name) {
    auto row = DataProperty::DataListManager::Inst().GetData(kEffectTable, name);
    if (!row) {
        BrenicLog::LogUtil::ErrorFormat("DataWrapper", "LoadEffectData", "BattleEffect中不包含name：{0}",
                                        {name});
        return nullptr;
    }
    return CacheEffect(ParseBattleEffect(*row));
}

std::shared_ptr<EffectInfo> DataWrapper::ParseBattleEffect(const DataProperty::Data &row) {
    auto info = std::make_shared<EffectInfo>();
    info->ID = row.ID();
    info->Name = row.Name().value_or("");
    info->Path = row.GetString("Path");
    info->Delay = std::max(0.0f, row.GetFloat("Delay"));
    info->Life = row.GetFloat("Life");
    // -1 in the table is the marker for an effect without an end. Other values, including 0, pass
    // through unchanged.
    if (info->Life == -1) info->Life = EffectInfo::kEndlessLife;
    // An absent integer cell reads as the table's minimum: no known type or mode.
    info->EffectType = EffectType(row.GetInt("EffectType"));
    info->Dummy = row.GetString("Dummy");
    info->Attach = EffectAtachType(row.GetInt("Attach"));
    info->ForwardCaster = row.GetBoolean("Forward_Caster");
    std::string pos = row.GetString("EffectPos");
    if (!pos.empty()) {
        auto items = CommonUtility::SplitText(pos, "|", true);
        std::optional<float> xyz[3];
        // The loop stops at three items because xyz has three slots. The size check that follows
        // rejects longer cells, so "1|2|3" is taken, while "1|2" and "1|2|3|4" are logged and
        // leave EffectPos at its default.
        for (std::size_t i = 0; i < 3 && i < items.size(); ++i)
            xyz[i] = CommonUtility::ReadFloatText(items[i]);
        if (items.size() == 3 && xyz[0] && xyz[1] && xyz[2])
            info->EffectPos = {*xyz[0], *xyz[1], *xyz[2]};
        else
            BrenicLog::LogUtil::ErrorFormat("DataWrapper", "ParseBattleEffect",
                                            "EffectPos 无法解析：{0} id:{1}", {pos, info->ID});
    }
    info->PlayAudio = row.GetBoolean("PlayAudio");
    return info;
}

}  // namespace Engine
