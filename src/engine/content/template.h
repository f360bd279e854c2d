#pragma once
/// Stored object trees read from JSON: templates (one root object, instantiated any
/// number of times) and the contents of scenes. A tree is checked against the type
/// registry when it is read, so an unknown component type or field, a value of the wrong
/// kind or a dangling reference is an error naming the file and the field before any
/// object exists. Building makes the objects, their components and stored fields, with
/// references resolved to the new objects; creation and enable hooks run after all of
/// that, object by object in creation order.
///
/// Instantiate copies a template or a live object; references inside the copied tree
/// point to the copy, references to anything outside stay as they are.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/quat.h"
#include "engine/math/vector.h"

namespace eng {

class Bundle;
class Object;
class Scene;
class Component;

namespace content {
struct TreeData;
}

/// Also an asset: ".prefab" files load as templates through eng::Resources and bundles.
class REFLECTED ObjectTree : public Asset {
public:
    static constexpr const char *kTemplateExtension = ".prefab";

    /// Reads a tree from JSON text. `file` names the data in error texts. The assets its
    /// references name are found now and kept with the tree for all its copies. Throws
    /// eng::Error "<file>: <where>: <problem>" for malformed JSON and for data that does
    /// not fit the registry.
    static std::shared_ptr<ObjectTree> Parse(std::string_view text, std::string file);
    /// The same for a bundle's entry: its asset references are looked for in the bundle first.
    HIDDEN static std::shared_ptr<ObjectTree> Parse(std::string_view text, std::string file, Bundle *bundle);
    /// Reads a file.
    static std::shared_ptr<ObjectTree> Load(const std::filesystem::path &path);

    ~ObjectTree() override;
    ObjectTree(const ObjectTree &) = delete;
    ObjectTree &operator=(const ObjectTree &) = delete;

    const std::string &file() const;
    /// The scene's name given in the file ("" when none). name() is the asset's name.
    const std::string &sceneName() const;
    /// Top-level objects in the file.
    int rootCount() const;

    /// A copy of the template's root, as eng::Instantiate (for scripts).
    Handle<Object> Instantiate(Handle<Object> parent = {}) const;
    Handle<Object> InstantiateAt(Vec3 position, Quat rotation, Handle<Object> parent = {}) const;

    /// Makes the top-level objects as roots of the scene. Returns them in file order.
    std::vector<Handle<Object>> BuildInScene(Handle<Scene> scene) const;
    /// Makes the tree's single root under parent (a root of the active scene when empty),
    /// keeping its stored local pose. Throws eng::Error when the tree has other than one root.
    Handle<Object> BuildUnder(Handle<Object> parent) const;

    /// The parsed data, for the instantiation functions.
    HIDDEN const content::TreeData &data() const { return *data_; }

private:
    ObjectTree() = default;
    std::unique_ptr<content::TreeData> data_;
};

/// A copy of a template's root (named "<name>(Clone)") under parent, or at the root of the
/// active scene.
Handle<Object> Instantiate(const ObjectTree &tree, Handle<Object> parent = {});
/// The same, placed at a world position and rotation.
Handle<Object> Instantiate(const ObjectTree &tree, Vec3 position, Quat rotation, Handle<Object> parent = {});
/// A copy of a live object and its subtree ("<name>(Clone)") with every stored field of
/// every component; under parent (keeping the local pose) or at the root of the active
/// scene (keeping the world pose). Throws eng::Error for a destroyed original.
Handle<Object> Instantiate(Handle<Object> original, Handle<Object> parent = {});
/// A copy of a component's object; returns the copy's matching component.
Handle<Component> InstantiateComponent(Handle<Component> original, Handle<Object> parent = {});
template <class T>
Handle<T> Instantiate(Handle<T> original, Handle<Object> parent = {}) {
    return InstantiateComponent(Handle<Component>(original.Get()), parent).template As<T>();
}

}  // namespace eng
