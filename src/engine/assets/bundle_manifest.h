#pragma once
/// The dependencies between bundles, as a ".manifest" asset stores them: one JSON object
/// {"bundles": {"<bundle>": ["<direct dependency>", ...], ...}}. All dependencies of a
/// bundle are the transitive ones, each after the ones it depends on itself and each
/// once; a cycle does not repeat, and the bundle itself is never among them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/core/ordered_map.h"

namespace eng {

class BundleManifest : public Asset {
public:
    /// Throws eng::Error naming `origin` for malformed text.
    static std::shared_ptr<BundleManifest> Parse(std::string_view text, std::string_view origin);

    void SetDirectDependencies(const std::string &bundle, std::vector<std::string> dependencies);
    const std::vector<std::string> &DirectDependencies(const std::string &bundle) const;
    /// Every bundle that must be open before this one, dependencies of dependencies
    /// first; empty for a bundle the manifest does not know.
    std::vector<std::string> AllDependencies(const std::string &bundle) const;

private:
    OrderedMap<std::string, std::vector<std::string>> direct_;
};

}  // namespace eng
