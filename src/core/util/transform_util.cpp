/*
 * Finds nodes by object name with one recursive search that finishes each child's subtree before
 * the next. The three entry points differ in the name test and in what they give back when nothing
 * matches.
 */
#include "engine/scene/transform.h"

#include <functional>

#include "core/util/game_util.h"
#include "engine/scene/object.h"

namespace {

/// Depth first, the node itself first.
eng::Handle<eng::Transform> FirstInSubtree(eng::Handle<eng::Transform> node,
                                           const std::function<bool(const std::string &)> &match) {
    if (!node) return {};
    if (match(node->object()->name)) return node;
    // A match deep under the first child wins over a nearer one under the second.
    for (int i = 0; i < node->childCount(); ++i)
        if (auto hit = FirstInSubtree(node->GetChild(i), match)) return hit;
    return {};
}

}  // namespace

eng::Handle<eng::Transform> TransformUtil::FindTransform(eng::Handle<eng::Transform> node,
                                                         const std::string &name) {
    if (name.empty()) return node;
    return FirstInSubtree(node, [&](const std::string &n) { return n == name; });
}

eng::Handle<eng::Transform> OKTUtil::GetChild(const std::string &name, eng::Handle<eng::Transform> rootBone) {
    auto hit = FirstInSubtree(rootBone, [&](const std::string &n) { return n == name; });
    // Falls back to the starting node, so a returned rootBone may mean either a match or none.
    return hit ? hit : rootBone;
}

eng::Handle<eng::Transform> OKTUtil::GetChildContanisName(const std::string &name,
                                                          eng::Handle<eng::Transform> rootBone) {
    auto hit =
        FirstInSubtree(rootBone, [&](const std::string &n) { return n.find(name) != std::string::npos; });
    return hit ? hit : rootBone;
}
