#pragma once
/// The one table of the engine's and the game's marked types: per class its name, base,
/// factory, fields and properties, methods (overloads, defaults, out parameters) and
/// enumerators. Template loading, cloning, animation curves, calls by name and the script
/// bindings all read it. The entries are written by tools/reflect (the stored event types,
/// eng::Event<...>, by binder.h when a marked class holds one); nobody fills them by hand.
///
/// Instances are passed as `void *`. For a class derived from eng::Entity that pointer is
/// the Entity sub-object (so a script can hold any scene object as one Handle<Entity>);
/// for every other class it is the T itself. `TypeInfo::upcast` moves it to the base.
///
/// Calls go through `Args`, an argument source and result sink that each caller implements:
/// the script bindings read the Lua stack through it, `ValueArgs` reads a list of Values.
/// A generated method thunk reads its arguments by index, calls the member and pushes the
/// result and then every out parameter, in order.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/value.h"

namespace eng {
class Entity;
class Asset;
}  // namespace eng

namespace eng::reflect {

struct TypeInfo;
struct TypeRef;
class Args;

/// How a C++ type crosses the registry.
enum class Kind : std::uint8_t {
    Void,
    Bool,
    Int,       ///< Any integer type; `TypeRef::is_unsigned` and `size` tell which.
    Float,     ///< float or double; `size` tells which.
    Text,      ///< std::string (and std::string_view / const char * parameters).
    Bytes,     ///< std::vector<std::uint8_t>, or a class of WireForm: a Lua string.
    Enum,      ///< A marked enumeration; `info` lists its enumerators.
    Object,    ///< Handle<T> or T * to a class derived from eng::Entity; may be empty.
    Shared,    ///< std::shared_ptr<T> of a class (assets, shared records); may be empty.
    Record,    ///< A copyable class held by value (vectors, colours, curves, marked structs).
    List,      ///< std::vector<E> (not of bytes); `element` is E.
    Map,       ///< eng::OrderedMap<K, V> or std::map<K, V>; `key` and `element`.
    Callback,  ///< eng::Callback<R(A...)>; `params` and `result` give the signature.
    Value,     ///< eng::Value, taken as it comes.
    Optional,  ///< std::optional<E>; `element` is E. Absent is nil / null.
};

/// A script function (or anything else callable by Values) that a Callback can wrap. The
/// keys give the callback its identity so a listener made from it can be removed again.
class ScriptFunction {
public:
    virtual ~ScriptFunction() = default;
    virtual Value Call(std::span<const Value> args) = 0;
    /// Identity: owner (the state), function and self table. Equal keys are one callback.
    virtual std::uintptr_t owner_key() const = 0;
    virtual std::uintptr_t function_key() const = 0;
    virtual std::uintptr_t self_key() const = 0;
};

/// A C++ type as the registry sees it. One static instance per type, from TypeOf<T>().
/// The operations work on a value of that type in memory (`p` points to a T).
struct TypeRef {
    Kind kind = Kind::Void;
    std::string_view cpp_name;            ///< As written in the generated source.
    const TypeInfo *info = nullptr;       ///< Enum, Object, Shared, Record: the class or enum.
    const TypeRef *element = nullptr;     ///< List, Map (value), Optional.
    const TypeRef *key = nullptr;         ///< Map.
    const TypeRef *result = nullptr;      ///< Callback.
    std::vector<const TypeRef *> params;  ///< Callback.
    std::uint8_t size = 0;                ///< Int and Float: bytes.
    bool is_unsigned = false;             ///< Int.
    bool wire = false;                    ///< Bytes: a class in its wire form (wire_form.h).

