#pragma once
/// A stored template of scene objects as an asset, so that templates load by path like
/// any other resource (".prefab", from bundles or the package).

#include <memory>

#include "engine/assets/asset.h"
#include "engine/content/template.h"

class TemplateAsset : public eng::Asset {
public:
    std::shared_ptr<eng::ObjectTree> tree;

    /// Enters the ".prefab" decoder and the template extension; safe to call again.
    static void Register();
};
