/*
 * Answers questions about registered classes at run time and calls their methods with dynamically
 * typed values. Each TypeInfo links to its base, and lookups walk that chain from the derived
 * class upwards, with CastTo moving the instance pointer along the same links. The registry
 * indexes TypeInfo objects by C++ type, shared type, full name and short name, keeping pointers to
 * them and not copies. A call by name goes through Invoke, which picks an overload with Fits and
 * ValueFits, wraps the arguments in a ValueArgs, and returns the first result pushed there.
 */
#include "engine/reflect/type_registry.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <cstdlib>

#include "engine/core/error.h"
#include "engine/core/handle.h"
#include "engine/reflect/binder.h"

namespace eng::reflect {

// ---------------------------------------------------------------------------------------
// TypeInfo

bool TypeInfo::IsA(const TypeInfo &other) const {
    // Types are compared by address, so this relies on a single TypeInfo object per class. A type
    // counts as being itself.
    for (const TypeInfo *t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// The nearest class wins: a field in a derived class hides one of the same name in a base. The
// result points into the `fields` vector, so it is valid only while that vector is left unchanged.
const Field *TypeInfo::FindField(std::string_view field_name) const {
    for (const TypeInfo *t = this; t; t = t->base)
        for (const Field &f : t->fields)
            if (f.name == field_name) return &f;
    return nullptr;
}

std::vector<const Field *> TypeInfo::InstanceFields() const {
    std::vector<const TypeInfo *> chain;
    // Inserting at the front puts the root base first: for C deriving from B deriving from A, the
    // fields come out as A's, then B's, then C's. RecordFromList assigns list positions by this
    // order.
    for (const TypeInfo *t = this; t; t = t->base) chain.insert(chain.begin(), t);
    std::vector<const Field *> out;
    for (const TypeInfo *t : chain)
        for (const Field &f : t->fields)
            if (!f.is_static) out.push_back(&f);
    return out;
}

// Finds the declaring class by checking whose `fields` storage contains the address of `field`,
// then casts `self` to that class. It must therefore get the registered Field itself; a copy
// matches no class and gives null.
void *TypeInfo::FieldSelf(void *self, const Field &field) const {
    for (const TypeInfo *t = this; t; t = t->base)
        if (!t->fields.empty() && &field >= t->fields.data() && &field < t->fields.data() + t->fields.size())
            return CastTo(self, *t);
    return nullptr;
}

// Stops at the first class that has the name, so overloads declared under the same name in a base
// are not merged in.
const MethodGroup *TypeInfo::FindMethod(std::string_view method_name) const {
    for (const TypeInfo *t = this; t; t = t->base)
        for (const MethodGroup &g : t->methods)
            if (g.name == method_name) return &g;
    return nullptr;
}

const Enumerator *TypeInfo::FindEnumerator(std::string_view enumerator_name) const {
    for (const Enumerator &e : enumerators)
        if (e.name == enumerator_name) return &e;
    return nullptr;
}

// When several enumerators share a value, the first listed gives the name. A value without an
// enumerator gives an empty view.
std::string_view TypeInfo::EnumeratorName(std::int64_t value) const {
    for (const Enumerator &e : enumerators)
        if (e.value == value) return e.name;
    return {};
}

void *TypeInfo::CastTo(void *self, const TypeInfo &target) const {
    void *p = self;
    for (const TypeInfo *t = this; t; t = t->base) {
        // Tested before the upcast, so that `p` is returned while it still points at the `t` part
        // of the object.
        if (t == &target) return p;
        if (!t->base) break;
        // A missing upcast means the base is taken to sit at the same address.
        p = t->upcast ? t->upcast(p) : p;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Helpers of the generated code

std::string DemangledName(const std::type_info &type) {
    int status = 0;
    char *name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    if (status != 0 || !name) return type.name();
    std::string out(name);
    // __cxa_demangle allocates its result with malloc, so it is released with free once copied.
    std::free(name);
    return out;
}

namespace {
std::string_view KindName(Value::Kind kind) {
    switch (kind) {
        case Value::Kind::Null:
            return "null";
        case Value::Kind::Bool:
            return "a boolean";
        case Value::Kind::Int:
        case Value::Kind::Float:
            return "a number";
        case Value::Kind::Text:
            return "a text";
        case Value::Kind::List:
            return "a list";
        case Value::Kind::Entity:
            return "an object";
        case Value::Kind::Boxed:
            return "a boxed value";
    }
    return "a value";
}
}  // namespace

void ThrowConversion(std::string_view wanted, const Value &got) {
    throw Error(fmt::format("expected {}, got {}", wanted, KindName(got.kind())));
}

// Takes a zero-based index and reports it counted from one: index 0 reads "argument 1".
void ThrowArgument(int index, std::string_view problem) {
    throw Error(fmt::format("argument {}: {}", index + 1, problem));
}

// `required` and `passed` are the inclusive ends of the accepted range. With 1 and 3, four
// arguments give "expects 1 to 3 arguments, got 4"; equal ends use the shorter message.
void CheckCount(Args &args, int required, int passed) {
    int n = args.Count();
    if (n >= required && n <= passed) return;
    if (required == passed) throw Error(fmt::format("expects {} argument(s), got {}", required, n));
    throw Error(fmt::format("expects {} to {} arguments, got {}", required, passed, n));
}

// Builds a name from the parameter types in order: a signed 4-byte integer followed by a 4-byte
// float gives "Event_int_float", and no parameters give plain "Event".
std::string EventTypeName(std::span<const TypeRef *const> params) {
    std::string name = "Event";
    for (const TypeRef *p : params) {
        name += "_";
        switch (p->kind) {
            case Kind::Bool:
                name += "bool";
                break;
            case Kind::Int:
                name += p->size == 8 ? "long" : (p->is_unsigned ? "uint" : "int");
                break;
            case Kind::Float:
                name += p->size == 8 ? "double" : "float";
                break;
            case Kind::Text:
                name += "string";
                break;
            default:
                if (p->info && p->info->registered()) {
                    name += p->info->name;
                } else {
                    std::string_view cpp = p->cpp_name;
                    std::size_t colon = cpp.rfind("::");
                    // Keeps what follows the last "::": for "a::b::Foo" the match is at 4 and the
                    // text from 6 on is "Foo".
                    name += std::string(colon == std::string_view::npos ? cpp : cpp.substr(colon + 2));
                }
        }
    }
    return name;
}

// Fills a record by position. Fields without a setter take no position, and a list shorter than
// the record leaves the remaining fields as they were.
void RecordFromList(const TypeInfo &info, void *record, const Value::List &list) {
    std::vector<const Field *> fields;
    for (const Field *f : info.InstanceFields())
        if (f->set_value) fields.push_back(f);
    // Checked before the first write, so a list that is too long leaves the record untouched.
    if (list.size() > fields.size())
        throw Error(
            fmt::format("{} takes at most {} values, got {}", info.full_name, fields.size(), list.size()));
    for (std::size_t i = 0; i < list.size(); ++i)
        fields[i]->set_value(info.FieldSelf(record, *fields[i]), list[i]);
}

// Judges mostly by the kind of the value and converts nothing, so a value that fits can still be
// refused when the argument is read. Fits uses it to choose an overload.
bool ValueFits(const Value &v, const TypeRef &type) {
    using VK = Value::Kind;
    switch (type.kind) {
        case Kind::Void:
            return false;
        case Kind::Bool:
            return v.kind() == VK::Bool;
        case Kind::Int:
        case Kind::Float:
            return v.kind() == VK::Int || v.kind() == VK::Float;
        case Kind::Enum:
            return v.kind() == VK::Int || v.kind() == VK::Float || v.kind() == VK::Text;
        case Kind::Text:
        case Kind::Bytes:
            return v.kind() == VK::Text;
        case Kind::Object: {
            if (v.is_null()) return true;
            if (v.kind() != VK::Entity) return false;
            Entity *e = v.AsEntity().Get();
            // A handle whose object is gone still fits. The overload is then chosen, and
            // ValueArgs::Object can report that the object was destroyed instead of the caller
            // seeing "no overload".
            return !e || !type.info || !type.info->from_entity || type.info->from_entity(e);
        }
        case Kind::Shared:
        case Kind::Callback:
            return v.is_null() || v.kind() == VK::Boxed;
        case Kind::Optional:
            return v.is_null() || ValueFits(v, *type.element);
        case Kind::Value:
            return true;
        case Kind::List:
        case Kind::Map:
            return v.kind() == VK::List || v.kind() == VK::Boxed;
        case Kind::Record:
            return v.kind() == VK::Boxed || v.kind() == VK::List;
    }
    return false;
}

// Gets a shared object out of a boxed value as a pointer to `target`, which may be a base of the
// boxed class. Null covers every mismatch: not boxed, unknown shared type, unrelated class or
// empty pointer.
std::shared_ptr<void> SharedOf(const Value &v, const TypeInfo &target) {
    if (v.kind() != Value::Kind::Boxed) return nullptr;
    const TypeInfo *source = TypeRegistry::Get().FindShared(std::type_index(v.BoxedType()));
    if (!source || !source->IsA(target)) return nullptr;
    std::shared_ptr<void> object = source->shared_from_value(v);
    if (!object) return nullptr;
    void *cast = source->CastTo(object.get(), target);
    // The aliasing constructor shares ownership with `object` while pointing at the cast address,
    // so the whole object lives as long as the returned pointer.
    return cast ? std::shared_ptr<void>(object, cast) : nullptr;
}

// ---------------------------------------------------------------------------------------
// ValueArgs

const Value &ValueArgs::At(int i) const {
    // The typed readers below all go through here, so a missing argument is reported before its
    // kind is looked at.
    if (i < 0 || std::size_t(i) >= args_.size()) ThrowArgument(i, "missing");
    return args_[std::size_t(i)];
}

bool ValueArgs::IsNull(int i) { return At(i).is_null(); }

bool ValueArgs::Bool(int i) {
    const Value &v = At(i);
    // An integer is accepted here, while ValueFits lets only a boolean through for Kind::Bool.
    if (v.kind() != Value::Kind::Bool && v.kind() != Value::Kind::Int) ThrowArgument(i, "expected a boolean");
    return v.AsBool();
}

std::int64_t ValueArgs::Int(int i) {
    const Value &v = At(i);
    if (v.kind() != Value::Kind::Int && v.kind() != Value::Kind::Float) ThrowArgument(i, "expected a number");
    return v.AsInt();
}

double ValueArgs::Float(int i) {
    const Value &v = At(i);
    if (v.kind() != Value::Kind::Int && v.kind() != Value::Kind::Float) ThrowArgument(i, "expected a number");
    return v.AsFloat();
}

std::string_view ValueArgs::Text(int i) {
    const Value &v = At(i);
    if (v.kind() != Value::Kind::Text) ThrowArgument(i, "expected a text");
    return v.AsText();
}

// A null value is a valid argument and gives a null pointer. A destroyed object or one of another
// class throws, so a null result means that null was passed.
void *ValueArgs::Object(int i, const TypeInfo &type) {
    const Value &v = At(i);
    if (v.is_null()) return nullptr;
    if (v.kind() != Value::Kind::Entity) ThrowArgument(i, "expected an object");
    Entity *e = v.AsEntity().Get();
    if (!e) ThrowArgument(i, "the object was destroyed");
    void *p = type.from_entity ? type.from_entity(e) : nullptr;
    if (!p) ThrowArgument(i, fmt::format("expected an object of {}", type.full_name));
    return p;
}

void ValueArgs::Record(int i, const TypeInfo &type, void *out) {
    const Value &v = At(i);
    if (!type.self_ref || !type.self_ref->from_value) ThrowArgument(i, "the record type is not registered");
    try {
        type.self_ref->from_value(out, v);
    } catch (const Error &e) {
        // The conversion does not know which argument it is working on, so its error is thrown
        // again with the position added.
        ThrowArgument(i, e.what());
    }
}

void ValueArgs::Read(int i, const TypeRef &type, void *out) {
    const Value &v = At(i);
    if (!type.from_value) ThrowArgument(i, fmt::format("{} cannot be read from a value", type.cpp_name));
    try {
        type.from_value(out, v);
    } catch (const Error &e) {
        ThrowArgument(i, e.what());
    }
}

void ValueArgs::PushNull() { results.emplace_back(); }
void ValueArgs::PushBool(bool b) { results.emplace_back(b); }
void ValueArgs::PushInt(std::int64_t v) { results.emplace_back(v); }
void ValueArgs::PushFloat(double v) { results.emplace_back(v); }
void ValueArgs::PushText(std::string_view text) { results.emplace_back(text); }
// `self` is cast straight from void pointer to Entity, which adjusts no address; for entity
// classes it must already point at the Entity part.
void ValueArgs::PushObject(void *self, const TypeInfo &type) {
    if (!self) {
        results.emplace_back();
        return;
    }
    // Entity classes pass their Entity sub-object; others have no handle.
    if (type.is_entity)
        results.emplace_back(Handle<Entity>(static_cast<Entity *>(self)));
    else
        results.emplace_back();
}
void ValueArgs::PushRecord(const void *self, const TypeInfo &type) {
    results.push_back(type.self_ref && type.self_ref->to_value ? type.self_ref->to_value(self) : Value());
}
void ValueArgs::Push(const TypeRef &type, const void *p) {
    // A type without to_value still pushes a null value, so later results keep their positions.
    results.push_back(type.to_value ? type.to_value(p) : Value());
}

// ---------------------------------------------------------------------------------------
// TypeRegistry

TypeRegistry &TypeRegistry::Get() {
    static TypeRegistry registry;
    static bool registering = false;
    if (!registering) {
        // Set before the call, so that a Get() made during registration returns the registry
        // instead of starting registration again.
        registering = true;
        ClientRegisterProgramTypes();
    }
    return registry;
}

// Collects callback types, also those nested as the element or key of another type. Duplicates are
// recognised by the address of the TypeRef.
void TypeRegistry::NoteCallbacks(const TypeRef &type) {
    if (type.kind == Kind::Callback) {
        for (const TypeRef *known : callbacks_)
            if (known == &type) return;
        callbacks_.push_back(&type);
        return;
    }
    if (type.element) NoteCallbacks(*type.element);
    if (type.key) NoteCallbacks(*type.key);
}

void TypeRegistry::Add(TypeInfo &info) {
    if (info.shape == TypeInfo::Shape::Unregistered) throw Error("registering an unnamed type");
    // The first registration of a C++ type wins; a repeat returns before it touches any index, so
    // the short-name lists get no double entries.
    if (by_type_.count(info.cpp_type)) return;
    by_type_[info.cpp_type] = &info;
    if (info.shared_from_value) by_shared_type_[info.shared_type] = &info;
    by_full_name_[info.full_name] = &info;
    by_short_name_[info.name].push_back(&info);
    types_.push_back(&info);
    for (const Field &f : info.fields) NoteCallbacks(*f.type);
    for (const MethodGroup &g : info.methods)
        for (const Method &m : g.overloads) {
            NoteCallbacks(*m.result);
            for (const Param &p : m.params) NoteCallbacks(*p.type);
        }
    // A cached answer may be null or a base class that the new type now improves on, so the cache
    // is built afresh.
    dynamic_cache_.clear();
}

const TypeInfo *TypeRegistry::Find(std::string_view name) const {
    auto it = by_full_name_.find(std::string(name));
    if (it != by_full_name_.end()) return it->second;
    auto shorts = by_short_name_.find(std::string(name));
    // A short name counts only while it is unique: once both a::Node and b::Node are registered,
    // "Node" finds nothing and the full name is needed.
    if (shorts != by_short_name_.end() && shorts->second.size() == 1) return shorts->second.front();
    return nullptr;
}

const TypeRef *TypeRegistry::FindAssetClass(std::string_view name) const {
    const TypeInfo *info = Find(name);
    if (!info || !info->self_ref || !info->self_ref->asset_type || !info->self_ref->asset_filter)
        return nullptr;
    return info->self_ref;
}

const TypeInfo *TypeRegistry::Find(std::type_index type) const {
    auto it = by_type_.find(type);
    return it == by_type_.end() ? nullptr : it->second;
}

// Looks up by the type held in the boxed value, not by the class itself. Only types registered
// with shared_from_value are in this index.
const TypeInfo *TypeRegistry::FindShared(std::type_index type) const {
    auto it = by_shared_type_.find(type);
    return it == by_shared_type_.end() ? nullptr : it->second;
}

const TypeInfo *TypeRegistry::DynamicType(const Entity *entity) const {
    if (!entity) return nullptr;
    std::type_index exact = typeid(*entity);
    if (auto cached = dynamic_cache_.find(exact); cached != dynamic_cache_.end()) return cached->second;
    const TypeInfo *best = Find(exact);
    if (!best) {
        // An unregistered class: the deepest registered class it derives from.
        Entity *e = const_cast<Entity *>(entity);
        for (const TypeInfo *t : types_) {
            if (!t->is_entity || !t->from_entity || !t->from_entity(e)) continue;
            // Moves to a more derived match whatever the registration order. If the object is both
            // an A and a B, and B derives from A, B replaces A when it comes later and stays when
            // it comes first.
            if (!best || t->IsA(*best)) best = t;
        }
    }
    // Null is cached as well, so a class with no registered ancestor is searched for once until
    // the next Add.
    dynamic_cache_[exact] = best;
    return best;
}

namespace {
bool Fits(const Method &m, std::span<const Value> args) {
    if (int(args.size()) < m.required || int(args.size()) > m.passed) return false;
    std::size_t i = 0;
    for (const Param &p : m.params) {
        // Out parameters use up no argument. For an int, an out float and a text, the arguments 1
        // and "a" are matched to the int and the text.
        if (p.out) continue;
        // The count was checked above, so parameters left over here are ones the caller may omit.
        if (i >= args.size()) break;
        if (!ValueFits(args[i], *p.type)) return false;
        ++i;
    }
    return true;
}
}  // namespace

Value TypeRegistry::Invoke(void *self, const TypeInfo &type, std::string_view method,
                           std::span<const Value> args) const {
    const MethodGroup *group = type.FindMethod(method);
    if (!group) throw Error(fmt::format("{}.{}: no such method", type.full_name, method));
    const Method *chosen = nullptr;
    // The first overload that fits is taken, with no ranking. Since ValueFits treats both number
    // kinds alike, a value of 1.5 goes to an integer overload if that is listed before a floating
    // one.
    for (const Method &m : group->overloads)
        if (Fits(m, args)) {
            chosen = &m;
            break;
        }
    if (!chosen)
        throw Error(fmt::format("{}.{}: no overload takes these {} argument(s)", type.full_name, method,
                                args.size()));
    // The method may be declared by a base: move the instance pointer there.
    void *target = self;
    if (!chosen->is_static) {
        const TypeInfo *owner = &type;
        for (const TypeInfo *t = &type; t; t = t->base)
            for (const MethodGroup &g : t->methods)
                if (&g == group) owner = t;
        target = type.CastTo(self, *owner);
        if (!target) throw Error(fmt::format("{}.{}: called without an instance", type.full_name, method));
    }
    ValueArgs call(args);
    try {
        chosen->invoke(target, call);
    } catch (const Error &e) {
        // Puts the class and method in front, so a bad argument reads like "Type.Method: argument
        // 1: expected a number". Exceptions that are not an Error pass through unchanged.
        throw Error(fmt::format("{}.{}: {}", type.full_name, method, e.what()));
    }
    // Only the first pushed value is returned; a method that pushes nothing gives null.
    return call.results.empty() ? Value() : call.results.front();
}

// Calls on the object's run-time class, so methods of a derived class are found through a plain
// Entity pointer. The alive check comes first, before the object is examined for its type.
Value TypeRegistry::Invoke(Entity *target, std::string_view method, std::span<const Value> args) const {
    if (!target || !target->alive()) throw Error(fmt::format("{}: the object was destroyed", method));
    const TypeInfo *type = DynamicType(target);
    if (!type) throw Error(fmt::format("{}: the object's class is not registered", method));
    return Invoke(static_cast<void *>(target), *type, method, args);
}

}  // namespace eng::reflect
