/*
 * Implements scene objects: creating them, finding objects by path and components by class, and
 * destroying them. Whatever changes an object's life, activity or scene goes through SceneWorld,
 * while the searches here walk the object tree directly. Searches by class name look the name up
 * in the type registry, then test each component's dynamic type with IsA, so a base class name
 * also finds derived components. Names unknown to the registry give an empty result.
 */
#include "engine/scene/object.h"

#include <functional>

#include "engine/core/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_world.h"
#include "engine/scene/transform.h"

namespace eng {
namespace {

// Empty pieces are dropped, so "/A//B/" gives A and B, and "/" gives nothing. The parts are views
// into path, which must outlive them.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

/// Follows parts from object down through its children.
const Object *Descend(const Object *object, const std::vector<std::string_view> &parts, std::size_t from,
                      bool activeOnly) {
    // Takes the first child that matches each part and keeps to it. When from is already past the
    // last part, the starting object itself is the result.
    for (std::size_t i = from; i < parts.size() && object; ++i) {
        const Object *next = nullptr;
        for (Object *child : object->children())
            if (child->name == parts[i] && (!activeOnly || child->activeInHierarchy())) {
                next = child;
                break;
            }
        object = next;
    }
    return object;
}

// Tries the path at this object, then at each descendant, depth first, so its first part may match
// at any depth. An inactive object ends the search of its branch. Parts must not be empty.
const Object *FindFrom(const Object &object, const std::vector<std::string_view> &parts) {
    if (!object.activeInHierarchy()) return nullptr;
    if (object.name == parts[0])
        if (const Object *found = Descend(&object, parts, 1, true)) return found;
    for (Object *child : object.children())
        if (const Object *found = FindFrom(*child, parts)) return found;
    return nullptr;
}

bool IsUsable(Component *c, bool includeInactive) {
    if (!c->alive()) return false;
    if (includeInactive) return true;
    // Components that are not Behaviours have no enabled flag and count as enabled.
    auto *b = dynamic_cast<Behaviour *>(c);
    return !b || b->enabled();
}

}  // namespace

Object::Object() : id_(NextObjectId()) {}
Object::~Object() = default;

Handle<Object> Object::Create(std::string name) {
    return Handle<Object>(SceneWorld::NewObject(std::move(name), nullptr, nullptr));
}

Handle<Object> Object::Create(std::string name, Handle<Object> parent) {
    return Handle<Object>(SceneWorld::NewObject(std::move(name), parent.Get(), nullptr));
}

Handle<Object> Object::CreateInScene(std::string name, Handle<Scene> scene) {
    return Handle<Object>(SceneWorld::NewObject(std::move(name), nullptr, scene.Get()));
}

Handle<Transform> Object::transform() const { return Handle<Transform>(transform_); }
Handle<Scene> Object::scene() const { return Handle<Scene>(scene_); }

void Object::SetActive(bool active) { SceneWorld::SetActive(*this, active); }

void Object::layer(int value) {
    // Setting the same layer again calls no hooks. Otherwise the new value is stored first, so the
    // hooks already see it.
    if (value == layer_) return;
    layer_ = value;
    // By index: a hook may add components.
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (components_[i]->alive()) components_[i]->OnObjectLayerChanged();
}

// Counts up on this object and all its ancestors, so comparing one object's version is enough to
// notice a change anywhere below it.
void Object::TouchStructure() {
    for (Object *o = this; o; o = o->parent_) ++o->structure_version_;
}

Handle<Object> Object::GetChild(int index) const {
    if (index < 0 || index >= int(children_.size())) return {};
    return Handle<Object>(children_[std::size_t(index)]);
}

Handle<Object> Object::FindChild(std::string_view path) const {
    auto parts = SplitPath(path);
    if (parts.empty()) return {};
    // Inactive children count here, unlike in Find. The cast is needed because Descend walks const
    // objects.
    return Handle<Object>(const_cast<Object *>(Descend(this, parts, 0, false)));
}

std::string Object::path() const {
    std::string out = name;
    // Goes up to the root, putting each name in front: C under B under A gives "A/B/C".
    for (const Object *p = parent_; p; p = p->parent_) out = p->name + "/" + out;
    return out;
}

Component *Object::AddComponent(std::unique_ptr<Component> component) {
    if (!alive()) throw Error("AddComponent on a destroyed object");
    // Ownership passes to SceneWorld::Attach with the pointer.
    return SceneWorld::Attach(*this, std::move(component));
}

Handle<Component> Object::GetComponent(const std::string &typeName) const {
    auto &registry = reflect::TypeRegistry::Get();
    const reflect::TypeInfo *wanted = registry.Find(typeName);
    if (!wanted) return {};
    for (const auto &c : components_) {
        // A component waiting to be destroyed is passed over although it is still alive. Being
        // disabled does not matter here.
        if (!c->alive() || c->destroy_pending_) continue;
        const reflect::TypeInfo *type = registry.DynamicType(c.get());
        if (type && type->IsA(*wanted)) return Handle<Component>(c.get());
    }
    return {};
}

std::vector<Handle<Component>> Object::GetComponents(const std::string &typeName) const {
    auto &registry = reflect::TypeRegistry::Get();
    std::vector<Handle<Component>> out;
    const reflect::TypeInfo *wanted = registry.Find(typeName);
    if (!wanted) return out;
    for (const auto &c : components_) {
        if (!c->alive() || c->destroy_pending_) continue;
        const reflect::TypeInfo *type = registry.DynamicType(c.get());
        if (type && type->IsA(*wanted)) out.emplace_back(c.get());
    }
    return out;
}

namespace {

/// A predicate over components for a registered class, for the name-based searches.
const reflect::TypeInfo *g_wanted = nullptr;
// Passed to the searches as a plain function, which cannot carry the wanted class with it, so it
// reads g_wanted. With no class set it matches nothing.
bool IsWanted(Component *c) {
    const reflect::TypeInfo *type = reflect::TypeRegistry::Get().DynamicType(c);
    return type && g_wanted && type->IsA(*g_wanted);
}

}  // namespace

Handle<Component> Object::FindByClassName(const std::string &typeName, bool includeInactive,
                                          bool inParents) const {
    const reflect::TypeInfo *wanted = reflect::TypeRegistry::Get().Find(typeName);
    if (!wanted) return {};
    // Main thread only, and the search calls no hooks, so one slot for the class will do.
    g_wanted = wanted;
    Component *found =
        inParents ? FindInParents(&IsWanted, includeInactive) : FindInChildren(&IsWanted, includeInactive);
    // Cleared as soon as the search ends, so the slot names a class only while a search runs.
    g_wanted = nullptr;
    return Handle<Component>(found);
}

Handle<Component> Object::GetComponentInChildren(const std::string &typeName, bool includeInactive) const {
    return FindByClassName(typeName, includeInactive, false);
}

Handle<Component> Object::GetComponentInParent(const std::string &typeName, bool includeInactive) const {
    return FindByClassName(typeName, includeInactive, true);
}

std::vector<Handle<Component>> Object::GetComponentsInChildren(const std::string &typeName,
                                                               bool includeInactive) const {
    std::vector<Handle<Component>> out;
    const reflect::TypeInfo *wanted = reflect::TypeRegistry::Get().Find(typeName);
    if (!wanted) return out;
    ForEachInChildren(
        [&out, wanted](Component *c) {
            const reflect::TypeInfo *type = reflect::TypeRegistry::Get().DynamicType(c);
            if (type && type->IsA(*wanted)) out.emplace_back(c);
        },
        includeInactive);
    return out;
}

Handle<Component> Object::FindComponent(const std::string &typeName) {
    const reflect::TypeInfo *wanted = reflect::TypeRegistry::Get().Find(typeName);
    if (!wanted) return {};
    g_wanted = wanted;
    // Looks only at active objects and enabled components, as FindComponentInScenes passes false
    // for includeInactive.
    Component *found = FindComponentInScenes(&IsWanted);
    g_wanted = nullptr;
    return Handle<Component>(found);
}

Handle<Component> Object::AddComponent(const std::string &typeName) {
    const reflect::TypeInfo *type = reflect::TypeRegistry::Get().Find(typeName);
    // is_entity is tested before create because the cast below takes the result to be an Entity.
    if (!type || !type->is_entity || !type->create) {
        LogError("AddComponent: no component class " + typeName + " that can be made, on '" + path() + "'");
        return {};
    }
    auto *entity = static_cast<Entity *>(type->create());
    // The registry also knows entities that are not components; such a one is handed back to its
    // type's destroy, so it does not leak.
    auto *component = dynamic_cast<Component *>(entity);
    if (!component) {
        type->destroy(entity);
        LogError("AddComponent: " + typeName + " is not a component, on '" + path() + "'");
        return {};
    }
    return Handle<Component>(AddComponent(std::unique_ptr<Component>(component)));
}

Component *Object::FindInChildren(Predicate match, bool includeInactive) const {
    // Everything below an inactive object is inactive in the hierarchy too, so the whole branch
    // can be left out.
    if (!includeInactive && !active_in_hierarchy_) return nullptr;
    // The object's own components come before its children's, and each child's branch is searched
    // to its end before the next child.
    for (const auto &c : components_)
        if (match(c.get()) && IsUsable(c.get(), includeInactive)) return c.get();
    for (Object *child : children_)
        if (Component *found = child->FindInChildren(match, includeInactive)) return found;
    return nullptr;
}

Component *Object::FindInParents(Predicate match, bool includeInactive) const {
    for (const Object *o = this; o; o = o->parent_) {
        // Goes on instead of stopping, since an inactive object can have active ancestors. The
        // search starts at the object itself.
        if (!includeInactive && !o->active_in_hierarchy_) continue;
        for (const auto &c : o->components_)
            if (match(c.get()) && IsUsable(c.get(), includeInactive)) return c.get();
    }
    return nullptr;
}

Component *Object::FindComponentInScenes(Predicate match) {
    for (Scene *scene : SceneWorld::LoadedScenes())
        for (Object *root : scene->roots())
            if (Component *found = root->FindInChildren(match, false)) return found;
    return nullptr;
}

Handle<Object> Object::Find(std::string_view path) {
    // "/A/B" wants a root named A with a child B; "A/B" may start at any depth. Either way each
    // object along the path must be active.
    bool root_only = !path.empty() && path.front() == '/';
    auto parts = SplitPath(path);
    if (parts.empty()) return {};
    for (Scene *scene : SceneWorld::LoadedScenes())
        for (Object *root : scene->roots()) {
            if (root_only) {
                if (root->activeInHierarchy() && root->name == parts[0])
                    if (const Object *found = Descend(root, parts, 1, true))
                        return Handle<Object>(const_cast<Object *>(found));
                // With a leading slash, a root that does not match is passed over without
                // searching below it.
                continue;
            }
            if (const Object *found = FindFrom(*root, parts))
                return Handle<Object>(const_cast<Object *>(found));
        }
    return {};
}

void Object::Destroy(Handle<Object> object, float delay) {
    // A handle that yields no object is ignored, so destroying something twice does no harm. The
    // work is queued here, whereas DestroyImmediate does it before returning.
    if (Object *o = object.Get()) SceneWorld::QueueDestroy(*o, delay);
}

void Object::Destroy(Handle<Component> component, float delay) {
    if (Component *c = component.Get()) SceneWorld::QueueDestroy(*c, delay);
}

void Object::DestroyImmediate(Handle<Object> object) {
    if (Object *o = object.Get()) SceneWorld::DestroyObjectNow(*o);
}

void Object::DestroyImmediate(Handle<Component> component) {
    if (Component *c = component.Get()) SceneWorld::DestroyComponentNow(*c);
}

void Object::KeepAcrossLoads(Handle<Object> object) {
    Object *o = object.Get();
    // Only a root can be kept: an object with a parent is left where it is, and so is its parent.
    if (!o || o->parent_) return;
    SceneWorld::MoveToScene(*o, *SceneWorld::KeptScene());
}

void Object::PostMessage(std::string objectName, std::string method, std::string text) {
    SceneWorld::PostMessage(std::move(objectName), std::move(method), std::move(text));
}

// Hooks are held for as long as this object lives; the destructor releases them, also when an
// exception leaves the scope.
DeferHooks::DeferHooks() { SceneWorld::HoldHooks(); }
DeferHooks::~DeferHooks() { SceneWorld::ReleaseHooks(); }

}  // namespace eng
