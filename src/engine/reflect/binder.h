/*
 * Sorts C++ types into kinds at compile time and generates from that the functions that carry
 * values across the registry. KindOf picks the Kind; MechanicalInfoOf and TypeOf fill a type's
 * description on first use; ToValue and FromValue convert through Value, while ReadValue and
 * PushValue work on the Args of a call. A thunk holds its parameters in Arg and Out and returns
 * through PushResult. The builders write straight into the shared TypeInfo, and Register hands it
 * over at the end. Those conversions must agree on how each kind crosses, so a change to one
 * usually touches the others.
 */
#pragma once
/// What the generated registration sources are written in: TypeOf<T>() describes any C++
/// type the registry can carry, ClassBuilder and EnumBuilder fill a TypeInfo, and the
/// argument holders and pushers make a method thunk a few lines long. Only generated code
/// and the registry's own tests include this header.

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/content/event.h"
#include "engine/core/callback.h"
#include "engine/core/error.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/core/ordered_map.h"
#include "engine/core/value.h"
#include "engine/reflect/type_registry.h"
#include "engine/reflect/wire_form.h"
#include "engine/time/routine_handle.h"

namespace eng::reflect {

// ---------------------------------------------------------------------------------------
// Type classification

template <class T>
struct IsHandle : std::false_type {};
// These traits match the exact template, so a const-qualified type falls back to the false case.
// KindOf strips const before it asks, and other users have to do the same.
template <class T>
struct IsHandle<Handle<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
    using Element = E;
};
template <class T>
struct IsOptional : std::false_type {};
template <class E>
struct IsOptional<std::optional<E>> : std::true_type {
    using Element = E;
};
template <class T>
struct IsMap : std::false_type {};
// The three map types expose the same Key and Mapped names, and the shared code relies on
// insert_or_assign, clear and iteration over pairs; a further map type needs all of these.
template <class K, class V, class H>
struct IsMap<OrderedMap<K, V, H>> : std::true_type {
    using Key = K;
    using Mapped = V;
};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {
    using Key = K;
    using Mapped = V;
};
template <class K, class V, class H, class E, class A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {
    using Key = K;
    using Mapped = V;
};
// Events have no kind of their own and come out of KindOf as Record. This trait is what lets
// ClassBuilder::Field notice them and register their type.
template <class T>
struct IsEvent : std::false_type {};
template <class... A>
struct IsEvent<Event<A...>> : std::true_type {};
template <class T>
struct IsCallback : std::false_type {};
template <class R, class... A>
struct IsCallback<Callback<R(A...)>> : std::true_type {};
/// A plain std::function crosses as a callback too; it has no identity to remove it by.
template <class R, class... A>
struct IsCallback<std::function<R(A...)>> : std::true_type {};

// T must be complete where this is used, because is_base_of needs the definition of a class; a
// forward declaration is not enough.
template <class T>
constexpr bool kIsEntity = std::is_class_v<T> &&std::is_base_of_v<Entity, T>;
template <class T>
constexpr bool kIsEntityPointer =
    std::is_pointer_v<T> &&kIsEntity<std::remove_cv_t<std::remove_pointer_t<T>>>;
/// A pointer to a value that is no scene object and no text: a parameter that may be left
/// null (nil), or a result that may be absent. It crosses as the pointee's value.
template <class T>
constexpr bool kIsValuePointer =
    std::is_pointer_v<T> && !kIsEntityPointer<T> && !std::is_void_v<std::remove_pointer_t<T>> &&
    !std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char> &&
    !std::is_function_v<std::remove_pointer_t<T>>;

/// A class held by value in the registry: copyable, default-made, neither a scene entity
/// nor an asset. Other classes are held by std::shared_ptr.
template <class T>
constexpr bool kIsRecordClass =
    std::is_class_v<T> && !kIsEntity<T> && !std::is_base_of_v<Asset, T> && !std::is_abstract_v<T> &&
    std::is_copy_constructible_v<T> && std::is_default_constructible_v<T>;

// The order of the tests matters: bool is also an integral type, and a vector of bytes is also a
// vector, so the narrower case comes first. A std::vector<std::uint8_t> is Bytes, while a
// std::vector<int> is a List. Whatever matches nothing ends as Record, including classes that
// cannot be copied and plain pointers to values; code that treats those differently must test for
// them before it looks at the kind.
template <class T>
constexpr Kind KindOf() {
    using D = std::remove_cv_t<T>;
    if constexpr (std::is_void_v<D>)
        return Kind::Void;
    else if constexpr (std::is_same_v<D, bool>)
        return Kind::Bool;
    else if constexpr (std::is_integral_v<D>)
        return Kind::Int;
    else if constexpr (std::is_floating_point_v<D>)
        return Kind::Float;
    else if constexpr (std::is_enum_v<D>)
        return Kind::Enum;
    else if constexpr (std::is_same_v<D, std::string>)
        return Kind::Text;
    else if constexpr (std::is_same_v<D, std::vector<std::uint8_t>> || WireForm<D>::enabled)
        return Kind::Bytes;
    else if constexpr (std::is_same_v<D, Value>)
        return Kind::Value;
    else if constexpr (IsHandle<D>::value || kIsEntityPointer<D>)
        return Kind::Object;
    else if constexpr (IsShared<D>::value)
        return Kind::Shared;
    else if constexpr (IsVector<D>::value)
        return Kind::List;
    else if constexpr (IsMap<D>::value)
        return Kind::Map;
    else if constexpr (IsOptional<D>::value)
        return Kind::Optional;
    else if constexpr (IsCallback<D>::value)
        return Kind::Callback;
    else
        return Kind::Record;
}

// Declared ahead because FromValue needs it for its messages, while the code that fills a TypeRef
// needs FromValue in turn.
template <class T>
const TypeRef &TypeOf();

// Neither of these returns, so the code behind a failed check can rely on the checked condition.
// ThrowArgument is for a numbered argument of a call, ThrowConversion for a Value with no
// position.
[[noreturn]] void ThrowConversion(std::string_view wanted, const Value &got);
[[noreturn]] void ThrowArgument(int index, std::string_view problem);

/// The entity class a Handle<T> or T * refers to.
template <class T>
struct ObjectTarget {
    using Type = std::remove_cv_t<std::remove_pointer_t<T>>;
};
template <class T>
struct ObjectTarget<Handle<T>> {
    using Type = T;
};

// ---------------------------------------------------------------------------------------
// The per-class slot's mechanical part: what the compiler knows without the generator.

template <class T>
void FillMechanics(TypeInfo &info) {
    info.cpp_type = typeid(T);
    if constexpr (std::is_enum_v<T>) {
        // The raw typeid name serves until an EnumBuilder sets the registered one; the shape test
        // keeps a name that is already there.
        if (info.shape == TypeInfo::Shape::Unregistered) info.name = typeid(T).name();
    } else if constexpr (kIsEntity<T>) {
        info.is_entity = true;
        info.is_abstract = std::is_abstract_v<T>;
        // The cast is only a test: what comes back is the Entity pointer, not the T pointer.
        // Entity instances travel as void * made from Entity *, and SelfAs casts down from exactly
        // that.
        info.from_entity = [](Entity *e) -> void * { return dynamic_cast<T *>(e) ? e : nullptr; };
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            // The step through Entity * fixes which address is stored in the void *, since a T and
            // its Entity base may start at different addresses. destroy takes the same steps
            // backwards; skipping one would delete through a wrong pointer.
            info.create = []() -> void * { return static_cast<Entity *>(new T()); };
            info.destroy = [](void *self) { delete static_cast<T *>(static_cast<Entity *>(self)); };
        }
    } else if constexpr (std::is_class_v<T>) {
        info.is_abstract = std::is_abstract_v<T>;
        info.shared_type = typeid(std::shared_ptr<T>);
        // The void pointer must have been made from a T, because the cast back is not checked. A
        // null pointer becomes the null Value and not a box around nothing.
        info.shared_to_value = [](std::shared_ptr<void> object) {
            if (!object) return Value();
            return Value::Box(std::static_pointer_cast<T>(std::move(object)));
        };
        info.shared_from_value = [](const Value &v) -> std::shared_ptr<void> {
            // Looks for a box of exactly std::shared_ptr<T>; for any other content the result is
            // null, and no error is raised.
            const auto *object = v.Unbox<std::shared_ptr<T>>();
            return object ? std::static_pointer_cast<void>(*object) : nullptr;
        };
        if constexpr (std::is_base_of_v<Asset, T>) {
            // Unlike from_entity this returns the T pointer itself, which is the instance
            // convention for classes that are not entities.
            info.from_asset = [](Asset *asset) -> void * { return dynamic_cast<T *>(asset); };
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
                info.create_asset = []() -> std::shared_ptr<Asset> { return std::make_shared<T>(); };
        }
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            info.create = []() -> void * { return new T(); };
            info.destroy = [](void *self) { delete static_cast<T *>(self); };
        }
        if constexpr (kIsRecordClass<T>) {
            // Size, alignment and the functions below let a record be built in storage that
            // someone else provides. The storage must fit both numbers, and each construct or
            // copy_construct needs one destruct, since nothing here frees or tracks the memory.
            info.size = sizeof(T);
            info.align = alignof(T);
            info.construct = [](void *storage) { new (storage) T(); };
            info.copy_construct = [](void *storage, const void *src) {
                new (storage) T(*static_cast<const T *>(src));
            };
            info.destruct = [](void *self) { static_cast<T *>(self)->~T(); };
        }
    }
}