    /// Every kind: the value as a Value (records and shared objects boxed as they are,
    /// entities as handles, enums as integers, lists as lists) and back. `from_value`
    /// throws eng::Error when the Value cannot become this type.
    Value (*to_value)(const void *p) = nullptr;
    void (*from_value)(void *p, const Value &v) = nullptr;
    /// Copy-assign *src to *dst (both of this type).
    void (*assign)(void *dst, const void *src) = nullptr;
    /// A default-made value on the heap and its deletion (temporaries of loaders).
    void *(*new_value)() = nullptr;
    void (*delete_value)(void *p) = nullptr;

    /// Object: the entity referred to (nullptr when empty or destroyed) and a store that
    /// throws eng::Error when the entity is not of the target class.
    Entity *(*get_entity)(const void *p) = nullptr;
    void (*set_entity)(void *p, Entity *e) = nullptr;

    /// List: size, resize (new elements default-made) and the address of an element.
    std::size_t (*list_size)(const void *p) = nullptr;
    void (*list_resize)(void *p, std::size_t n) = nullptr;
    void *(*list_at)(void *p, std::size_t i) = nullptr;

    /// Map: the entries as Values in the map's order, one store (key and value converted),
    /// and clear.
    std::vector<std::pair<Value, Value>> (*map_entries)(const void *p) = nullptr;
    void (*map_set)(void *p, const Value &key, const Value &value) = nullptr;
    void (*map_clear)(void *p) = nullptr;

    /// Callback: wrap a script function into the callback at p, and call the callback at p.
    void (*make_callback)(void *p, std::shared_ptr<ScriptFunction> fn) = nullptr;
    Value (*call_callback)(const void *p, std::span<const Value> args) = nullptr;

    /// Shared: the raw object and the owner that keeps it alive (empty when null).
    std::shared_ptr<void> (*get_shared)(const void *p) = nullptr;
    void (*set_shared)(void *p, std::shared_ptr<void> object) = nullptr;
    /// Shared of a class derived from eng::Asset: what asset loads ask for, and a store
    /// that throws eng::Error when the asset is not of the class.
    const std::type_info *asset_type = nullptr;
    bool (*asset_filter)(const Asset &asset) = nullptr;
    void (*set_asset)(void *p, std::shared_ptr<Asset> asset) = nullptr;
};

/// A public field or a property (an overload pair seen as one field).
struct Field {
    std::string name;
    const TypeRef *type = nullptr;
    bool is_static = false;
    bool readable = true;
    bool writable = true;
    /// Marked SCRIPTED: one of the members its class gives scripts (TypeInfo::script_marked).
    bool scripted = false;
    /// Fields only: the member's address in an instance (self ignored for statics). Null
    /// for properties; a write through it is a write into the object (`info.cPos.x = 1`).
    void *(*address)(void *self) = nullptr;
    /// Fast access for the bindings: `get` pushes the value, `set` reads argument 0.
    void (*get)(void *self, Args &out) = nullptr;
    void (*set)(void *self, Args &in) = nullptr;
    /// Value access for loaders, cloning and calls by name.
    Value (*get_value)(void *self) = nullptr;
    void (*set_value)(void *self, const Value &v) = nullptr;

    bool is_property() const { return address == nullptr; }
};

struct Param {
    std::string name;
    const TypeRef *type = nullptr;
    /// A non-const reference parameter: not passed by the caller, returned after the result.
    bool out = false;
    /// The C++ declaration gives a default, so callers may leave it (and all after it) out.
    bool has_default = false;
    /// A non-const pointer to a value: passed (nil for null) and returned after the result,
    /// before the out parameters.
    bool inout = false;
};

/// One overload. `invoke` reads the passed (non-out) parameters from args (argument i is
/// the i-th passed one; a count between `required` and the passed total uses the C++
/// defaults for the rest), calls the member and pushes the result (unless void) and then
/// each out parameter. Wrong arguments throw eng::Error.
struct Method {
    std::string name;
    bool is_static = false;
    const TypeRef *result = nullptr;  ///< Kind::Void for none.
    std::vector<Param> params;        ///< In declaration order, out parameters included.
    int required = 0;                 ///< Passed arguments without a default.
    int passed = 0;                   ///< Passed arguments in all (params minus outs).
    void (*invoke)(void *self, Args &args) = nullptr;
    /// Marked SCRIPTED: one of the members its class gives scripts (TypeInfo::script_marked).
    bool scripted = false;
};

/// All overloads of one name, in declaration order.
struct MethodGroup {
    std::string name;
    bool is_static = false;  ///< True when every overload is static.
    /// Native code has the member as a template; these overloads take its class by name.
    bool member_template = false;
    std::vector<Method> overloads;
};

struct Enumerator {
    std::string name;
    std::int64_t value = 0;
};

/// A registered class, struct or enumeration.
struct TypeInfo {
    enum class Shape : std::uint8_t { Unregistered, Class, Record, Enum };

