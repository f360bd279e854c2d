#pragma once
/// Row reads shared by the character and battle records.

#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/tables/data_list_manager.h"

namespace records {

/// The row of a table by id, or none.
inline std::shared_ptr<DataProperty::Data> Row(const char *table, std::int32_t id) {
    return DataProperty::DataListManager::Inst().GetData(table, id);
}

/// Part ids below 0 (an absent cell reads as the lowest integer) mean no part.
inline std::int32_t AtLeastZero(std::int32_t value) { return std::max(value, 0); }

}  // namespace records