/// The TypeInfo of T with its mechanical part filled (the generator adds the rest).
template <class T>
TypeInfo &MechanicalInfoOf() {
    TypeInfo &info = InfoOf<T>();
    // The comma expression makes the initialiser of a static run FillMechanics once for each T.
    // Filling must not ask for the same T's info again, because re-entering the initialisation of
    // a local static is undefined.
    static const bool filled = (FillMechanics<T>(info), true);
    (void)filled;
    return info;
}

/// The instance pointer convention of the registry (see type_registry.h).
template <class T>
T *SelfAs(void *self) {
    if (!self) throw Error("called without an instance");
    // The void pointer of an entity has to come from an Entity *, that of any other class from a T
    // *. The casts are unchecked, so a pointer made the other way would give a wrong address with
    // no error.
    if constexpr (kIsEntity<T>)
        return static_cast<T *>(static_cast<Entity *>(self));
    else
        return static_cast<T *>(self);
}
template <class T>
void *InstanceOf(T *object) {
    if (!object) return nullptr;
    // The counterpart of SelfAs. The two must take the same path through Entity, or a pointer that
    // passes through both would not come back unchanged.
    if constexpr (kIsEntity<T>)
        return static_cast<Entity *>(object);
    else
        return object;
}

// ---------------------------------------------------------------------------------------
// Values <-> C++ values

template <class T>
Value ToValue(const T &v);
template <class T>
void FromValue(const Value &v, T &out);
std::string DemangledName(const std::type_info &type);

template <class T>
T IntFromValue(const Value &v) {
    // Floats and booleans are accepted beside integers, and AsInt does the conversion. Text and
    // every other kind is refused.
    if (v.kind() != Value::Kind::Int && v.kind() != Value::Kind::Float && v.kind() != Value::Kind::Bool)
        ThrowConversion("a number", v);
    // A 64-bit unsigned type cannot use the check below: its maximum does not fit an int64 and
    // would turn into -1, refusing every number from zero up. The bits are taken over instead, so
    // -1 arrives as 2^64 - 1.
    if constexpr (std::is_unsigned_v<T> && sizeof(T) == 8) {
        return T(v.AsInt());
    } else {
        std::int64_t i = v.AsInt();
        // Compared as int64 before narrowing, so that a number too large is refused and not
        // wrapped: a std::uint8_t takes 255 and throws for 256.
        if (i < std::int64_t(std::numeric_limits<T>::min()) ||
            i > std::int64_t(std::numeric_limits<T>::max()))
            ThrowConversion("a number in range", v);
        return T(i);
    }
}

template <class T>
Value ToValue(const T &v) {
    constexpr Kind kind = KindOf<T>();
    // Tested before the kinds, since KindOf files a view under Record, and a boxed view would keep
    // pointing at text that may be gone by the time it is read.
    if constexpr (std::is_same_v<T, std::string_view>) {
        // A view crosses as the text it shows (a callback's parameter, a constant).
        return Value(std::string(v));
    } else if constexpr (kind == Kind::Bool || kind == Kind::Int || kind == Kind::Float ||
                         kind == Kind::Text) {
        // Character types cross as numbers and not as text. The casts to int and int64_t name the
        // type handed to Value, so the choice of constructor does not depend on which integer type
        // the platform uses for a given width.
        if constexpr (std::is_same_v<T, char> || std::is_same_v<T, signed char> ||
                      std::is_same_v<T, unsigned char>)
            return Value(int(v));
        else if constexpr (std::is_same_v<T, long> || std::is_same_v<T, unsigned long>)
            return Value(std::int64_t(v));
        else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool> && sizeof(T) < sizeof(int))
            return Value(int(v));
        else
            return Value(v);
    } else if constexpr (kind == Kind::Enum) {
        // Enums leave as their number. The name of an enumerator is understood on the way in, by
        // FromValue, but is not produced here.
        return Value(std::int64_t(v));
    } else if constexpr (WireForm<T>::enabled) {
        // Must come before the Bytes case: KindOf gives Bytes for a type with a wire form too, and
        // such a type need not have the begin() and end() used there.
        return Value(WireForm<T>::ToBytes(v));
    } else if constexpr (kind == Kind::Bytes) {
        return Value(std::string(v.begin(), v.end()));
    } else if constexpr (kind == Kind::Value) {
        return v;
    } else if constexpr (kind == Kind::Object) {
        using Target = typename ObjectTarget<T>::Type;
        // Handles and raw pointers both become a Handle<Entity>, so the exact class is not kept in
        // the static type; FromValue finds it again with a dynamic_cast. Constness is dropped on
        // the way.
        if constexpr (IsHandle<T>::value)
            return Value(Handle<Entity>(v.Get()));
        else
            return Value(Handle<Entity>(static_cast<Entity *>(const_cast<Target *>(v))));
    } else if constexpr (kind == Kind::List) {
        Value::List list;
        list.reserve(v.size());
        // Each item is converted on its own, so nested lists work by recursion, and the resulting
        // list is a copy whose changes do not reach the vector.
        for (const auto &item : v) list.push_back(ToValue(item));
        return Value(std::move(list));
    } else if constexpr (kind == Kind::Optional) {
        // Empty becomes the null Value. An optional that holds something which itself crosses as
        // null, such as an empty shared_ptr, looks the same and reads back as empty.
        return v ? ToValue(*v) : Value();
    } else if constexpr (kind == Kind::Shared) {
        if (!v) return Value();
        // Boxes the shared_ptr and not the object, so the Value shares ownership and both sides
        // see the same instance.
        return Value::Box(v);
    } else if constexpr (std::is_copy_constructible_v<T>) {
        // Records, maps and callbacks travel boxed as they are.
        return Value::Box(v);
    } else {
        (void)v;
        // Raised when a conversion is tried and not at compile time, so a class can have a member
        // of such a type and still be registered.
        throw Error("a " + DemangledName(typeid(T)) + " cannot be copied into a value");
    }
}

/// Fills a record from a list of Values, one per registered field in declaration order
/// (vectors and colours written as [x, y, z]).
void RecordFromList(const TypeInfo &info, void *record, const Value::List &list);

