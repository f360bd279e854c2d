/*
 * Teaches the asset system to turn stored ".prefab" bytes into an asset holding a parsed object
 * tree.
 */
#include "resources/loader/template_asset.h"

#include <string>

#include "core/settings/res_ext.h"
#include "engine/assets/asset_types.h"

void TemplateAsset::Register() {
    // The static initializer runs on the first call alone, so calling again does not enter the
    // decoder or extension twice.
    static const bool registered = [] {
        eng::AssetTypes::Register<TemplateAsset>(
            {std::string(ResExt::PREFAB)}, [](const eng::AssetSource &source) {
                auto asset = std::make_shared<TemplateAsset>();
                asset->set_name(source.name);
                const std::string text(source.bytes.begin(), source.bytes.end());
                asset->tree = eng::ObjectTree::Parse(text, source.origin, source.bundle);
                return asset;
            });
        ResExt::AddType(typeid(TemplateAsset), ResExt::PREFAB);
        return true;
    }();
    (void)registered;
}
