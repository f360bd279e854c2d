#pragma once
/// A named node of a scene: a layer, a unique 32-bit id, ordered children, its own active
/// flag and the derived in-hierarchy one, a transform and its components. The scene owns
/// objects; everything else holds them by eng::Handle<Object>. Destruction happens at the
/// end of the frame, after a delay, or at once; memory is freed only at the end of a frame.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"
#include "engine/scene/component.h"

namespace eng {

class Scene;
class Transform;

class REFLECTED Object final : public Entity {
    // What a frame's hooks reach through the object comes first, on the cache line of the
    // entity's own header.
    Object *parent_ = nullptr;
    Transform *transform_ = nullptr;

public:
    std::string name;

    /// The layer, 0 to 31, that cameras and ray masks select by.
    int layer() const { return layer_; }
    void layer(int value);

    /// A new active root object in the active scene (a scene is made when none exists).
    static Handle<Object> Create(std::string name = "Object");
    /// A new active object under parent (or a root of the active scene when parent is empty).
    static Handle<Object> Create(std::string name, Handle<Object> parent);
    /// A new active root object in the given scene.
    static Handle<Object> CreateInScene(std::string name, Handle<Scene> scene);

    ~Object() override;

    /// Unique for the process, never 0 or -1.
    std::int32_t id() const { return id_; }
    Handle<Transform> transform() const;
    Handle<Scene> scene() const;

    bool activeSelf() const { return active_self_; }
    bool activeInHierarchy() const { return active_in_hierarchy_; }
    void SetActive(bool active);

    Handle<Object> parent() const { return Handle<Object>(parent_); }
    int childCount() const { return int(children_.size()); }
    Handle<Object> GetChild(int index) const;
    /// A descendant by name or "a/b" path, inactive ones too.
    Handle<Object> FindChild(std::string_view path) const;
    /// "Root/Child/This", for logs.
    std::string path() const;

    template <class T>
    Handle<T> AddComponent() {
        static_assert(std::is_base_of_v<Component, T>);
        return Handle<T>(static_cast<T *>(AddComponent(std::make_unique<T>())));
    }
    /// Attaches a component made elsewhere (by the type registry's factory, say). Its
    /// creation and enable hooks run before this returns, unless hooks are deferred or the
    /// object is inactive.
    HIDDEN Component *AddComponent(std::unique_ptr<Component> component);

    /// The first component whose registered class is typeName or derives from it, for
    /// scripts and content. typeName is a full ("eng.Transform") or a unique short name.
    Handle<Component> GetComponent(const std::string &typeName) const;
    /// Every live component whose registered class is typeName or derives from it, in
    /// attachment order; none for an unknown class.
    std::vector<Handle<Component>> GetComponents(const std::string &typeName) const;
    /// Adds a component of a registered class by name; an empty handle (with an error
    /// log) when there is no such class or it cannot be made.
    Handle<Component> AddComponent(const std::string &typeName);
    /// By class name, as the templates below.
    Handle<Component> GetComponentInChildren(const std::string &typeName, bool includeInactive = false) const;
    Handle<Component> GetComponentInParent(const std::string &typeName, bool includeInactive = false) const;
    std::vector<Handle<Component>> GetComponentsInChildren(const std::string &typeName,
                                                           bool includeInactive = false) const;
    /// The first active and enabled component of the class in the loaded scenes.
    static Handle<Component> FindComponent(const std::string &typeName);