template <class T>
void FromValue(const Value &v, T &out) {
    // Each branch fills out or throws. Lists and maps are cleared before their elements are read,
    // so an error in the middle leaves them partly filled; a caller that must keep the old content
    // converts into a temporary first.
    constexpr Kind kind = KindOf<T>();
    if constexpr (kind == Kind::Bool) {
        // An integer passes as a boolean, but a float does not.
        if (v.kind() != Value::Kind::Bool && v.kind() != Value::Kind::Int) ThrowConversion("a boolean", v);
        out = v.AsBool();
    } else if constexpr (kind == Kind::Int) {
        out = IntFromValue<T>(v);
    } else if constexpr (kind == Kind::Float) {
        // Stricter than IntFromValue: a boolean is not taken as a number here.
        if (v.kind() != Value::Kind::Int && v.kind() != Value::Kind::Float) ThrowConversion("a number", v);
        out = T(v.AsFloat());
    } else if constexpr (kind == Kind::Text) {
        if (v.kind() != Value::Kind::Text) ThrowConversion("a text", v);
        out = v.AsText();
    } else if constexpr (WireForm<T>::enabled) {
        if (v.kind() != Value::Kind::Text) ThrowConversion("the bytes of a message", v);
        WireForm<T>::FromBytes(v.AsText(), out);
    } else if constexpr (kind == Kind::Bytes) {
        if (v.kind() != Value::Kind::Text) ThrowConversion("bytes", v);
        out.assign(v.AsText().begin(), v.AsText().end());
    } else if constexpr (kind == Kind::Enum) {
        // Text is looked up among the enumerators, which are there once an EnumBuilder has added
        // them; before that any name throws. A number is taken as it is, without a look at the
        // list.
        if (v.kind() == Value::Kind::Text) {
            const Enumerator *e = MechanicalInfoOf<T>().FindEnumerator(v.AsText());
            if (!e) ThrowConversion("an enumerator of " + MechanicalInfoOf<T>().full_name, v);
            out = T(e->value);
        } else {
            out = T(IntFromValue<std::int64_t>(v));
        }
    } else if constexpr (kind == Kind::Value) {
        out = v;
    } else if constexpr (kind == Kind::Object) {
        using Target = typename ObjectTarget<T>::Type;
        if (v.is_null()) {
            out = T();
            return;
        }
        if (v.kind() != Value::Kind::Entity) ThrowConversion("an object", v);
        // A handle that yields no object leaves out empty without an error. What throws is an
        // object that exists but is of another class.
        Entity *e = v.AsEntity().Get();
        Target *target = e ? dynamic_cast<Target *>(e) : nullptr;
        if (e && !target) ThrowConversion("an object of " + MechanicalInfoOf<Target>().full_name, v);
        out = T(target);
    } else if constexpr (kind == Kind::List) {
        // A boxed vector of this very type is copied whole. Otherwise the Value has to be a list,
        // and each element is converted by itself.
        if (const T *same = v.Unbox<T>()) {
            out = *same;
            return;
        }
        if (v.kind() != Value::Kind::List) ThrowConversion("a list", v);
        // Elements have to exist before they can be filled, so an element type without a default
        // constructor throws here. The test is made at compile time because resize would not
        // compile for such a type.
        if constexpr (!std::is_default_constructible_v<typename T::value_type>) {
            ThrowConversion(
                "a list of " + DemangledName(typeid(typename T::value_type)) + " (not made from values)", v);
        } else {
            const Value::List &list = v.AsList();
            out.clear();
            out.resize(list.size());
            for (std::size_t i = 0; i < list.size(); ++i) {
                // std::vector<bool> packs its bits and cannot give a bool & to fill, so each
                // element goes through a local variable.
                if constexpr (std::is_same_v<typename T::value_type, bool>) {
                    bool b = false;
                    FromValue(list[i], b);
                    out[i] = b;
                } else {
                    FromValue(list[i], out[i]);
                }
            }
        }
    } else if constexpr (kind == Kind::Optional) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        if constexpr (!std::is_default_constructible_v<typename T::value_type>) {
            ThrowConversion(DemangledName(typeid(typename T::value_type)) + " (not made from values)", v);
        } else {
            // The new content is built apart and moved in at the end, so a failed conversion
            // leaves the old optional as it was.
            typename T::value_type inner{};
            FromValue(v, inner);
            out = std::move(inner);
        }
    } else if constexpr (kind == Kind::Shared) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        // The attempts run from exact to loose: first the same pointer type, then the object
        // looked up through its class, then a copy of a plain record. The first two keep the
        // identity of the object; after the last one, changes do not reach the original.
        if (const T *same = v.Unbox<T>()) {
            out = *same;
            return;
        }
        using Target = std::remove_cv_t<typename IsShared<T>::Target>;
        // The object of a derived class, the very object the Value holds.
        if (std::shared_ptr<void> object = SharedOf(v, MechanicalInfoOf<Target>())) {
            out = std::static_pointer_cast<Target>(std::move(object));
            return;
        }
        // A record that travels by value is held from here on as a new shared copy.
        if constexpr (kIsRecordClass<Target>) {
            if (const Target *record = v.Unbox<Target>()) {
                out = std::make_shared<Target>(*record);
                return;
            }
        }
        ThrowConversion("a shared " + std::string(TypeOf<T>().cpp_name), v);
    } else if constexpr (kind == Kind::Map) {
        if (const T *same = v.Unbox<T>()) {
            out = *same;
            return;
        }
        // A list of [key, value] pairs.
        if (v.kind() != Value::Kind::List) ThrowConversion("a map", v);
        using K = typename IsMap<T>::Key;
        using M = typename IsMap<T>::Mapped;
        // Both key and value are made default and then filled, so both need a default constructor.
        if constexpr (!std::is_default_constructible_v<K> || !std::is_default_constructible_v<M>) {
            ThrowConversion("a map of " + DemangledName(typeid(M)) + " (not made from values)", v);
        } else {
            out.clear();
            for (const Value &pair : v.AsList()) {
                if (pair.AsList().size() != 2) ThrowConversion("a [key, value] pair", pair);
                K key{};
                M mapped{};
                FromValue(pair.AsList()[0], key);
                FromValue(pair.AsList()[1], mapped);
                // For a repeated key the last pair wins: [["a", 1], ["a", 2]] leaves "a" with 2.
                out.insert_or_assign(key, std::move(mapped));
            }
        }
    } else if constexpr (kind == Kind::Callback) {
        if (v.is_null()) {
            out = T();
            return;
        }
        // Accepts a boxed callback of exactly this signature. A script function takes another way
        // in, through CallbackOps::Make.
        const T *same = v.Unbox<T>();
        if (!same) ThrowConversion("a callback", v);
        out = *same;
    } else if constexpr (!kIsRecordClass<T>) {
        (void)out;
        ThrowConversion("a " + DemangledName(typeid(T)), v);
    } else {
        // A record can arrive boxed as itself, as a shared object, or as a list of its fields. In
        // the first two cases it is copied, so out is independent of the source.
        if (const T *same = v.Unbox<T>()) {
            out = *same;
            return;
        }
        // A shared object of the class is copied.
        if (std::shared_ptr<void> object = SharedOf(v, MechanicalInfoOf<T>())) {
            out = *static_cast<const T *>(object.get());
            return;
        }
        // The fields are written into the record that out already holds, and not into a fresh one.
        if (v.kind() == Value::Kind::List) {
            RecordFromList(MechanicalInfoOf<T>(), &out, v.AsList());
            return;
        }
        ThrowConversion("a " + std::string(TypeOf<T>().cpp_name), v);
    }
}

// ---------------------------------------------------------------------------------------
// Callbacks over script functions

template <class T>
struct CallbackOps;
template <class R, class... A>
struct CallbackOps<Callback<R(A...)>> {
    using C = Callback<R(A...)>;
    // p must point to a living callback, which is overwritten. A null function empties it, so a
    // script can clear a callback with nil.
    static void Make(void *p, std::shared_ptr<ScriptFunction> fn) {
        if (!fn) {
            *static_cast<C *>(p) = C();
            return;
        }
        // The three keys give the callback an identity drawn from the script function, so two
        // wrappers of one function can be recognised as equal; a plain lambda could not be
        // compared. The lambda also holds fn, which keeps the function alive as long as the
        // callback.
        ScriptFunction *raw = fn.get();
        *static_cast<C *>(p) =
            C::Keyed(raw->owner_key(), raw->function_key(), raw->self_key(), [fn](A... args) -> R {
                // The extra Value at the end is there because an array cannot have zero elements
                // when A is empty. The span leaves it out, so a callback with two arguments passes
                // two.
                Value list[] = {ToValue(args)..., Value()};
                Value result = fn->Call(std::span<const Value>(list, sizeof...(A)));
                if constexpr (std::is_void_v<R>) {
                    (void)result;
                } else if constexpr (!std::is_default_constructible_v<std::remove_cvref_t<R>>) {
                    throw Error("a script cannot return a " + DemangledName(typeid(std::remove_cvref_t<R>)));
                } else {
                    // The script's answer is converted to the declared result, so a function that
                    // returns the wrong kind throws to whoever called the callback.
                    std::remove_cvref_t<R> out{};
                    FromValue(result, out);
                    return out;
                }
            });
    }
    static Value Call(const void *p, std::span<const Value> args) {
        const C &cb = *static_cast<const C *>(p);
        if (!cb) throw Error("call of an empty callback");
        // Only too few arguments are an error. Surplus ones are ignored: a callback of two
        // arguments called with three gets the first two.
        if (args.size() < sizeof...(A))
            throw Error("a callback of " + std::to_string(sizeof...(A)) + " arguments got " +
                        std::to_string(args.size()));
        return Invoke(cb, args, std::index_sequence_for<A...>());
    }
    template <std::size_t... I>
    static Value Invoke(const C &cb, std::span<const Value> args, std::index_sequence<I...>) {
        // The arguments are made default and then filled. The work sits in a second function so
        // that the tuple is not instantiated for types without a default constructor, which would
        // stop the compiler.
        if constexpr (!(std::is_default_constructible_v<std::remove_cvref_t<A>> && ...)) {
            (void)cb;
            (void)args;
            throw Error("this callback's arguments cannot be made from values");
        } else {
            return InvokeWith(cb, args, std::index_sequence<I...>());
        }
    }
    template <std::size_t... I>
    static Value InvokeWith(const C &cb, std::span<const Value> args, std::index_sequence<I...>) {
        // The tuple owns the converted arguments until the call returns, so a callback that takes
        // references gets references to these copies, and its changes are dropped afterwards.
        std::tuple<std::remove_cvref_t<A>...> values;
        (void)args;
        (FromValue(args[I], std::get<I>(values)), ...);
        if constexpr (std::is_void_v<R>) {
            cb(std::get<I>(values)...);
            return Value();
        } else {
            return ToValue(cb(std::get<I>(values)...));
        }
    }
    static void Params(TypeRef &ref) {
        // References and const are stripped, so a parameter declared const T & is described by the
        // same TypeRef as a plain T.
        ref.params = {&TypeOf<std::remove_cvref_t<A>>()...};
        ref.result = &TypeOf<std::remove_cvref_t<R>>();
    }
};

