/*
 * Turns the JSON text of a data asset into an object by one of two routes. A factory registered
 * under the stored type name makes an empty object that then reads its own fields; for other names
 * the single installed reader makes and fills it. Both routes live in one process-wide registry,
 * so they must be set up before the first decode that needs them.
 */
#include "engine/assets/data_asset.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/core/error.h"

namespace eng {
namespace {

struct Registry {
    std::unordered_map<std::string, DataAssetFactory> factories;
    DataAssetReader reader;
};

Registry &State() {
    static Registry registry;
    return registry;
}

}  // namespace

// Ignores the fields, so a class with nothing to read need not override it.
void DataAsset::Read(const nlohmann::ordered_json &) {}

void RegisterDataAssetType(std::string type, DataAssetFactory factory) {
    // A later registration under the same name replaces the earlier one.
    State().factories.insert_or_assign(std::move(type), std::move(factory));
}

void SetDataAssetReader(DataAssetReader reader) { State().reader = std::move(reader); }

std::shared_ptr<DataAsset> DecodeDataAsset(std::string_view bytes, std::string_view origin) {
    std::string where(origin);
    nlohmann::ordered_json root = nlohmann::ordered_json::parse(bytes, nullptr, false);
    if (root.is_discarded()) throw Error(where + ": malformed JSON");
    if (!root.is_object()) throw Error(where + ": a data asset is one JSON object");
    auto type = root.find("type");
    if (type == root.end() || !type->is_string()) throw Error(where + ": no \"type\"");
    std::string type_name = type->get<std::string>();
    nlohmann::ordered_json fields = root;
    fields.erase("type");
    std::shared_ptr<DataAsset> asset;
    // Errors from either route are thrown again with the origin in front, so that the message
    // names the file.
    try {
        if (auto factory = State().factories.find(type_name); factory != State().factories.end()) {
            asset = factory->second();
            asset->Read(fields);
        } else if (State().reader) {
            asset = State().reader(type_name, fields, origin);
        }
    } catch (const nlohmann::ordered_json::exception &error) {
        throw Error(where + ": " + error.what());
    } catch (const Error &error) {
        throw Error(where + ": " + error.what());
    }
    if (!asset) throw Error(where + ": unknown data asset type \"" + type_name + "\"");
    asset->set_type_name(type_name);
    return asset;
}

}  // namespace eng
