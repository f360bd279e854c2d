/*
 * Resolves animation names to row ids, asking the table only for names the cache does not hold.
 */
#include "core/settings/anim_id.h"

#include "core/tables/data_list_manager.h"

std::int32_t AnimID::GetAnimID(const std::string &name) {
    if (name.empty()) return kNotFound;
    if (auto it = AnimIDDict.find(name); it != AnimIDDict.end()) return it->second;
    auto row = DataProperty::DataListManager::Inst().GetData("AnimIDMapping", name);
    if (!row) return kNotFound;
    // Only hits are cached, so a missing name is looked up again on the next call.
    AnimIDDict.emplace(name, row->ID());
    return row->ID();
}

std::array<std::string, 3> AnimID::GetHitAnimArr() { return {"", std::string(HITUP), std::string(HITBACK)}; }