/// A std::function made from a script function holds it until the function object and all
/// its copies are gone, then releases it. Native code keeps such a function for later (an
/// arrival, a recycle) and calls it where no script is on the stack, so a script error is
/// logged there and the call gives the result type's default; the caller goes on.
template <class R, class... A>
struct CallbackOps<std::function<R(A...)>> {
    using F = std::function<R(A...)>;
    using Result = std::remove_cvref_t<R>;
    static void Make(void *p, std::shared_ptr<ScriptFunction> fn) {
        if (!fn) {
            *static_cast<F *>(p) = F();
            return;
        }
        *static_cast<F *>(p) = [fn](A... args) -> R {
            // Converting the arguments, calling the script and reading its result all stand inside
            // the try, so a failure in any of the three is logged in the same way.
            try {
                Value list[] = {ToValue(args)..., Value()};
                Value result = fn->Call(std::span<const Value>(list, sizeof...(A)));
                if constexpr (std::is_void_v<R>) {
                    (void)result;
                } else if constexpr (!std::is_default_constructible_v<Result>) {
                    throw Error("a script cannot return a " + DemangledName(typeid(Result)));
                } else {
                    Result out{};
                    FromValue(result, out);
                    return out;
                }
            } catch (const std::exception &error) {
                LogError(std::string("script callback failed: ") + error.what());
                // A result type with no default leaves nothing to return after a failure, so in
                // that case the error is passed on after it has been logged.
                if constexpr (!std::is_void_v<R>) {
                    if constexpr (std::is_default_constructible_v<Result>)
                        return Result{};
                    else
                        throw;
                }
            }
        };
    }
    static Value Call(const void *p, std::span<const Value> args) {
        // In this direction errors are not caught: an empty function, missing arguments and failed
        // conversions all throw to the caller, unlike in the wrapper that Make builds.
        const F &fn = *static_cast<const F *>(p);
        if (!fn) throw Error("call of an empty callback");
        if (args.size() < sizeof...(A))
            throw Error("a callback of " + std::to_string(sizeof...(A)) + " arguments got " +
                        std::to_string(args.size()));
        return Invoke(fn, args, std::index_sequence_for<A...>());
    }
    template <std::size_t... I>
    static Value Invoke(const F &fn, std::span<const Value> args, std::index_sequence<I...>) {
        if constexpr (!(std::is_default_constructible_v<std::remove_cvref_t<A>> && ...)) {
            (void)fn;
            (void)args;
            throw Error("this callback's arguments cannot be made from values");
        } else {
            std::tuple<std::remove_cvref_t<A>...> values;
            (FromValue(args[I], std::get<I>(values)), ...);
            if constexpr (std::is_void_v<R>) {
                fn(std::get<I>(values)...);
                return Value();
            } else {
                return ToValue(fn(std::get<I>(values)...));
            }
        }
    }
    static void Params(TypeRef &ref) {
        ref.params = {&TypeOf<std::remove_cvref_t<A>>()...};
        ref.result = &TypeOf<std::remove_cvref_t<R>>();
    }
};

// ---------------------------------------------------------------------------------------
// TypeRefs

template <class T>
void FillTypeRef(TypeRef &ref) {
    using D = std::remove_cv_t<T>;
    constexpr Kind kind = KindOf<D>();
    ref.kind = kind;
    // Static, so that the text outlives this call even if cpp_name merely refers to it.
    static const std::string name = DemangledName(typeid(D));
    ref.cpp_name = name;
    // A void type has no values, so its TypeRef carries just a kind and a name, and every function
    // pointer below stays unset.
    if constexpr (kind == Kind::Void)
        return;
    else {
        if constexpr (kind == Kind::Int || kind == Kind::Float) {
            ref.size = std::uint8_t(sizeof(D));
            ref.is_unsigned = std::is_unsigned_v<D>;
        }
        ref.wire = WireForm<D>::enabled;
        ref.to_value = [](const void *p) { return ToValue(*static_cast<const D *>(p)); };
        // A function pointer is set only where D supports the operation. Users of a TypeRef
        // therefore have to test from_value, assign, new_value and the like before calling them.
        if constexpr (kind != Kind::Record || kIsRecordClass<D>)
            ref.from_value = [](void *p, const Value &v) { FromValue(v, *static_cast<D *>(p)); };
        if constexpr (std::is_copy_assignable_v<D>)
            ref.assign = [](void *dst, const void *src) {
                *static_cast<D *>(dst) = *static_cast<const D *>(src);
            };
        if constexpr (std::is_default_constructible_v<D> && !std::is_abstract_v<D>) {
            // The two belong together: a value made by new_value has to go back to delete_value of
            // the same TypeRef, which knows its real type.
            ref.new_value = []() -> void * { return new D(); };
            ref.delete_value = [](void *p) { delete static_cast<D *>(p); };
        }
        if constexpr (kind == Kind::Enum || kind == Kind::Record) ref.info = &MechanicalInfoOf<D>();
        if constexpr (kind == Kind::Object) {
            using Target = typename ObjectTarget<D>::Type;
            ref.info = &MechanicalInfoOf<Target>();
            // A raw pointer is also asked whether its entity is alive, and one that is not reads
            // as null. A handle's own Get decides for handles.
            ref.get_entity = [](const void *p) -> Entity * {
                const D &v = *static_cast<const D *>(p);
                if constexpr (IsHandle<D>::value)
                    return v.Get();
                else
                    return v && v->alive() ? static_cast<Entity *>(const_cast<Target *>(v)) : nullptr;
            };
            // The class is checked before the assignment, so an object of the wrong class throws
            // and leaves the old reference in place. Null clears it.
            ref.set_entity = [](void *p, Entity *e) {
                Target *target = e ? dynamic_cast<Target *>(e) : nullptr;
                if (e && !target) throw Error("not an object of " + MechanicalInfoOf<Target>().full_name);
                *static_cast<D *>(p) = D(target);
            };
        }
        if constexpr (kind == Kind::Shared) {
            using Target = typename IsShared<D>::Target;
            ref.info = &MechanicalInfoOf<std::remove_cv_t<Target>>();
            // Asking for the TypeRef of a shared_ptr marks its class as held by shared_ptr. This
            // side effect happens as soon as a field or parameter of that type is described,
            // before any object exists.
            MechanicalInfoOf<std::remove_cv_t<Target>>().held_shared = true;
            ref.get_shared = [](const void *p) -> std::shared_ptr<void> {
                return std::const_pointer_cast<void>(
                    std::static_pointer_cast<const void>(*static_cast<const D *>(p)));
            };
            // The cast is unchecked, so the caller must pass an object known to be a Target. For
            // assets, set_asset below does the check.
            ref.set_shared = [](void *p, std::shared_ptr<void> object) {
                *static_cast<D *>(p) = std::static_pointer_cast<Target>(object);
            };
            if constexpr (std::is_base_of_v<Asset, Target>) {
                ref.asset_type = &typeid(Target);
                // Where the field is declared as plain Asset any asset fits, and the cast is left
                // out.
                ref.asset_filter = [](const Asset &asset) {
                    if constexpr (std::is_same_v<std::remove_cv_t<Target>, Asset>)
                        return (void)asset, true;
                    else
                        return dynamic_cast<const Target *>(&asset) != nullptr;
                };
                ref.set_asset = [](void *p, std::shared_ptr<Asset> asset) {
                    // A null asset clears the pointer. The cast gives null both for no asset and
                    // for one of the wrong class, hence the second test on the original.
                    auto typed = std::dynamic_pointer_cast<Target>(asset);
                    if (asset && !typed) throw Error("the asset is not a " + DemangledName(typeid(Target)));
                    *static_cast<D *>(p) = std::move(typed);
                };
            }
        }
        if constexpr (kind == Kind::List) {
            using E = typename IsVector<D>::Element;
            // Describing a list also describes its elements, so a vector of vectors of int gives a
            // chain from List over List to Int.
            ref.element = &TypeOf<E>();
            ref.list_size = [](const void *p) { return static_cast<const D *>(p)->size(); };
            if constexpr (std::is_default_constructible_v<E>)
                ref.list_resize = [](void *p, std::size_t n) { static_cast<D *>(p)->resize(n); };
            // The packed bits of std::vector<bool> have no addresses, so list_at stays unset there
            // and such a list has to be read and written as a whole. For other types the pointer
            // holds until the vector is resized.
            if constexpr (!std::is_same_v<E, bool>)
                ref.list_at = [](void *p, std::size_t i) -> void * {
                    D &list = *static_cast<D *>(p);
                    if (i >= list.size()) throw Error("list index " + std::to_string(i) + " out of range");
                    return &list[i];
                };
        }
        if constexpr (kind == Kind::Optional) ref.element = &TypeOf<typename IsOptional<D>::Element>();
        if constexpr (kind == Kind::Map) {
            using K = typename IsMap<D>::Key;
            using V = typename IsMap<D>::Mapped;
            ref.key = &TypeOf<K>();
            ref.element = &TypeOf<V>();
            // Returns converted copies in the map's own order, so the order is unspecified for a
            // std::unordered_map. Changes to the pairs do not reach the map; those go through
            // map_set.
            ref.map_entries = [](const void *p) {
                std::vector<std::pair<Value, Value>> out;
                for (const auto &[k, v] : *static_cast<const D *>(p))
                    out.emplace_back(ToValue(k), ToValue(v));
                return out;
            };
            if constexpr (std::is_default_constructible_v<K> && std::is_default_constructible_v<V>)
                ref.map_set = [](void *p, const Value &key, const Value &value) {
                    // Key and value are both converted before the map is touched, so a failure in
                    // either leaves it unchanged.
                    K k{};
                    V v{};
                    FromValue(key, k);
                    FromValue(value, v);
                    static_cast<D *>(p)->insert_or_assign(k, std::move(v));
                };
            ref.map_clear = [](void *p) { static_cast<D *>(p)->clear(); };
        }
        if constexpr (kind == Kind::Callback) {
            CallbackOps<D>::Params(ref);
            ref.make_callback = &CallbackOps<D>::Make;
            ref.call_callback = &CallbackOps<D>::Call;
        }
    }
}

