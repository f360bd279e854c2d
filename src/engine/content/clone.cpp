// Copies of live objects: every stored field of every component, with references into
// the copied tree pointing at the copy.
#include <fmt/format.h>

#include <typeinfo>
#include <unordered_map>

#include "engine/content/template.h"
#include "engine/core/error.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace eng {

using reflect::Field;
using reflect::Kind;
using reflect::TypeInfo;
using reflect::TypeRef;

namespace {

using EntityMap = std::unordered_map<Entity *, Entity *>;

/// Stored fields: writable instance fields with an address, bases first. fn gets the
/// field and the instance as the class that declares it.
template <class F>
void ForEachStoredField(const TypeInfo &type, void *self, F &&fn) {
    // Properties without an address and read-only fields are passed over, so a copy has to get
    // those values some other way.
    for (const Field *f : type.InstanceFields())
        if (f->address && f->writable) fn(*f, type.FieldSelf(self, *f));
}

/// Points every reference at p (of type) that leads into the copied tree to the copy.
void Remap(const TypeRef &type, void *p, const EntityMap &map) {
    switch (type.kind) {
        case Kind::Object: {
            // A reference to something outside the copied tree is not in the map and stays as it
            // is, so the copy shares that target with the original. Null is never a key either, so
            // a null reference stays null.
            auto it = map.find(type.get_entity(p));
            if (it != map.end()) type.set_entity(p, it->second);
            return;
        }
        case Kind::Record:
            if (type.info)
                ForEachStoredField(*type.info, p,
                                   [&](const Field &f, void *at) { Remap(*f.type, f.address(at), map); });
            return;
        case Kind::List:
            // Lists recurse per element, so records inside lists are reached too. A list of bools
            // has no element addresses and holds no references, so skipping it loses nothing.
            if (type.list_at && type.element->kind != Kind::Bool)
                for (std::size_t i = 0, n = type.list_size(p); i < n; ++i)
                    Remap(*type.element, type.list_at(p, i), map);
            return;
        case Kind::Value: {
            // A Value may hold an entity handle, as the fixed argument of a wired event call can.
            // It cannot be patched in place, so a new Value around the copy's handle is stored.
            Value v = type.to_value(p);
            if (v.kind() != Value::Kind::Entity) return;
            auto it = map.find(v.AsEntity().Get());
            if (it != map.end()) type.from_value(p, Value(Handle<Entity>(it->second)));
            return;
        }
        default:
            return;
    }
}

// Works in two passes. CopyObject builds the whole tree and fills the map, then RemapAll redirects
// references. One pass would not do, since a field may refer to an object or component that is
// copied later.
struct Copier : CopyMap {
    EntityMap map;
    std::vector<std::pair<Component *, const TypeInfo *>> copied;
    std::vector<std::pair<Component *, Component *>> pairs;  ///< Original and copy.

    // Falls back to the original itself, so CopyUnstored can ask about any entity and gets outside
    // ones back unchanged.
    Entity *Find(Entity *original) const override {
        auto it = map.find(original);
        return it == map.end() ? original : it->second;
    }
    std::vector<std::pair<Object *, Object *>> objects;

