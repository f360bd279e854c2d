/*
 * Turns asset files into objects: data assets are created through the type registry and filled by
 * ReadFields, while templates are parsed from the source's bytes as text.
 */
#include "engine/content/content_readers.h"

#include <string>

#include "engine/assets/asset_types.h"
#include "engine/assets/data_asset.h"
#include "engine/content/json_fields.h"
#include "engine/content/template.h"
#include "engine/core/error.h"
#include "engine/reflect/type_registry.h"

namespace eng::content {

namespace {

std::shared_ptr<DataAsset> ReadDataAsset(std::string_view type, const Json &fields, std::string_view origin) {
    (void)origin;  // the caller puts the file in front of errors
    const reflect::TypeInfo *info = reflect::TypeRegistry::Get().Find(type);
    // An unknown type, or one that is not a data asset, gives null, while bad fields throw.
    if (!info || !info->create_asset) return nullptr;
    std::shared_ptr<Asset> asset = info->create_asset();
    auto data = std::dynamic_pointer_cast<DataAsset>(asset);
    if (!data) return nullptr;
    ReadScope scope;
    // Called only for a reference with an id; a null reference is still accepted, because
    // ReadReference handles it first.
    scope.resolve = [](std::int64_t, const reflect::TypeInfo &) -> Entity * {
        throw Error("a data asset refers to no scene objects");
    };
    ReadFields(fields, *info, info->from_asset(asset.get()), scope, "");
    return data;
}

}  // namespace

void InstallContentReaders() {
    SetDataAssetReader(&ReadDataAsset);
    // Guards the extension's registration only; the reader above is set on each call.
    static bool registered = false;
    if (registered) return;
    registered = true;
    AssetTypes::Register<ObjectTree>({ObjectTree::kTemplateExtension}, [](const AssetSource &source) {
        std::string_view text(reinterpret_cast<const char *>(source.bytes.data()), source.bytes.size());
        std::shared_ptr<ObjectTree> tree = ObjectTree::Parse(text, source.origin, source.bundle);
        tree->set_name(source.name);
        return std::shared_ptr<Asset>(tree);
    });
}

}  // namespace eng::content