template <class T>
const TypeRef &TypeOf() {
    using D = std::remove_cv_t<T>;
    // Const and plain forms of a type share one TypeRef, so they have the same address as well as
    // the same content.
    if constexpr (!std::is_same_v<D, T>) {
        return TypeOf<D>();
    } else {
        static TypeRef ref;
        // Filled once, on first use. The object is a static that stays where it is, which is why
        // params, results and fields can hold plain pointers to it.
        static const bool filled = (FillTypeRef<D>(ref), true);
        (void)filled;
        return ref;
    }
}

// ---------------------------------------------------------------------------------------
// Reading arguments and pushing results

template <class D>
D ReadValue(Args &args, int i) {
    // Simple kinds are read straight from the call's arguments, without a Value in between. Enums,
    // lists, maps, optionals, callbacks and shared objects match none of the special cases and go
    // through Args::Read at the end, guided by their TypeRef.
    constexpr Kind kind = KindOf<D>();
    if constexpr (kind == Kind::Bool) {
        return args.Bool(i);
    } else if constexpr (kind == Kind::Int) {
        // Same rule as in IntFromValue: a 64-bit unsigned number travels in the bits of an int64,
        // and the range check would refuse valid values.
        if constexpr (std::is_unsigned_v<D> && sizeof(D) == 8) {
            return D(args.Int(i));
        } else {
            std::int64_t v = args.Int(i);
            if (v < std::int64_t(std::numeric_limits<D>::min()) ||
                v > std::int64_t(std::numeric_limits<D>::max()))
                ThrowArgument(i, "number out of range");
            return D(v);
        }
    } else if constexpr (kind == Kind::Float) {
        return D(args.Float(i));
    } else if constexpr (kind == Kind::Text) {
        return std::string(args.Text(i));
    } else if constexpr (WireForm<D>::enabled) {
        D out;
        WireForm<D>::FromBytes(args.Text(i), out);
        return out;
    } else if constexpr (kind == Kind::Bytes) {
        std::string_view t = args.Text(i);
        return D(t.begin(), t.end());
    } else if constexpr (kind == Kind::Object) {
        using Target = typename ObjectTarget<D>::Type;
        // The pointer follows the instance convention and stands for an Entity *, so it goes back
        // through Entity before the cast to Target. A direct cast from void * could give a wrong
        // address.
        void *p = args.Object(i, MechanicalInfoOf<Target>());
        return D(p ? static_cast<Target *>(static_cast<Entity *>(p)) : nullptr);
    } else if constexpr (kind == Kind::Record) {
        D out{};
        args.Record(i, MechanicalInfoOf<D>(), &out);
        return out;
    } else if constexpr (!std::is_default_constructible_v<D>) {
        ThrowArgument(i, DemangledName(typeid(D)) + " cannot be passed in");
    } else {
        D out{};
        args.Read(i, TypeOf<D>(), &out);
        return out;
    }
}

template <class D>
void PushValue(Args &args, const D &v) {
    // Has to mirror ReadValue: what is pushed here for a kind should be readable there as the same
    // type. Kinds without a case of their own go through Args::Push with their TypeRef.
    constexpr Kind kind = KindOf<D>();
    if constexpr (kind == Kind::Bool)
        args.PushBool(v);
    else if constexpr (kind == Kind::Int && std::is_unsigned_v<D> && sizeof(D) == 8)
        args.Push(TypeOf<D>(), &v);  // as an int64 it would turn negative from 2^63 on
    else if constexpr (kind == Kind::Int)
        args.PushInt(std::int64_t(v));
    else if constexpr (kind == Kind::Float)
        args.PushFloat(double(v));
    else if constexpr (kind == Kind::Enum)
        args.PushInt(std::int64_t(v));
    else if constexpr (kind == Kind::Text)
        args.PushText(v);
    else if constexpr (WireForm<D>::enabled)
        args.PushText(WireForm<D>::ToBytes(v));
    else if constexpr (kind == Kind::Bytes)
        args.PushText(std::string_view(reinterpret_cast<const char *>(v.data()), v.size()));
    else if constexpr (kind == Kind::Object) {
        using Target = typename ObjectTarget<D>::Type;
        Target *target = nullptr;
        // A raw pointer to an entity that is no longer alive is pushed as null, so the receiver
        // does not get a dead object.
        if constexpr (IsHandle<D>::value)
            target = v.Get();
        else
            target = (v && v->alive()) ? const_cast<Target *>(v) : nullptr;
        args.PushObject(target ? static_cast<Entity *>(target) : nullptr, MechanicalInfoOf<Target>());
    } else if constexpr (kind == Kind::Record)
        args.PushRecord(&v, MechanicalInfoOf<D>());
    else
        args.Push(TypeOf<D>(), &v);
}

/// Holds one passed argument of a parameter declared as P for the length of a call.
/// A scene object passed by reference arrives as a pointer; a class held by shared_ptr
/// and passed by reference arrives as its shared_ptr. Both must not be null.
template <class D>
using ArgStorage = std::conditional_t<
    kIsEntity<D>, D *,
    std::conditional_t<std::is_class_v<D> && KindOf<D>() == Kind::Record && !kIsRecordClass<D>,
                       std::shared_ptr<D>, D>>;

