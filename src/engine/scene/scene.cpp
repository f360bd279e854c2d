/*
 * Stores a scene's identity and copies its raw root pointers, in order, into handles, so the
 * returned list stays unchanged while roots come and go.
 */
#include "engine/scene/scene.h"

#include "engine/scene/object.h"

namespace eng {

Scene::Scene(std::string name, std::string path, int buildIndex)
    : name_(std::move(name)), path_(std::move(path)), build_index_(buildIndex) {}

std::vector<Handle<Object>> Scene::GetRootObjects() const {
    std::vector<Handle<Object>> out;
    out.reserve(roots_.size());
    for (Object *root : roots_) out.emplace_back(root);
    return out;
}

}  // namespace eng