    Object *CopyObject(Object &original, Handle<Object> parent, std::string name) {
        Object *copy = Object::Create(std::move(name), parent).Get();
        map[&original] = copy;
        objects.emplace_back(&original, copy);
        copy->layer(original.layer());
        for (const auto &c : original.components()) {
            // InstantiateComponent counts live components by the same test, so the two must change
            // together.
            if (!c->alive()) continue;
            // The new object already has its transform, so the local values are written into that
            // one instead of adding a second. The map entry makes references to the old transform
            // lead to the new one.
            if (auto *t = dynamic_cast<Transform *>(c.get())) {
                Transform *to = copy->transform().Get();
                to->localPosition(t->localPosition());
                to->localRotation(t->localRotation());
                to->localScale(t->localScale());
                map[t] = to;
                continue;
            }
            const TypeInfo *type = reflect::TypeRegistry::Get().Find(typeid(*c));
            if (!type || !type->create)
                throw Error(fmt::format("{}: {} cannot be copied: its class is not registered",
                                        original.path(), c->typeName()));
            auto *made = dynamic_cast<Component *>(static_cast<Entity *>(type->create()));
            Component *added = copy->AddComponent(std::unique_ptr<Component>(made));
            // Scene entities are passed as their Entity part, the same for every class.
            void *source = static_cast<Entity *>(c.get());
            // Plain assignment first: right after it, references in the copy still point into the
            // original tree until RemapAll runs. Types without an assign function are skipped.
            ForEachStoredField(*type, static_cast<Entity *>(added), [&](const Field &f, void *at) {
                if (f.type->assign) f.type->assign(f.address(at), f.address(source));
            });
            if (auto *from = dynamic_cast<Behaviour *>(c.get()))
                dynamic_cast<Behaviour *>(added)->enabled(from->enabled());
            map[c.get()] = added;
            copied.emplace_back(added, type);
            pairs.emplace_back(c.get(), added);
        }
        // Children are copied depth first under the new parent and keep their names; only the root
        // gets "(Clone)".
        for (Object *child : original.children())
            if (child->alive()) CopyObject(*child, Handle<Object>(copy), child->name);
        return copy;
    }

    void RemapAll() {
        for (auto &[component, type] : copied)
            ForEachStoredField(*type, static_cast<Entity *>(component),
                               [&](const Field &f, void *at) { Remap(*f.type, f.address(at), map); });
        // Runs after all stored fields are remapped, so each CopyUnstored sees a complete map and
        // a copy whose stored references already lead to the new tree.
        for (auto &[original, copy] : pairs) copy->CopyUnstored(*original, *this);
    }
};

}  // namespace

Handle<Object> Instantiate(Handle<Object> original, Handle<Object> parent) {
    Object *from = original.Get();
    if (!from) throw Error("Instantiate: the original object was destroyed");
    Handle<Object> root;
    // Declared outside the try block so that it spans creation, remapping and deactivation, and is
    // still there while the catch block cleans up.
    DeferHooks defer;
    Copier copier;
    try {
        root = Handle<Object>(copier.CopyObject(*from, parent, from->name + "(Clone)"));
        // Under a given parent the copied local values stand. Without one, an original at local x
        // 1 under a plain parent at x 10 gives a copy at x 11, not 1. Scale is not adjusted and
        // stays the local one.
        if (!parent) {
            // A copy at the scene root keeps the original's place in the world.
            root->transform()->position(from->transform()->position());
            root->transform()->rotation(from->transform()->rotation());
        }
        copier.RemapAll();
        // Inactive objects are switched off last, once all fields and references of the copy are
        // in place.
        for (auto &[source, copy] : copier.objects)
            if (!source->activeSelf()) copy->SetActive(false);
    } catch (const Error &) {
        if (root) Object::DestroyImmediate(root);
        throw;
    }
    return root;
}

Handle<Component> InstantiateComponent(Handle<Component> original, Handle<Object> parent) {
    Component *from = original.Get();
    if (!from) throw Error("Instantiate: the original component was destroyed");
    Object *owner = from->owner();
    // The copy holds the live components in the same order.
    int index = 0;
    // Finds the component's place among the live ones. With a transform, a dead component and then
    // the wanted one, the index is 1, which is its place in the copy's shorter list.
    for (const auto &c : owner->components()) {
        if (c.get() == from) break;
        if (c->alive()) ++index;
    }
    Handle<Object> copy = Instantiate(Handle<Object>(owner), parent);
    const auto &list = copy->components();
    return index < int(list.size()) ? Handle<Component>(list[std::size_t(index)].get()) : Handle<Component>();
}

}  // namespace eng
