#pragma once
/// The base of everything attached to a scene object. The object owns its components; the
/// rest of the program holds them by eng::Handle. Each has a unique 32-bit id.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"

namespace eng {

class Object;
class Transform;

/// What a copy of a live object maps: an entity of the original tree to its copy.
class CopyMap {
public:
    /// The copy of an entity inside the copied tree, or the entity itself.
    virtual Entity *Find(Entity *original) const = 0;

protected:
    ~CopyMap() = default;
};

class REFLECTED Component : public Entity {
public:
    ~Component() override;

    /// The object this component is attached to.
    Handle<Object> object() const;
    Handle<Transform> transform() const;
    /// Unique for the process, never 0 or -1.
    std::int32_t id() const { return id_; }
    /// The object's name.
    const std::string &name() const;
    /// The C++ type name without namespace noise, for logs.
    std::string typeName() const;

    template <class T>
    Handle<T> GetComponent() const;
    /// The object's component of a registered class by name (full or unique short name),
    /// as eng::Object's; empty when detached.
    Handle<Component> GetComponent(const std::string &typeName) const;
    /// Every component of the object of that class, as eng::Object's.
    std::vector<Handle<Component>> GetComponents(const std::string &typeName) const;

    HIDDEN Object *owner() const { return owner_; }

    /// A copy of a live object (eng::Instantiate) calls this on each copied component after
    /// its stored fields are set: it takes from the original (of the same class) what those
    /// fields do not hold, such as a renderer's meshes and materials.
    HIDDEN virtual void CopyUnstored(const Component &original, const CopyMap &map) {
        (void)original;
        (void)map;
    }

protected:
    Component();

private:
    friend class Object;
    friend struct SceneWorld;
    void Kill() { Invalidate(); }
    /// Called after the object's layer changed.
    HIDDEN virtual void OnObjectLayerChanged() {}
    Object *owner_ = nullptr;
    std::int32_t id_;
    bool destroy_pending_ = false;
};

/// Next process-unique id for objects and components; never 0 or -1.
std::int32_t NextObjectId();

/// "TypeName" from a type_info.
std::string ReadableTypeName(const std::type_info &type);

}  // namespace eng