    Shape shape = Shape::Unregistered;
    std::string name;       ///< "Transform", "AnimType".
    std::string scope;      ///< Enclosing namespaces and classes, dotted: "eng", "UIButtonClickAnim".
    std::string full_name;  ///< scope + "." + name, or name when the scope is empty.
    std::type_index cpp_type = typeid(void);
    const TypeInfo *base = nullptr;
    /// Moves an instance pointer of this class to its base's convention (see above).
    void *(*upcast)(void *self) = nullptr;

    bool is_entity = false;  ///< Derived from eng::Entity: instances are Entity *.
    bool is_abstract = false;
    /// Class: a new default-made instance, owned by the caller (delete through `destroy`).
    /// Null when the class has no public default constructor or is abstract.
    void *(*create)() = nullptr;
    void (*destroy)(void *self) = nullptr;
    /// Entity classes: the instance pointer from an entity when it is of this class, else
    /// nullptr (a checked cast).
    void *(*from_entity)(Entity *e) = nullptr;
    /// Classes derived from eng::Asset: a new default-made one, and the instance pointer
    /// of an asset when it is of this class (else nullptr).
    std::shared_ptr<Asset> (*create_asset)() = nullptr;
    void *(*from_asset)(Asset *asset) = nullptr;
    /// Classes other than scene objects: a shared object of the class as a Value (boxed as
    /// std::shared_ptr<T>, whose type is `shared_type`), and the object such a Value holds
    /// (empty for any other Value).
    std::type_index shared_type = typeid(void);
    Value (*shared_to_value)(std::shared_ptr<void> object) = nullptr;
    std::shared_ptr<void> (*shared_from_value)(const Value &v) = nullptr;
    /// A member somewhere holds this class by shared pointer. A record of it that a script
    /// made then crosses as a shared object wherever a Value carries it, so that native code
    /// holds the script's object itself, as a shared field or parameter would.
    bool held_shared = false;
    /// Some members are marked SCRIPTED: scripts get those members of the class alone, while
    /// content, cloning and calls by name keep them all.
    bool script_marked = false;

    /// Record: storage and lifetime, for values held in place (script userdata, temporaries).
    std::size_t size = 0;
    std::size_t align = 0;
    void (*construct)(void *storage) = nullptr;
    void (*copy_construct)(void *storage, const void *src) = nullptr;
    void (*destruct)(void *self) = nullptr;

    std::vector<Field> fields;         ///< Own fields and properties, declaration order.
    std::vector<MethodGroup> methods;  ///< Own methods by name, first declaration order.
    /// Public constructors with arguments as static methods named "New" that push the new
    /// value (records) or object (classes). Empty when there are none.
    std::vector<Method> constructors;
    std::vector<Enumerator> enumerators;
    /// The type's own TypeRef (Record, Enum, Object as Handle<T>, Shared as shared_ptr<T>).
    const TypeRef *self_ref = nullptr;

