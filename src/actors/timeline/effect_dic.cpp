/*
 * Looks effects up in the shared maps first and turns to `DataWrapper` on a miss; an indexed name
 * continues through the lookup by id.
 */
#include "actors/timeline/effect_dic.h"

#include "actors/engines/data_wrapper.h"

namespace Engine {

std::shared_ptr<EffectInfo> EffectDic::GetEffect(std::int32_t id) {
    auto found = Dic.find(id);
    if (found != Dic.end()) return found->second;
    return DataWrapper::LoadEffectData(id);
}

std::shared_ptr<EffectInfo> EffectDic::GetEffect(const std::string &name) {
    auto found = name2Id.find(name);
    if (found != name2Id.end()) return GetEffect(found->second);
    return DataWrapper::LoadEffectData(name);
}

}  // namespace Engine
