#pragma once
/// Writes JSON values into registered C++ values through the type registry: scalars,
/// enumerators by name, records by field name or as a list in field order, lists, maps,
/// optionals, references to nodes and components by file-local id, and assets by path.
/// Every failure throws eng::Error "<file>: <where>: <problem>".

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/value.h"
#include "engine/reflect/type_registry.h"

namespace eng {
class Bundle;
}

namespace eng::content {

using Json = nlohmann::ordered_json;

/// What a read needs from its surroundings.
struct ReadScope {
    std::string file;
    /// The bundle that holds the file, where its asset references are looked for first.
    Bundle *bundle = nullptr;
    /// The assets that the file's references gave, by path: looked up before loading and
    /// filled by each load, so that every build of a file sees the assets its parse found.
    std::unordered_map<std::string, std::vector<std::shared_ptr<Asset>>> *loaded = nullptr;
    /// A file-local id as an entity fitting `wanted` (an object, or a component of the
    /// wanted class), or nullptr while only checking. Throws eng::Error with the problem.
    std::function<Entity *(std::int64_t id, const reflect::TypeInfo &wanted)> resolve;
};

[[noreturn]] void Fail(const ReadScope &scope, const std::string &where, const std::string &problem);

/// The JSON value as an eng::Value: objects become lists of [key, value] pairs. Throws
/// eng::Error for values nested deeper than 256.
Value JsonToValue(const Json &j);

/// Writes j into the value at p, of `type`. With p null the value is read into a
/// temporary and dropped: a check of the data without an instance.
void ReadInto(const Json &j, const reflect::TypeRef &type, void *p, const ReadScope &scope,
              const std::string &where);

/// Writes a JSON object's members into the named fields and properties of an instance of
/// `type` (self in the registry's instance convention; null to check only).
void ReadFields(const Json &fields, const reflect::TypeInfo &type, void *self, const ReadScope &scope,
                const std::string &where);

/// Where asset references ({"asset": "path"}) are loaded from: the asset of the field's
/// class (`type.asset_type`), or null with the reason in `error`. Without one installed
/// they are entries of the file's own bundle whose path without its extension is the
/// path (ignoring ASCII case), else built-in resources (eng::Resources) by path and type.
using AssetLoader = std::function<std::shared_ptr<Asset>(const std::string &path,
                                                         const reflect::TypeRef &type, std::string &error)>;
void SetAssetLoader(AssetLoader loader);

}  // namespace eng::content