    bool registered() const { return shape != Shape::Unregistered; }
    /// This class or one of its bases is `other`.
    bool IsA(const TypeInfo &other) const;
    /// Own or inherited field or property by name (nearest class first), or nullptr.
    const Field *FindField(std::string_view field_name) const;
    /// Every non-static field and property, own and inherited, bases first, each in
    /// declaration order.
    std::vector<const Field *> InstanceFields() const;
    /// `self` (of this class) as an instance of the class that declares the field (this
    /// class or a base), or nullptr when neither declares it.
    void *FieldSelf(void *self, const Field &field) const;
    /// Own or inherited method group by name (nearest class first), or nullptr.
    const MethodGroup *FindMethod(std::string_view method_name) const;
    /// An enumerator's value by name, or nullptr.
    const Enumerator *FindEnumerator(std::string_view enumerator_name) const;
    /// The name of the enumerator with this value, or "" when none has it.
    std::string_view EnumeratorName(std::int64_t value) const;
    /// `self` (of this class) as an instance pointer of `target`, which must be this class
    /// or a base; nullptr otherwise.
    void *CastTo(void *self, const TypeInfo &target) const;
};

/// The argument source and result sink of one call. Indices count passed arguments from 0.
/// Readers throw eng::Error for a missing or ill-typed argument; the message names the
/// index and the expected type, and the caller adds the member's name.
class Args {
public:
    virtual ~Args() = default;

    virtual int Count() const = 0;
    virtual bool IsNull(int i) = 0;
    virtual bool Bool(int i) = 0;
    virtual std::int64_t Int(int i) = 0;
    virtual double Float(int i) = 0;
    /// Valid until the call returns.
    virtual std::string_view Text(int i) = 0;
    /// An instance pointer of `type` (Entity * for entity classes), or nullptr for null.
    /// A destroyed object or one of another class throws.
    virtual void *Object(int i, const TypeInfo &type) = 0;
    /// Fills the record at `out` (of `type`, already constructed) from the argument.
    virtual void Record(int i, const TypeInfo &type, void *out) = 0;
    /// Any other kind (enums, lists, maps, callbacks, shared objects, optionals, Values): the
    /// value stored into `out`, a `type` in memory, e.g. through `type.from_value` or the
    /// list and callback operations.
    virtual void Read(int i, const TypeRef &type, void *out) = 0;

    virtual void PushNull() = 0;
    virtual void PushBool(bool b) = 0;
    virtual void PushInt(std::int64_t v) = 0;
    virtual void PushFloat(double v) = 0;
    virtual void PushText(std::string_view text) = 0;
    /// An object of `type` (an instance pointer, nullptr for none). Scripts see it as its
    /// nearest registered class (TypeRegistry::DynamicType).
    virtual void PushObject(void *self, const TypeInfo &type) = 0;
    /// A copy of the record.
    virtual void PushRecord(const void *self, const TypeInfo &type) = 0;
    /// Any other kind, the value at `p` being a `type` in memory.
    virtual void Push(const TypeRef &type, const void *p) = 0;
};

/// Args over a list of Values: calls by name, messages, event wiring. Results are
/// collected into `results` as Values.
class ValueArgs final : public Args {
public:
    explicit ValueArgs(std::span<const Value> args) : args_(args) {}

    std::vector<Value> results;

    int Count() const override { return int(args_.size()); }
    bool IsNull(int i) override;
    bool Bool(int i) override;
    std::int64_t Int(int i) override;
    double Float(int i) override;
    std::string_view Text(int i) override;
    void *Object(int i, const TypeInfo &type) override;
    void Record(int i, const TypeInfo &type, void *out) override;
    void Read(int i, const TypeRef &type, void *out) override;
    void PushNull() override;
    void PushBool(bool b) override;
    void PushInt(std::int64_t v) override;
    void PushFloat(double v) override;
    void PushText(std::string_view text) override;
    void PushObject(void *self, const TypeInfo &type) override;
    void PushRecord(const void *self, const TypeInfo &type) override;
    void Push(const TypeRef &type, const void *p) override;

private:
    const Value &At(int i) const;
    std::span<const Value> args_;
};

/// The registry of the program. Each folder's generated source registers its types; every
/// program registers all the layers it links before the first lookup (see Get()).
class TypeRegistry {
public:
    /// The registry; the first call registers the types of every layer the program links.
    static TypeRegistry &Get();