template <class P>
struct Arg {
    using D = std::remove_cvref_t<P>;
    using S = ArgStorage<D>;
    // S equals D for ordinary values, which are kept here as a copy. For an entity it is a pointer
    // and for a class that is not a record a shared_ptr, and these two forms are the ones the
    // constructor checks for null.
    S value;
    Arg(Args &args, int i) : value(ReadValue<S>(args, i)) {
        if constexpr (!std::is_same_v<S, D>)
            if (!value) ThrowArgument(i, "null where an instance is needed");
    }
    decltype(auto) get() {
        // Instances are dereferenced, reference parameters bind to the stored copy, and by-value
        // parameters are moved out. Because of the move get() should be called once, and because
        // of the binding this object must outlive the call.
        if constexpr (!std::is_same_v<S, D>)
            return static_cast<P>(*value);
        else if constexpr (std::is_lvalue_reference_v<P>)
            return static_cast<P>(value);
        else
            return std::move(value);
    }
};
template <>
struct Arg<const char *> {
    // Owns a copy of the text, since a view need not end in a zero byte and the callee expects a C
    // string. The pointer is good as long as this holder lives.
    std::string value;
    Arg(Args &args, int i) : value(args.Text(i)) {}
    const char *get() { return value.c_str(); }
};
template <>
struct Arg<std::string_view> {
    // Keeps the view without copying, so it depends on the text behind the Args staying unchanged
    // during the call.
    std::string_view value;
    Arg(Args &args, int i) : value(args.Text(i)) {}
    std::string_view get() { return value; }
};
template <>
struct Arg<const std::string_view &> : Arg<std::string_view> {
    using Arg<std::string_view>::Arg;
};

/// A value pointer parameter: nil passes null, anything else a pointer to a copy of the
/// value for the length of the call. A non-const pointer is in-out: the pointee after the
/// call comes back after the result (`push`).
template <class T>
requires kIsValuePointer<T *>
struct Arg<T *> {
    using D = std::remove_cv_t<T>;
    std::optional<D> value;
    Arg(Args &args, int i) {
        // Nothing is converted for nil, and the empty optional is what makes get() return null.
        // Otherwise the value sits inside this holder, so the pointer must not be kept beyond the
        // call.
        if (!args.IsNull(i)) value.emplace(ReadValue<D>(args, i));
    }
    T *get() { return value ? &*value : nullptr; }
    void push(Args &args) {
        // Null is pushed for an absent value as well, so that the number of results is the same
        // whether or not the argument was given.
        if (value)
            PushValue<D>(args, *value);
        else
            args.PushNull();
    }
};

/// An out parameter (declared `T &`): made default, passed, and pushed after the result.
template <class P>
struct Out {
    using D = std::remove_cvref_t<P>;
    // The braces zero plain numbers, so a callee that leaves the parameter untouched gives back 0
    // and not a stray value.
    D value{};
    D &get() { return value; }
    void push(Args &args) { PushValue(args, value); }
};

/// Pushes what a call returns (nothing for void).
template <class F>
void PushResult(Args &args, F &&call) {
    using R = decltype(call());
    // Takes the call as a function and not its result, because a void result cannot be passed as
    // an argument. The cases that follow are tested before the kinds, as KindOf would file views
    // and value pointers under Record.
    if constexpr (std::is_void_v<R>) {
        call();
    } else if constexpr (std::is_same_v<std::decay_t<R>, const char *> ||
                         std::is_same_v<std::decay_t<R>, char *>) {
        // A null C string crosses as nil and not as empty text, so the two can be told apart.
        const char *text = call();
        if (text)
            args.PushText(text);
        else
            args.PushNull();
    } else if constexpr (std::is_same_v<std::remove_cvref_t<R>, std::string_view>) {
        args.PushText(call());
    } else if constexpr (kIsEntityPointer<std::remove_cvref_t<R>>) {
        // The liveness test turns a pointer to a dead entity into nil, as PushValue does for
        // pointers.
        auto *target = call();
        args.PushObject(target && target->alive() ? static_cast<Entity *>(target) : nullptr,
                        MechanicalInfoOf<std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<R>>>>());
    } else if constexpr (kIsValuePointer<std::remove_cvref_t<R>>) {
        // A pointer result: a copy of what it points to, nil for none.
        auto *target = call();
        if (target)
            PushValue<std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<R>>>>(args, *target);
        else
            args.PushNull();
    } else if constexpr (kIsEntity<std::remove_cvref_t<R>>) {
        auto &target = call();
        args.PushObject(static_cast<Entity *>(const_cast<std::remove_cvref_t<R> *>(&target)),
                        MechanicalInfoOf<std::remove_cvref_t<R>>());
    } else if constexpr (KindOf<std::remove_cvref_t<R>>() == Kind::Record &&
                         !kIsRecordClass<std::remove_cvref_t<R>>) {
        // A class held by shared_ptr cannot be handed out by reference: nothing would own it.
        throw Error("a result of type " + DemangledName(typeid(std::remove_cvref_t<R>)) +
                    " cannot be passed on");
    } else {
        // decltype(auto) keeps a returned reference a reference, so a getter that returns const T
        // & is not copied before the push.
        decltype(auto) result = call();
        PushValue<std::remove_cvref_t<R>>(args, result);
    }
}

/// Throws unless the passed count lies between required and passed.
void CheckCount(Args &args, int required, int passed);

/// The TypeRef that a parameter or result declared as P crosses as.
template <class P>
const TypeRef &CrossingTypeOf() {
    using D = std::remove_cvref_t<P>;
    // Has to agree with ArgStorage and PushResult, since this is the type shown to the registry
    // while those do the work. A const int * is described as an optional int, an entity pointer or
    // reference as a handle, and a class that is not a record as a shared_ptr.
    if constexpr (std::is_same_v<std::decay_t<P>, const char *> || std::is_same_v<std::decay_t<P>, char *> ||
                  std::is_same_v<D, std::string_view>)
        return TypeOf<std::string>();
    else if constexpr (kIsEntityPointer<D>)
        return TypeOf<Handle<std::remove_cv_t<std::remove_pointer_t<D>>>>();
    else if constexpr (std::is_same_v<D, Routine>)
        return TypeOf<std::shared_ptr<RoutineHandle>>();  // see PushRoutine
    else if constexpr (kIsValuePointer<D>)
        return TypeOf<std::optional<std::remove_cv_t<std::remove_pointer_t<D>>>>();
    else if constexpr (kIsEntity<D>)
        return TypeOf<Handle<D>>();
    else if constexpr (std::is_class_v<D> && KindOf<D>() == Kind::Record && !kIsRecordClass<D>)
        return TypeOf<std::shared_ptr<D>>();
    else
        return TypeOf<D>();
}

template <class P>
Param MakeParam(std::string name, bool out, bool has_default, bool inout = false) {
    Param p;
    p.name = std::move(name);
    // Points at a static TypeRef, so a Param can be copied and kept freely.
    p.type = &CrossingTypeOf<P>();
    p.out = out;
    p.has_default = has_default;
    p.inout = inout;
    return p;
}

template <class R>
const TypeRef &ResultOf() {
    return CrossingTypeOf<R>();
}

/// Pushes a new instance: a record by value, any other class as a new shared object.
template <class T, class... A>
void PushNew(Args &args, A &&...a) {
    static_assert(!kIsEntity<T>, "scene objects are not made by constructors");
    if constexpr (kIsRecordClass<T>) {
        T value(std::forward<A>(a)...);
        args.PushRecord(&value, MechanicalInfoOf<T>());
    } else {
        // The new object belongs to this shared_ptr from the start; once the local is gone, it
        // lives on as long as the pushed value holds a share.
        std::shared_ptr<T> object = std::make_shared<T>(std::forward<A>(a)...);
        args.Push(TypeOf<std::shared_ptr<T>>(), &object);
    }
}

// ---------------------------------------------------------------------------------------
// Builders

template <class E>
void RegisterEventType();

template <class T>
class ClassBuilder {
public:
    // info_ refers to the one TypeInfo of T, not to a copy, so every builder call changes what
    // other code already sees through MechanicalInfoOf. The mechanical part is filled before the
    // names are set.
    ClassBuilder(std::string name, std::string scope) : info_(MechanicalInfoOf<T>()) {
        info_.name = std::move(name);
        info_.scope = std::move(scope);
        info_.full_name = info_.scope.empty() ? info_.name : info_.scope + "." + info_.name;
        constexpr bool record = kIsRecordClass<T>;
        info_.shape = record ? TypeInfo::Shape::Record : TypeInfo::Shape::Class;
        // Depends on how T is held: the record itself, a handle for an entity, or a shared_ptr for
        // other classes. Constructors report this as their result type.
        info_.self_ref = &CrossingTypeOf<T>();
        // Starts from empty lists, so that describing a class a second time replaces its members
        // and does not double them.
        info_.fields.clear();
        info_.methods.clear();
        info_.constructors.clear();
        info_.script_marked = false;
    }