    template <class T>
    Handle<T> GetComponent() const {
        for (const auto &c : components_)
            if (auto *t = dynamic_cast<T *>(c.get()); t && !c->destroy_pending_ && t->alive())
                return Handle<T>(t);
        return {};
    }
    template <class T>
    std::vector<Handle<T>> GetComponents() const {
        std::vector<Handle<T>> out;
        for (const auto &c : components_)
            if (auto *t = dynamic_cast<T *>(c.get()); t && t->alive()) out.emplace_back(t);
        return out;
    }
    /// Depth-first, self first. Inactive objects are skipped unless includeInactive.
    template <class T>
    Handle<T> GetComponentInChildren(bool includeInactive = false) const {
        return Handle<T>(dynamic_cast<T *>(
            FindInChildren([](Component *c) { return dynamic_cast<T *>(c) != nullptr; }, includeInactive)));
    }
    template <class T>
    std::vector<Handle<T>> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<Handle<T>> out;
        ForEachInChildren(
            [&out](Component *c) {
                if (auto *t = dynamic_cast<T *>(c)) out.emplace_back(t);
            },
            includeInactive);
        return out;
    }
    /// Self first, then each parent up to the root.
    template <class T>
    Handle<T> GetComponentInParent(bool includeInactive = false) const {
        return Handle<T>(dynamic_cast<T *>(
            FindInParents([](Component *c) { return dynamic_cast<T *>(c) != nullptr; }, includeInactive)));
    }

    /// Every component in attachment order, the transform first.
    HIDDEN const std::vector<std::unique_ptr<Component>> &components() const { return components_; }
    HIDDEN const std::vector<Object *> &children() const { return children_; }
    HIDDEN Object *parentObject() const { return parent_; }
    /// Grows whenever the children below this object (at any depth) are added, removed,
    /// moved or reordered, or their components are added or removed, so that what was
    /// looked up by path below it can tell when to look again.
    HIDDEN std::uint64_t structureVersion() const { return structure_version_; }

    /// An active object by name or "A/B" path in the loaded scenes. A leading "/" asks for
    /// a root. Inactive objects are never found.
    static Handle<Object> Find(std::string_view path);
    /// The first active and enabled component of type T in the loaded scenes.
    template <class T>
    static Handle<T> FindComponent() {
        return Handle<T>(dynamic_cast<T *>(
            FindComponentInScenes([](Component *c) { return dynamic_cast<T *>(c) != nullptr; })));
    }

    /// Destroys at the end of the frame, or after delay scaled seconds. Until then the
    /// object is still a child; a child moved away before then survives.
    static void Destroy(Handle<Object> object, float delay = 0);
    static void Destroy(Handle<Component> component, float delay = 0);
    /// Destroys now: hooks run, handles turn false; memory goes at the end of the frame.
    static void DestroyImmediate(Handle<Object> object);
    static void DestroyImmediate(Handle<Component> component);
    /// Keeps a root object (and its subtree) across single scene loads. Marking a
    /// non-root does nothing.
    static void KeepAcrossLoads(Handle<Object> object);
    /// Queues a call of method(text) on every component of the active object of that
    /// name, delivered at the start of the next frame on the main thread.
    static void PostMessage(std::string objectName, std::string method, std::string text);

private:
    friend struct SceneWorld;
    friend class Transform;
    friend class Component;
    Object();
    void Kill() { Invalidate(); }

    using Predicate = bool (*)(Component *);
    Component *FindInChildren(Predicate match, bool includeInactive) const;
    Component *FindInParents(Predicate match, bool includeInactive) const;
    Handle<Component> FindByClassName(const std::string &typeName, bool includeInactive,
                                      bool inParents) const;
    template <class F>
    void ForEachInChildren(F &&fn, bool includeInactive) const {
        if (!includeInactive && !active_in_hierarchy_) return;
        for (const auto &c : components_)
            if (c->alive()) fn(c.get());
        for (Object *child : children_) child->ForEachInChildren(fn, includeInactive);
    }
    static Component *FindComponentInScenes(Predicate match);
    /// Counts a change below this object on it and on every object above.
    void TouchStructure();

    std::int32_t id_;
    int layer_ = 0;
    std::uint64_t structure_version_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;
    bool destroy_pending_ = false;
    bool hooks_deferred_ = false;
    std::size_t live_index_ = 0;
    Scene *scene_ = nullptr;
    std::vector<Object *> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
Handle<T> Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : Handle<T>();
}

/// While one lives, creation and enable hooks of new objects and components wait; when
/// the last one ends they run, object by object in creation order. Instantiation and scene
/// loading hold one while they set stored fields and references.
class DeferHooks {
public:
    DeferHooks();
    ~DeferHooks();
    DeferHooks(const DeferHooks &) = delete;
    DeferHooks &operator=(const DeferHooks &) = delete;
};

}  // namespace eng
