/*
 * Reads from JSON which bundle needs which others, and answers direct and transitive queries.
 * Parse checks the shape and fills the table; AllDependencies walks it depth first through Visit
 * and, cycles aside, lists each dependency after those it needs itself.
 */
#include "engine/assets/bundle_manifest.h"

#include <nlohmann/json.hpp>
#include <unordered_set>

#include "engine/core/error.h"

namespace eng {
namespace {

void Visit(const BundleManifest &manifest, const std::string &bundle, const std::string &root,
           std::unordered_set<std::string> &seen, std::vector<std::string> &order) {
    for (const auto &dependency : manifest.DirectDependencies(bundle)) {
        // Skipping the root keeps a cycle from listing a bundle as its own dependency; the seen
        // set ends other cycles and drops repeats. If a needs b and c, and b needs c, the result
        // for a is c, b.
        if (dependency == root || !seen.insert(dependency).second) continue;
        Visit(manifest, dependency, root, seen, order);
        order.push_back(dependency);
    }
}

}  // namespace

std::shared_ptr<BundleManifest> BundleManifest::Parse(std::string_view text, std::string_view origin) {
    std::string where(origin);
    // Parsing is told not to throw, so that the error raised for malformed text can name the
    // origin.
    nlohmann::ordered_json root = nlohmann::ordered_json::parse(text, nullptr, false);
    if (root.is_discarded()) throw Error(where + ": malformed JSON");
    auto bundles = root.is_object() ? root.find("bundles") : root.end();
    if (!root.is_object() || bundles == root.end() || !bundles->is_object())
        throw Error(where + ": a manifest holds an object \"bundles\"");
    auto manifest = std::make_shared<BundleManifest>();
    for (auto &[bundle, list] : bundles->items()) {
        if (!list.is_array()) throw Error(where + ": dependencies of " + bundle + " are not a list");
        std::vector<std::string> dependencies;
        for (auto &item : list) {
            if (!item.is_string()) throw Error(where + ": a dependency of " + bundle + " is not a text");
            dependencies.push_back(item.get<std::string>());
        }
        manifest->SetDirectDependencies(bundle, std::move(dependencies));
    }
    return manifest;
}

void BundleManifest::SetDirectDependencies(const std::string &bundle, std::vector<std::string> dependencies) {
    direct_.insert_or_assign(bundle, std::move(dependencies));
}

const std::vector<std::string> &BundleManifest::DirectDependencies(const std::string &bundle) const {
    // Static, because an unknown bundle gets a reference to this empty list.
    static const std::vector<std::string> none;
    const auto *list = direct_.get(bundle);
    return list ? *list : none;
}

std::vector<std::string> BundleManifest::AllDependencies(const std::string &bundle) const {
    std::unordered_set<std::string> seen;
    std::vector<std::string> order;
    Visit(*this, bundle, bundle, seen, order);
    return order;
}

}  // namespace eng
