#pragma once
/// The buff look of the floating numbers: each answer starts from the buff's "BuffConfig"
/// row and reads its client text row or its type's rows ("BuffClientIndex").

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/reflect_marks.h"

namespace Engine {

class REFLECTED DamageEffectTool {
public:
    static bool IsFloat(std::int32_t buffId);
    static bool IsShowIcon(std::int32_t buffId);
    /// The type's atlas and sprite; none without the rows.
    HIDDEN static std::optional<std::pair<std::string, std::string>> GetBuffTypeIcon(std::int32_t buffId);
    static std::string GetBuffTypeText(std::int32_t buffId);
    static std::string GetBuffTypeColor(std::int32_t buffId);
    static std::string GetBuffTypeAniName(std::int32_t buffId);
    static std::int32_t GetBuffTypeId(std::int32_t buffId);
};

}  // namespace Engine
