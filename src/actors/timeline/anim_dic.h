#pragma once
/// The process-wide cache of `Animation` rows: records by row id, parsed on first use, and
/// the index from (model name, animation name) to row id, built once.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "actors/timeline/anim_info.h"

namespace Engine {

class AnimDic {
public:
    static inline std::map<std::int32_t, std::shared_ptr<AnimInfo>> Dic;
    static inline std::map<std::string, std::map<std::string, std::int32_t>> name2Id;

    /// Builds the name index from every row with a model name, when it is still empty. A
    /// second row of one (model, animation) pair is logged and the first one kept.
    static void Init();
    /// None for a model without rows (no log) and for an animation the model does not list
    /// (logged as a missing row).
    static std::shared_ptr<AnimInfo> GetAnimInfo(const std::string &name, const std::string &key);
    static std::shared_ptr<AnimInfo> GetAnimInfo(std::int32_t id);
};

}  // namespace Engine
