#include "core/settings/res_ext.h"

#include <typeindex>
#include <unordered_map>

#include "core/log/log_util.h"
#include "engine/assets/asset.h"
#include "engine/assets/data_asset.h"
#include "engine/scene/object.h"

namespace {

std::unordered_map<std::type_index, std::string> &Types() {
    static std::unordered_map<std::type_index, std::string> types = {
        {std::type_index(typeid(eng::Object)), std::string(ResExt::PREFAB)},
        {std::type_index(typeid(eng::DataAsset)), std::string(ResExt::SERILIZER_OBJECT)},
    };
    return types;
}

}  // namespace

void ResExt::AddType(const std::type_info &type, std::string_view extension) {
    Types().insert_or_assign(std::type_index(type), std::string(extension));
}

std::optional<std::string> ResExt::GetExtByType(const std::type_info &type) {
    if (type == typeid(eng::TextAsset)) {
        BrenicLog::LogUtil::Error("ResExt", "GetExtByType", " 加载TextAsset类型资源需要指定文件扩展名");
        return std::nullopt;
    }
    auto &types = Types();
    if (auto it = types.find(std::type_index(type)); it != types.end()) return it->second;
    BrenicLog::LogUtil::Error("ResExt", "GetExtByType", " 无法获取资源文件扩展名");
    return std::nullopt;
}
