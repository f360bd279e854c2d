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

    HIDDEN Object *owner() const { return owner_; }

protected:
    Component();

private:
    friend class Object;
    friend struct SceneWorld;
    void Kill() { Invalidate(); }
    Object *owner_ = nullptr;
    std::int32_t id_;
    bool destroy_pending_ = false;
};

/// Next process-unique id for objects and components; never 0 or -1.
std::int32_t NextObjectId();

/// "TypeName" from a type_info.
std::string ReadableTypeName(const std::type_info &type);

}  // namespace eng
