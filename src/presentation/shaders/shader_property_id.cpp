#include "presentation/shaders/shader_property_id.h"

#include <unordered_map>

namespace {

struct Names {
    std::unordered_map<std::string, std::int32_t> ids;
    std::vector<std::string> names;
};

// Made on first use, so the fields' initialisers may call it in any order.
Names &Table() {
    static Names table;
    return table;
}

}  // namespace

std::int32_t ShaderPropertyID::PropertyToID(const std::string &name) {
    Names &table = Table();
    auto [found, added] = table.ids.try_emplace(name, std::int32_t(table.names.size()));
    if (added) table.names.push_back(name);
    return found->second;
}

std::string ShaderPropertyID::PropertyName(std::int32_t id) {
    const Names &table = Table();
    if (id < 0 || std::size_t(id) >= table.names.size()) return "";
    return table.names[std::size_t(id)];
}