    template <class Base>
    ClassBuilder &Inherits() {
        // Base need not be registered yet: its TypeInfo exists after this call, and Base's own
        // builder completes the same object later. For an entity the upcast returns the pointer
        // unchanged because it is already an Entity *; for other classes the cast may shift the
        // address.
        info_.base = &MechanicalInfoOf<Base>();
        if constexpr (kIsEntity<T>)
            info_.upcast = [](void *self) { return self; };
        else
            info_.upcast = [](void *self) -> void * { return static_cast<Base *>(static_cast<T *>(self)); };
        return *this;
    }

    /// A data member (`&T::name`) or a static variable (`&T::name` of a static member).
    template <auto Member>
    ClassBuilder &Field(std::string name) {
        using M = decltype(Member);
        ::eng::reflect::Field f;
        f.name = std::move(name);
        // Three shapes are told apart by the type of Member: a data member, a static text
        // constant, and any other static variable. Only the first needs an instance, and SelfAs
        // throws when it gets none.
        if constexpr (std::is_member_object_pointer_v<M>) {
            using V = std::remove_reference_t<decltype(std::declval<T &>().*Member)>;
            using D = std::remove_cv_t<V>;
            // An event type has no registration of its own in the sources, so the first field that
            // uses it brings it in.
            if constexpr (IsEvent<D>::value) RegisterEventType<D>();
            f.type = &TypeOf<D>();
            // A const member or one that cannot be copy-assigned is read-only, and the same
            // condition below leaves set and set_value unset. The two tests must stay alike, or a
            // field would claim to be writable without a setter.
            f.writable = !std::is_const_v<V> && std::is_copy_assignable_v<D>;
            f.address = [](void *self) -> void * { return const_cast<D *>(&(SelfAs<T>(self)->*Member)); };
            f.get = [](void *self, Args &out) { PushValue<D>(out, SelfAs<T>(self)->*Member); };
            f.get_value = [](void *self) { return ToValue<D>(SelfAs<T>(self)->*Member); };
            if constexpr (!std::is_const_v<V> && std::is_copy_assignable_v<D>) {
                // A record is read straight into the member, while other kinds are read completely
                // first and then assigned, so a bad argument leaves their old value.
                f.set = [](void *self, Args &in) {
                    if constexpr (KindOf<D>() == Kind::Record)
                        in.Record(0, MechanicalInfoOf<D>(), &(SelfAs<T>(self)->*Member));
                    else
                        SelfAs<T>(self)->*Member = ReadValue<D>(in, 0);
                };
                f.set_value = [](void *self, const Value &v) { FromValue(v, SelfAs<T>(self)->*Member); };
            }
        } else if constexpr (std::is_same_v<std::remove_cv_t<std::remove_pointer_t<M>>, const char *>) {
            // A static text constant: read-only text, no address.
            f.is_static = true;
            f.type = &TypeOf<std::string>();
            f.writable = false;
            // A null constant reads as empty text, because the text cannot be built from a null
            // pointer.
            f.get = [](void *, Args &out) { out.PushText(*Member ? *Member : ""); };
            f.get_value = [](void *) { return Value(*Member ? *Member : ""); };
        } else if constexpr (std::is_same_v<std::remove_cv_t<std::remove_pointer_t<M>>, std::string_view>) {
            // A static text constant held as a view: read-only text, no address.
            f.is_static = true;
            f.type = &TypeOf<std::string>();
            f.writable = false;
            f.get = [](void *, Args &out) { out.PushText(*Member); };
            f.get_value = [](void *) { return Value(*Member); };
        } else {
            using V = std::remove_pointer_t<M>;
            using D = std::remove_cv_t<V>;
            f.is_static = true;
            f.type = &TypeOf<D>();
            f.writable = !std::is_const_v<V> && std::is_copy_assignable_v<D>;
            f.address = [](void *) -> void * { return const_cast<D *>(Member); };
            f.get = [](void *, Args &out) { PushValue<D>(out, *Member); };
            f.get_value = [](void *) { return ToValue<D>(*Member); };
            if constexpr (!std::is_const_v<V> && std::is_copy_assignable_v<D>) {
                f.set = [](void *, Args &in) {
                    if constexpr (KindOf<D>() == Kind::Record)
                        in.Record(0, MechanicalInfoOf<D>(), Member);
                    else
                        *Member = ReadValue<D>(in, 0);
                };
                f.set_value = [](void *, const Value &v) { FromValue(v, *Member); };
            }
        }
        f.readable = true;
        info_.fields.push_back(std::move(f));
        last_ = Last::Field;
        return *this;
    }

    /// A property: a getter (`R (T::*)() const`, or a static `R (*)()`) and an optional
    /// setter (`void (T::*)(P)`, or a static `void (*)(P)`; nullptr for read-only).
    template <auto Getter, auto Setter = nullptr>
    ClassBuilder &Property(std::string name) {
        using G = decltype(Getter);
        ::eng::reflect::Field f;
        f.name = std::move(name);
        f.is_static = !std::is_member_function_pointer_v<G>;
        using R = decltype(CallGetter<Getter>(nullptr));
        using D = std::remove_cvref_t<R>;
        // The type comes from what the getter returns; a setter may take another form of it, such
        // as a const reference.
        f.type = &ResultOf<R>();
        f.get = [](void *self, Args &out) {
            PushResult(out, [&]() -> R { return CallGetter<Getter>(self); });
        };
        f.get_value = [](void *self) -> Value {
            // Runs the same PushResult as get, with a sink that collects the results, so both ways
            // of reading convert alike. A getter that pushes nothing gives the null Value.
            ValueArgs sink({});
            PushResult(sink, [&]() -> R { return CallGetter<Getter>(self); });
            return sink.results.empty() ? Value() : sink.results[0];
        };
        if constexpr (!std::is_same_v<decltype(Setter), std::nullptr_t>) {
            f.writable = true;
            f.set = [](void *self, Args &in) { CallSetter<Setter>(self, in); };
            f.set_value = [](void *self, const Value &v) {
                // The value is offered as argument 0 of a call, which lets set_value share the
                // checks and conversions of set. The span refers to v directly and is used up
                // before the function returns.
                ValueArgs source(std::span<const Value>(&v, 1));
                CallSetter<Setter>(self, source);
            };
        } else {
            f.writable = false;
        }
        (void)sizeof(D);
        info_.fields.push_back(std::move(f));
        last_ = Last::Field;
        return *this;
    }

    /// A write-only property: a setter alone (`void (T::*)(P)` or a static `void (*)(P)`).
    /// Scripts assign it as a field; reading it raises an error.
    template <auto Setter>
    ClassBuilder &WriteOnlyProperty(std::string name) {
        using P = std::remove_cvref_t<typename SetterParam<decltype(Setter)>::Type>;
        ::eng::reflect::Field f;
        f.name = std::move(name);
        f.is_static = !std::is_member_function_pointer_v<decltype(Setter)>;
        // With no getter to ask, the type comes from the setter's parameter, stripped of
        // references and const. get and get_value stay unset, so readable must be tested before
        // either is called.
        f.type = &TypeOf<P>();
        f.readable = false;
        f.writable = true;
        f.set = [](void *self, Args &in) { CallSetter<Setter>(self, in); };
        f.set_value = [](void *self, const Value &v) {
            ValueArgs source(std::span<const Value>(&v, 1));
            CallSetter<Setter>(self, source);
        };
        info_.fields.push_back(std::move(f));
        last_ = Last::Field;
        return *this;
    }

