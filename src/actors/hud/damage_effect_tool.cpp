/*
 * Answers how a buff looks in the floating tips by following table rows from its id. The yes/no
 * flags come from the buff's own client text row, while icon, name, colour and clip come from rows
 * picked by its type index. A missing row gives a neutral answer (false, none, an empty string or
 * -1), which callers can replace with their own default.
 */
#include "actors/hud/damage_effect_tool.h"
#include "engine/scene/transform.h"

#include <memory>

#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"

namespace Engine {

namespace {

std::shared_ptr<DataProperty::Data> Row(const std::string &table, std::int32_t id) {
    return DataProperty::DataListManager::Inst().GetData(table, id);
}

/// The buff's client text row, only for a buff the rules know.
std::shared_ptr<DataProperty::Data> ClientText(std::int32_t buffId) {
    // An id absent from "BuffConfig" gives none even if a text row with that id exists, so both
    // flags read false for it.
    return Row("BuffConfig", buffId) ? Row("BuffClientText", buffId) : nullptr;
}

/// A row of the buff's type table, by the buff's "BuffClientIndex".
std::shared_ptr<DataProperty::Data> TypeRow(const std::string &table, std::int32_t buffId) {
    auto buff = Row("BuffConfig", buffId);
    // If buff 101 has index 7, this reads row 7 of the table, not row 101.
    return buff ? Row(table, buff->GetInt("BuffClientIndex")) : nullptr;
}

}  // namespace

bool DamageEffectTool::IsFloat(std::int32_t buffId) {
    auto row = ClientText(buffId);
    return row && row->GetBoolean("IsFloat");
}

bool DamageEffectTool::IsShowIcon(std::int32_t buffId) {
    auto row = ClientText(buffId);
    return row && row->GetBoolean("IsShowIcon");
}

std::optional<std::pair<std::string, std::string>> DamageEffectTool::GetBuffTypeIcon(std::int32_t buffId) {
    auto row = TypeRow("BuffTypeClientConfig", buffId);
    if (!row) return std::nullopt;
    return std::make_pair(row->GetString("Atlas"), row->GetString("Sprite"));
}

std::string DamageEffectTool::GetBuffTypeText(std::int32_t buffId) {
    auto row = TypeRow("BuffTypeClientConfig_Text", buffId);
    return row ? row->GetString("NameText") : "";
}

std::string DamageEffectTool::GetBuffTypeColor(std::int32_t buffId) {
    auto row = TypeRow("BuffTypeClientConfig", buffId);
    return row ? row->GetString("TextColor") : "";
}

std::string DamageEffectTool::GetBuffTypeAniName(std::int32_t buffId) {
    auto row = TypeRow("BuffTypeClientConfig", buffId);
    return row ? row->GetString("AniName") : "";
}

// Reads "Type", a separate column from the "BuffClientIndex" that selects the look rows; -1 marks
// an unknown buff.
std::int32_t DamageEffectTool::GetBuffTypeId(std::int32_t buffId) {
    auto row = Row("BuffConfig", buffId);
    return row ? row->GetInt("Type") : -1;
}

}  // namespace Engine
