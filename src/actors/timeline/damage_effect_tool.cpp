/*
 * Answers display questions about a buff by following ids through the data tables. Most lookups
 * pass through `ClientText`, which demands a `BuffConfig` row before it reads the text row. The
 * type lookups go one step further through `TypeRow`, which uses an index from that row as the key
 * of a second table. A missing row anywhere on the way gives false, an empty string, no value or
 * -1.
 */
#include "actors/timeline/damage_effect_tool.h"

#include <memory>

#include "core/tables/data.h"
#include "core/tables/data_list_manager.h"

namespace Engine {

namespace {

using DataProperty::Data;

std::shared_ptr<Data> Row(const char *table, std::int32_t id) {
    return DataProperty::DataListManager::Inst().GetData(table, id);
}

/// The buff's `BuffClientText` row, when it has a `BuffConfig` row.
std::shared_ptr<Data> ClientText(std::int32_t buffId) {
    // A text row alone is not enough: a buff without its `BuffConfig` row is treated as unknown.
    return Row("BuffConfig", buffId) ? Row("BuffClientText", buffId) : nullptr;
}

/// The row "BuffClientIndex" of the client text names in the type table.
std::shared_ptr<Data> TypeRow(const char *table, std::int32_t buffId) {
    auto text = ClientText(buffId);
    if (!text) return nullptr;
    // The type tables are keyed by this index and not by the buff id. If buff 12 has
    // "BuffClientIndex" 3, row 3 of the given table is returned, and other buffs with index 3
    // share it.
    std::int32_t index = text->GetInt("BuffClientIndex");
    return Row(table, index);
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
    // The name comes from the separate `_Text` table under the same index, so it can be missing
    // while the icon and colour exist.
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

std::int32_t DamageEffectTool::GetBuffTypeId(std::int32_t buffId) {
    // Reads `BuffConfig` directly, so this works for a buff that has no client text row.
    auto row = Row("BuffConfig", buffId);
    return row ? row->GetInt("Type") : -1;
}

}  // namespace Engine