    /// One overload; the thunk is generated.
    ClassBuilder &Method(std::string name, bool is_static, const TypeRef &result, std::vector<Param> params,
                         int required, void (*invoke)(void *, Args &)) {
        ::eng::reflect::Method m;
        // Copied and not moved, because the name is still needed below to find or create the
        // group.
        m.name = name;
        m.is_static = is_static;
        m.result = &result;
        m.params = std::move(params);
        m.required = required;
        // Counts the parameters a caller supplies. For f(int, float &out) params has two entries
        // but passed is 1, as the out value comes back as a result.
        for (const Param &p : m.params)
            if (!p.out) ++m.passed;
        m.invoke = invoke;
        last_ = Last::Method;
        for (std::size_t i = 0; i < info_.methods.size(); ++i) {
            MethodGroup &group = info_.methods[i];
            if (group.name != name) continue;
            // A group counts as static only while all its overloads are; a single instance
            // overload makes the whole group need an instance.
            group.is_static = group.is_static && is_static;
            group.overloads.push_back(std::move(m));
            // An overload may join a group added long before, so the index is kept for Scripted;
            // the last group in the list could be a different one.
            last_group_ = i;
            return *this;
        }
        MethodGroup group;
        group.name = std::move(name);
        group.is_static = is_static;
        group.overloads.push_back(std::move(m));
        info_.methods.push_back(std::move(group));
        last_group_ = info_.methods.size() - 1;
        return *this;
    }

    /// The member added last (field, property or method overload) is one that scripts get;
    /// the class then gives scripts its marked members alone.
    ClassBuilder &Scripted() {
        info_.script_marked = true;
        if (last_ == Last::Field && !info_.fields.empty()) info_.fields.back().scripted = true;
        // Method appends, so the overload at the back of the remembered group is the one just
        // added. Scripted has to follow its member directly, before another one is added.
        if (last_ == Last::Method && last_group_ < info_.methods.size())
            info_.methods[last_group_].overloads.back().scripted = true;
        return *this;
    }

    /// The field or property added last is read-only: scripts and calls by name read it
    /// and never assign it.
    ClassBuilder &ReadOnly() {
        // Takes the setters away as well as the flag, so code that tests only the pointers sees
        // the same answer. After a method or constructor this does nothing.
        if (last_ == Last::Field && !info_.fields.empty()) {
            info_.fields.back().writable = false;
            info_.fields.back().set = nullptr;
            info_.fields.back().set_value = nullptr;
        }
        return *this;
    }

    /// Native code has the method group of this name as a member template.
    ClassBuilder &MemberTemplate(const std::string &name) {
        // Marks a group that is already there, so it must come after the Method call of that name;
        // for an unknown name nothing happens.
        for (MethodGroup &group : info_.methods)
            if (group.name == name) group.member_template = true;
        return *this;
    }

    ClassBuilder &Constructor(std::vector<Param> params, int required, void (*invoke)(void *, Args &)) {
        ::eng::reflect::Method m;
        // Constructors are not members that can be marked, so a following Scripted or ReadOnly
        // must not fall back on the field or method added before.
        last_ = Last::None;
        m.name = "New";
        m.is_static = true;
        m.result = info_.self_ref;
        m.params = std::move(params);
        m.required = required;
        for (const Param &p : m.params)
            if (!p.out) ++m.passed;
        m.invoke = invoke;
        info_.constructors.push_back(std::move(m));
        return *this;
    }

    // Comes last in the chain, when all members have been added to info_.
    void Register() { TypeRegistry::Get().Add(info_); }

private:
    enum class Last : std::uint8_t { None, Field, Method };
    Last last_ = Last::None;
    std::size_t last_group_ = 0;

    template <auto Getter>
    static decltype(auto) CallGetter(void *self) {
        // decltype(auto) passes a returned reference on as it is. A static getter ignores self,
        // which may then be null; a member getter throws through SelfAs in that case.
        if constexpr (std::is_member_function_pointer_v<decltype(Getter)>)
            return (SelfAs<T>(self)->*Getter)();
        else
            return Getter();
    }
    template <class P>
    struct SetterParam;
    // These two specialisations fit setters that return void and take one parameter. For any other
    // signature Type does not exist and the property fails to compile.
    template <class C, class P>
    struct SetterParam<void (C::*)(P)> {
        using Type = P;
    };
    template <class P>
    struct SetterParam<void (*)(P)> {
        using Type = P;
    };
    template <auto Setter>
    static void CallSetter(void *self, Args &in) {
        using P = typename SetterParam<decltype(Setter)>::Type;
        // The holder is a local of this function, so the setter may take a reference or a view:
        // what it refers to lasts until the setter returns. To keep the value, the setter has to
        // copy it.
        Arg<P> a(in, 0);
        if constexpr (std::is_member_function_pointer_v<decltype(Setter)>)
            (SelfAs<T>(self)->*Setter)(a.get());
        else
            Setter(a.get());
    }

    TypeInfo &info_;
};

template <class T>
class EnumBuilder {
public:
    EnumBuilder(std::string name, std::string scope) : info_(MechanicalInfoOf<T>()) {
        info_.shape = TypeInfo::Shape::Enum;
        info_.name = std::move(name);
        info_.scope = std::move(scope);
        info_.full_name = info_.scope.empty() ? info_.name : info_.scope + "." + info_.name;
        // Asked for before the enumerators are added, which is fine because the TypeRef holds a
        // pointer to this same TypeInfo and sees them later.
        info_.self_ref = &TypeOf<T>();
        info_.enumerators.clear();
    }
    EnumBuilder &Enumerator(std::string name, T value) {
        // Stored as int64, the form in which ToValue sends an enum, so that numbers and names can
        // be matched on the way back. Enumerators keep the order in which they are added.
        info_.enumerators.push_back({std::move(name), std::int64_t(value)});
        return *this;
    }
    void Register() { TypeRegistry::Get().Add(info_); }

private:
    TypeInfo &info_;
};

/// The registry entry of one stored event type ("Event", "Event_int", "Event_Vec2"):
/// its wired calls as a field, its listener operations as methods.
std::string EventTypeName(std::span<const TypeRef *const> params);

template <class E>
struct EventRegistration;
template <class... A>
struct EventRegistration<Event<A...>> {
    using E = Event<A...>;
    using L = typename E::Listener;
    static void Run() {
        // Many fields can share one event type, so the work is done once. The flag is set before
        // building starts, so a request for the same event that arrives in between returns at
        // once.
        static bool done = false;
        if (done) return;
        done = true;
        // The closing nullptr keeps the array from being empty for an event without arguments; the
        // span counts only the real parameters.
        const TypeRef *params[] = {&TypeOf<std::remove_cvref_t<A>>()..., nullptr};
        ClassBuilder<E> builder(EventTypeName(std::span<const TypeRef *const>(params, sizeof...(A))), "eng");
        builder.template Field<&E::calls>("calls")
            .template Property<&E::listenerCount>("listenerCount")
            .Method("AddListener", false, TypeOf<void>(), {MakeParam<L>("listener", false, false)}, 1,
                    [](void *self, Args &a) {
                        // The count is checked before any argument is read, so a wrong call is
                        // reported as such and not as a failed conversion.
                        CheckCount(a, 1, 1);
                        Arg<L> fn(a, 0);
                        SelfAs<E>(self)->AddListener(fn.get());
                    })
            .Method("RemoveListener", false, TypeOf<void>(), {MakeParam<L>("listener", false, false)}, 1,
                    [](void *self, Args &a) {
                        CheckCount(a, 1, 1);
                        Arg<L> fn(a, 0);
                        SelfAs<E>(self)->RemoveListener(fn.get());
                    })
            .Method("RemoveAllListeners", false, TypeOf<void>(), {}, 0,
                    [](void *self, Args &a) {
                        CheckCount(a, 0, 0);
                        SelfAs<E>(self)->RemoveAllListeners();
                    })
            .Method("Invoke", false, TypeOf<void>(), {MakeParam<A>("arg", false, false)...},
                    int(sizeof...(A)),
                    [](void *self, Args &a) {
                        // Events have no default arguments, so the required and the allowed count
                        // are the same.
                        CheckCount(a, int(sizeof...(A)), int(sizeof...(A)));
                        InvokeWith(SelfAs<E>(self), a, std::index_sequence_for<A...>());
                    })
            .Register();
    }
    template <std::size_t... I>
    static void InvokeWith(E *event, Args &a, std::index_sequence<I...>) {
        // Elements in braces are evaluated from left to right, so the arguments are read in order
        // and the first bad one is reported. The tuple lives until Invoke returns, which keeps
        // references and views handed to the listeners valid for that time.
        std::tuple<Arg<A>...> args{Arg<A>(a, int(I))...};
        (void)args;
        event->Invoke(std::get<I>(args).get()...);
    }
};

template <class E>
void RegisterEventType() {
    // Field only sees this function declared, since the registration below it uses ClassBuilder
    // itself; defining it here breaks that circle.
    EventRegistration<E>::Run();
}

}  // namespace eng::reflect
