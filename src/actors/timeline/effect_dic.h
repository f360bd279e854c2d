#pragma once
/// The process-wide cache of `BattleEffect` rows by id and the index of row names; both
/// fill on demand.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "actors/timeline/effect_info.h"

namespace Engine {

class EffectDic {
public:
    static inline std::map<std::int32_t, std::shared_ptr<EffectInfo>> Dic;
    static inline std::map<std::string, std::int32_t> name2Id;

    static void Init() {}
    static std::shared_ptr<EffectInfo> GetEffect(std::int32_t id);
    static std::shared_ptr<EffectInfo> GetEffect(const std::string &name);
};

}  // namespace Engine
