#pragma once
/// The buff display lookups of the buff tips and of the characters' buff handling, each
/// starting from the buff's row in `BuffConfig`.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace Engine {

class DamageEffectTool {
public:
    /// Adding the buff shows a buff tip.
    static bool IsFloat(std::int32_t buffId);
    static bool IsShowIcon(std::int32_t buffId);
    /// The buff type's atlas and sprite; none without the rows.
    static std::optional<std::pair<std::string, std::string>> GetBuffTypeIcon(std::int32_t buffId);
    static std::string GetBuffTypeText(std::int32_t buffId);
    static std::string GetBuffTypeColor(std::int32_t buffId);
    static std::string GetBuffTypeAniName(std::int32_t buffId);
    /// "Type" of the buff's row; -1 without it.
    static std::int32_t GetBuffTypeId(std::int32_t buffId);
};

}  // namespace Engine