    /// Enters a filled TypeInfo. Registering the same one twice does nothing.
    void Add(TypeInfo &info);

    /// By full name ("eng.Transform"), or by short name when only one type has it.
    const TypeInfo *Find(std::string_view name) const;
    const TypeInfo *Find(std::type_index type) const;
    /// The shared-object TypeRef of the asset class named so (as Find takes names), whose
    /// `asset_type` and `asset_filter` an asset load asks for; nullptr when the name is no
    /// registered class derived from eng::Asset.
    const TypeRef *FindAssetClass(std::string_view name) const;
    /// The class whose shared objects a Value boxes as this type (std::shared_ptr<T>), or
    /// nullptr.
    const TypeInfo *FindShared(std::type_index type) const;
    /// Every registered type, in registration order (lower layers first).
    const std::vector<const TypeInfo *> &Types() const { return types_; }
    /// The nearest registered class of a live entity: its exact class when registered,
    /// else the most derived registered class it is an instance of. Null for nullptr.
    const TypeInfo *DynamicType(const Entity *entity) const;
    /// Every callback type that a registered member uses, once each.
    const std::vector<const TypeRef *> &CallbackTypes() const { return callbacks_; }
    /// Public members of marked types that the generator could not convert, as
    /// "Class.member: reason" (the same lines as the build's report).
    void AddUnconverted(std::string line) { unconverted_.push_back(std::move(line)); }
    const std::vector<std::string> &Unconverted() const { return unconverted_; }

    /// Calls a method by name with Values, choosing the overload by argument count and
    /// kinds. Returns the result (null for void); out parameters are dropped. Throws
    /// eng::Error naming the member when there is no such method or no overload fits.
    Value Invoke(void *self, const TypeInfo &type, std::string_view method,
                 std::span<const Value> args) const;
    /// The same on a scene object or component, through its dynamic class.
    Value Invoke(Entity *target, std::string_view method, std::span<const Value> args) const;

private:
    void NoteCallbacks(const TypeRef &type);

    std::vector<const TypeInfo *> types_;
    std::unordered_map<std::string, const TypeInfo *> by_full_name_;
    std::unordered_map<std::string, std::vector<const TypeInfo *>> by_short_name_;
    std::unordered_map<std::type_index, const TypeInfo *> by_type_;
    std::unordered_map<std::type_index, const TypeInfo *> by_shared_type_;
    mutable std::unordered_map<std::type_index, const TypeInfo *> dynamic_cache_;
    std::vector<const TypeRef *> callbacks_;
    std::vector<std::string> unconverted_;
};

/// The TypeInfo slot of T. It exists before registration (then `registered()` is false),
/// so generated entries can point to each other in any order.
template <class T>
TypeInfo &InfoOf() {
    static TypeInfo info;
    return info;
}

/// Whether an argument fits a parameter, as overload resolution by kinds sees it: numbers
/// fit numbers and enums, texts fit texts and bytes, null fits objects, shared objects,
/// optionals, callbacks and Values. Used by Invoke; the bindings have their own test.
bool ValueFits(const Value &v, const TypeRef &type);

/// The shared object that a Value holds, when it is of `target` or of a registered class
/// derived from it, as an instance pointer of `target` that shares the object's ownership;
/// empty otherwise.
std::shared_ptr<void> SharedOf(const Value &v, const TypeInfo &target);

}  // namespace eng::reflect

/// Defined once per program (generated by the build from the layers it links): registers
/// every folder's types. TypeRegistry::Get() calls it on first use.
void ClientRegisterProgramTypes();
