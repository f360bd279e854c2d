/*
 * Makes reflected native types usable from Lua and converts values in both directions. Publish
 * builds a record per class (metatable, method closures, field maps) and puts its class table at a
 * dotted global path. Objects travel as Box userdata: the Push functions create them, and Read,
 * Index, NewIndex and CallMethod resolve them back to native pointers. Install has to run first,
 * because the metamethod thunks find the LuaClasses object through the registry. Boxes, classes
 * and caches belong to one Lua state. Surface finally walks the globals and lists what scripts can
 * reach.
 */
#include "engine/lua/lua_classes.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <lua.hpp>
#include <new>

#include "engine/assets/asset.h"
#include "engine/core/error.h"
#include "engine/core/handle.h"
#include "engine/lua/lua_injection.h"
#include "engine/lua/lua_int64.h"
#include "engine/lua/lua_raise.h"
#include "engine/lua/lua_ref.h"
#include "engine/lua/lua_state.h"

namespace eng {

using reflect::Field;
using reflect::Kind;
using reflect::Method;
using reflect::TypeInfo;
using reflect::TypeRef;

namespace {

// Registry keys.
const char kOwnerKey = 0;         // the LuaClasses of the state
const char kBoxMarker = 0;        // present in every instance metatable
const char kCallbackMetaKey = 0;  // metatable of Callback(fn, self) pairs
const char kClassTableKey = 0;    // in a class table's metatable: its TypeInfo
const char kEnumTableKey = 0;     // in an enumeration table's metatable: its TypeInfo

// Two to the 63rd is exact as a double, while the largest int64, one less, is not. Range tests
// therefore refuse d >= kTwoTo63 instead of comparing with the integer maximum, which would round
// up to this same value and let it through.
constexpr double kTwoTo63 = 9223372036854775808.0;

// The is_transparent mark, together with std::equal_to<>, lets the field maps be searched with a
// string_view. Member names arrive from Lua as views, so a field access needs no temporary
// std::string for its lookup.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

// A key is recognised by its address alone. The constants are separate objects and so have
// separate addresses, which is why they can all hold zero, and as light userdata they cannot clash
// with string or number keys that other code puts in the same table.
void *Key(const char &key) { return const_cast<char *>(&key); }

/// The class whose class table is at index, or nullptr for any other value.
const TypeInfo *ClassOfTable(lua_State *L, int index) {
    // lua_getmetatable pushes nothing when it returns 0, so this early return leaves the stack as
    // it was. An ordinary table with a metatable gets past it, but the raw read then finds nil,
    // which lua_touserdata turns into nullptr.
    if (lua_type(L, index) != LUA_TTABLE || !lua_getmetatable(L, index)) return nullptr;
    lua_pushlightuserdata(L, Key(kClassTableKey));
    lua_rawget(L, -2);
    auto *named = static_cast<const TypeInfo *>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    return named;
}

/// Copies the entries of the table at `from` into the one at `to` (absolute indices) that
/// `to` lacks and `keep` accepts (called with the key on the stack's top).
template <class Keep>
void CopyAbsent(lua_State *L, int from, int to, Keep keep) {
    // The walk uses raw access on the target, so a metamethod there is not run for a key it lacks.
    // Both indices have to be absolute, because the loop keeps pushing values and a relative index
    // would slide.
    lua_pushnil(L);
    while (lua_next(L, from)) {
        lua_pushvalue(L, -2);
        lua_rawget(L, to);
        bool taken = !lua_isnil(L, -1);
        lua_pop(L, 1);
        lua_pushvalue(L, -2);
        // The filter runs only for keys the target lacks, with a copy of the key on top for it to
        // inspect. It has to leave the stack height unchanged, since the pop that follows removes
        // exactly that copy.
        bool wanted = !taken && keep();
        lua_pop(L, 1);
        if (!wanted) {
            lua_pop(L, 1);
            continue;
        }
        // The stack holds key, value. Copying the key and moving the copy below the value gives
        // key, key, value; lua_rawset consumes the upper two, and the remaining key is what
        // lua_next needs to continue.
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, to);
    }
}

/// A script function (with an optional self table) behind a native callback.
class LuaScriptFunction final : public reflect::ScriptFunction {
public:
    LuaScriptFunction(LuaFunction function, LuaTable self)
        : function_(std::move(function)), self_(std::move(self)) {}

    // The self table, if there is one, goes in front of the native arguments, so a callback
    // invoked with (5) reaches the script as fn(self, 5). Extra script results are dropped, and a
    // function that returns nothing yields a default Value.
    Value Call(std::span<const Value> args) override {
        std::vector<Value> all;
        all.reserve(args.size() + 1);
        if (self_.alive()) all.push_back(Value::Box(self_));
        all.insert(all.end(), args.begin(), args.end());
        std::vector<Value> results = function_.CallValues(all);
        return results.empty() ? Value() : results.front();
    }
    // The three keys come from the state and from the identities of the two references, not from
    // the address of this wrapper. Read makes a new wrapper at each conversion, so the wrapper's
    // address would say nothing about which script function is behind it.
    std::uintptr_t owner_key() const override { return reinterpret_cast<std::uintptr_t>(function_.state()); }
    std::uintptr_t function_key() const override { return function_.identity(); }
    std::uintptr_t self_key() const override { return self_.identity(); }

private:
    LuaFunction function_;
    LuaTable self_;
};

// The test compares the metatable itself with the one stored in the registry. A plain table that
// happens to have a function in slot 1 is therefore not a pair. Both metatables are popped again
// before returning.
bool IsCallbackPair(lua_State *L, int index) {
    if (!lua_istable(L, index) || !lua_getmetatable(L, index)) return false;
    lua_pushlightuserdata(L, Key(kCallbackMetaKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool pair = lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    return pair;
}

// Callback(fn [, self]): a function with the table it is called on.
int MakeCallbackPair(lua_State *L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    if (!lua_isnoneornil(L, 2)) luaL_checktype(L, 2, LUA_TTABLE);
    lua_createtable(L, 2, 0);
    lua_pushvalue(L, 1);
    lua_rawseti(L, -2, 1);
    lua_pushvalue(L, 2);
    lua_rawseti(L, -2, 2);
    // The shared metatable is what turns this table into a pair: IsCallbackPair looks at nothing
    // else, and Read then takes the function from slot 1.
    lua_pushlightuserdata(L, Key(kCallbackMetaKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_setmetatable(L, -2);
    return 1;
}

// fmt's default format picks the shortest digits that read back to the same double, so 0.1 shows
// as 0.1 in an error message and not as a long binary expansion.
std::string NumberText(double d) { return fmt::format("{}", d); }

/// A default-made record of a registered type, for building a value before it is stored.
class TemporaryRecord {
public:
    // The block is aligned to at least max_align_t and is at least one byte long, so a type that
    // reports a smaller alignment or size zero still gets usable storage. The TypeInfo is kept by
    // reference and has to outlive the record.
    explicit TemporaryRecord(const TypeInfo &info)
        : info_(info),
          align_(std::max(info.align, alignof(std::max_align_t))),
          storage_(::operator new(std::max<std::size_t>(info.size, 1), std::align_val_t(align_))) {
        // A destructor does not run for an object whose constructor throws, so the block has to be
        // released here when the record cannot be built.
        try {
            info_.construct(storage_);
        } catch (const std::exception &) {
            ::operator delete(storage_, std::align_val_t(align_));
            throw;
        }
    }
    // The record is destroyed before its storage goes. The release has to name the same alignment
    // as the allocation, which is why align_ is kept as a member.
    ~TemporaryRecord() {
        info_.destruct(storage_);
        ::operator delete(storage_, std::align_val_t(align_));
    }
    // A copy would hold the same pointer and destroy the record a second time, hence no copying.
    TemporaryRecord(const TemporaryRecord &) = delete;
    TemporaryRecord &operator=(const TemporaryRecord &) = delete;
    void *get() { return storage_; }

private:
    // The declaration order matters: members are initialised in this order, and the initialiser of
    // storage_ reads align_.
    const TypeInfo &info_;
    std::size_t align_;
    void *storage_;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Userdata and class records

struct LuaClasses::Class {
    const TypeInfo *type = nullptr;
    // The owner is the type that declares the field. Accessors expect a pointer to that type, so
    // an inherited field needs the instance cast to the owner before it is read or written.
    struct Slot {
        const Field *field = nullptr;
        const TypeInfo *owner = nullptr;
    };
    std::unordered_map<std::string, Slot, StringHash, std::equal_to<>> fields;   // instance, inherited too
    std::unordered_map<std::string, Slot, StringHash, std::equal_to<>> statics;  // static, inherited too
    // The three references keep their tables alive in the registry and stay LUA_NOREF until the
    // table exists. Publish relies on this to decide whether the class table still has to be made.
    int metatable_ref = LUA_NOREF;
    int methods_ref = LUA_NOREF;
    int table_ref = LUA_NOREF;  // the class table, once the class has one
    // A class built merely as the base of another, or by MethodOf, stays unpublished. Exposed
    // walks past such a class when it looks for the one to show.
    bool published = false;     // scripts reach its class table

    const Slot *FindField(std::string_view name) const {
        auto it = fields.find(name);
        return it == fields.end() ? nullptr : &it->second;
    }
};

// The content of a userdata block. NewBox constructs it in place and GcThunk destroys it; `holds`
// says which of the members below are meaningful. For a record of the script's own, the record's
// bytes follow the box in the same block.
struct LuaClasses::Box {
    // Another library's userdata given one of our metatables (the debug library can) must
    // not pass for a box: boxes are at least this big and start with this mark.
    static constexpr std::uint64_t kMark = 0x6c75615f626f7821;  // "lua_box!"
    // The size is tested first, so the mark is not read from a block too small to contain one.
    static bool Fits(lua_State *L, int index, void *memory) {
        return lua_objlen(L, index) >= sizeof(Box) && static_cast<Box *>(memory)->mark == kMark;
    }

    // This has to stay the first member: GcThunk overwrites the first eight bytes of the block to
    // make a finalized box fail Fits.
    std::uint64_t mark = kMark;
    // Empty until what it holds is in place, so a failed construction is never destroyed.
    enum class Holds : std::uint8_t { Empty, Entity, Shared, Record, Field };
    Holds holds = Holds::Empty;
    const Class *cls = nullptr;
    Handle<Entity> entity;
    std::shared_ptr<void> shared;
    // Points into this same userdata, behind the box. It stays set after Share has switched the
    // box to a shared object, because the old record still has to be destroyed when the userdata
    // is collected.
    void *record = nullptr;
    Box *parent = nullptr;  // Field: the userdata that owns the record, kept by the environment
    const Field *field = nullptr;
    const TypeInfo *field_owner = nullptr;

    /// The instance pointer in the convention of `cls->type`; throws for a destroyed object.
    void *Resolve() const {
        // Nothing is cached, so each use asks again where the instance is. That is how a script
        // that kept an object past its destruction gets an error here and not a stale address.
        switch (holds) {
            case Holds::Empty:
                throw Error(fmt::format("the {} was never made", cls->type->full_name));
            case Holds::Entity: {
                Entity *e = entity.Get();
                if (!e) throw Error(fmt::format("the {} was destroyed", cls->type->full_name));
                return e;
            }
            case Holds::Shared:
                return shared.get();
            case Holds::Record:
                return record;
            case Holds::Field: {
                // A view is resolved through its parent each time, and parents may be views too:
                // for a.b.c the view of c resolves b, which resolves a. If a has been destroyed
                // the whole chain throws, and if a has become shared meanwhile the view follows it
                // to the shared copy.
                void *owner = parent->cls->type->CastTo(parent->Resolve(), *field_owner);
                if (!owner) throw Error("the record's owner is of another class");
                return field->address(owner);
            }
        }
        return nullptr;
    }
};

// What a method closure needs to run its call. The closure holds the address of this entry as
// light userdata, which keeps nothing alive, so methods_ has to own the entry for as long as
// scripts can call the method.
struct LuaClasses::MethodEntry {
    LuaClasses *owner = nullptr;
    const TypeInfo *type = nullptr;  // the declaring class
    std::string display;             // "Class.Method"
    const std::vector<Method> *overloads = nullptr;
    bool constructor = false;
};

// ---------------------------------------------------------------------------------------
// Arguments and results on the stack

class LuaArgs final : public reflect::Args {
public:
    // `base` is the stack index of the first argument and `count` is how many were passed. For
    // obj:Move(1, 2) the instance is at index 1, so base is 2, count is 2, and argument 0 is read
    // from index 2. Error messages count from one.
    LuaArgs(LuaClasses &classes, lua_State *L, int base, int count)
        : classes_(classes), L_(L), base_(base), count_(count) {}

    int Count() const override { return count_; }
    // An argument that was left out counts as null, just like an explicit nil.
    bool IsNull(int i) override { return i >= count_ || lua_isnil(L_, At(i)); }

    bool Bool(int i) override {
        int index = Need(i);
        if (!lua_isboolean(L_, index)) Wrong(i, "boolean");
        return lua_toboolean(L_, index);
    }
    std::int64_t Int(int i) override {
        int index = Need(i);
        if (lua_type(L_, index) == LUA_TNUMBER) {
            double d = lua_tonumber(L_, index);
            // NaN, infinities and values outside the int64 range are refused before the cast,
            // since converting such a double to an integer is undefined. The lower bound itself is
            // allowed because -2^63 is a valid int64.
            if (!std::isfinite(d) || d < -kTwoTo63 || d >= kTwoTo63) Wrong(i, "integer in range");
            return std::int64_t(d);  // toward zero, as scripts expect of an integer argument
        }
        if (auto big = lua_int64::To(L_, index)) return *big;
        // A boxed unsigned value keeps its bit pattern, so 18446744073709551615 arrives as -1 and
        // converting it back to unsigned restores it.
        if (auto big = lua_int64::ToUnsigned(L_, index)) return std::int64_t(*big);
        Wrong(i, "integer");
    }
    double Float(int i) override {
        int index = Need(i);
        if (lua_type(L_, index) == LUA_TNUMBER) return lua_tonumber(L_, index);
        // A double has 53 bits of precision, so a boxed integer beyond 2^53 may be rounded here:
        // 9007199254740993 becomes 9007199254740992.
        if (auto big = lua_int64::To(L_, index)) return double(*big);
        Wrong(i, "number");
    }
    std::string_view Text(int i) override {
        int index = Need(i);
        int type = lua_type(L_, index);
        // A class table stands for its class's name where a name is taken (a member
        // template's type: `obj:GetComponent(eng.Button)`).
        if (const TypeInfo *named = ClassOfTable(L_, index)) return named->full_name;
        if (type != LUA_TSTRING && type != LUA_TNUMBER) Wrong(i, "string");
        size_t size = 0;
        // For a number, lua_tolstring replaces the stack slot with its text. The view points into
        // the Lua string, so it is good only while that slot holds it, which is the length of the
        // call.
        const char *text = lua_tolstring(L_, index, &size);
        return std::string_view(text, size);
    }
    // An explicit nil gives a null pointer, but a missing argument throws in Need. An object of
    // another class ends in Wrong, and a destroyed one throws from Resolve inside ToInstance.
    void *Object(int i, const TypeInfo &type) override {
        int index = Need(i);
        if (lua_isnil(L_, index)) return nullptr;
        void *p = classes_.ToInstance(L_, index, type);
        if (!p) Wrong(i, type.full_name);
        return p;
    }
    void Record(int i, const TypeInfo &type, void *out) override {
        int index = Need(i);
        try {
            classes_.Read(L_, index, *type.self_ref, out);
        } catch (const Error &e) {
            // Each level puts its own place in front of the message, so a bad field in the second
            // argument reads "argument 2: field x: expected number, got string".
            throw Error(fmt::format("argument {}: {}", i + 1, e.what()));
        }
    }
    void Read(int i, const TypeRef &type, void *out) override {
        int index = i < count_ ? At(i) : 0;
        if (!index) {
            // A missing trailing argument reads as nil for kinds that take it.
            lua_pushnil(L_);
            index = lua_gettop(L_);
        }
        try {
            classes_.Read(L_, index, type, out);
        } catch (const Error &e) {
            throw Error(fmt::format("argument {}: {}", i + 1, e.what()));
        }
    }

    void PushNull() override { lua_pushnil(L_); }
    void PushBool(bool b) override { lua_pushboolean(L_, b); }
    // Integers go through lua_int64 because a Lua number here is a double and cannot represent
    // every 64-bit value.
    void PushInt(std::int64_t v) override { lua_int64::Push(L_, v); }
    void PushFloat(double v) override { lua_pushnumber(L_, v); }
    void PushText(std::string_view text) override { lua_pushlstring(L_, text.data(), text.size()); }
    void PushObject(void *self, const TypeInfo &type) override {
        if (!self) {
            lua_pushnil(L_);
        } else if (type.is_entity) {
            classes_.PushEntity(L_, static_cast<Entity *>(self));
        } else {
            // A bare pointer to something that is not an entity says nothing about who owns it.
            // Entities can be tracked with a handle, and shared objects come through PushShared
            // with their pointer, so this case is refused.
            throw Error(fmt::format("a {} cannot be handed to scripts without its owner", type.full_name));
        }
    }
    void PushRecord(const void *self, const TypeInfo &type) override { classes_.PushRecord(L_, self, type); }
    void Push(const TypeRef &type, const void *p) override { classes_.Push(L_, type, p); }

private:
    int At(int i) const { return base_ + i; }
    int Need(int i) {
        if (i >= count_) throw Error(fmt::format("argument {} is missing", i + 1));
        return At(i);
    }
    [[noreturn]] void Wrong(int i, std::string_view expected) {
        throw Error(
            fmt::format("argument {}: expected {}, got {}", i + 1, expected, classes_.TypeName(L_, At(i))));
    }

    LuaClasses &classes_;
    lua_State *L_;
    int base_;
    int count_;
};

// ---------------------------------------------------------------------------------------
// Set-up

LuaClasses &LuaClasses::Install(LuaState &state, const reflect::TypeRegistry &registry) {
    // Installing twice in one state gives back the first object, and the registry passed the
    // second time is not looked at.
    if (LuaClasses *existing = From(state.raw())) return *existing;
    auto classes = std::make_shared<LuaClasses>(state, registry);
    // The state shares ownership, which keeps the object alive for the raw pointer in the registry
    // and for the callbacks that capture it.
    state.Keep(classes);
    return *classes;
}

LuaClasses::LuaClasses(LuaState &state, const reflect::TypeRegistry &registry)
    : state_(state), registry_(registry) {
    // Remembers the names that exist before anything is installed, so that Surface can leave them
    // out. Callback and IsNull are set further down, after this snapshot, and so they do appear in
    // the surface.
    lua_State *L = state.raw();
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX)) {
        lua_pop(L, 1);
        // The type is checked before lua_tostring, which would convert a number key in place and
        // confuse the next lua_next.
        if (lua_type(L, -1) == LUA_TSTRING) install_globals_.emplace_back(lua_tostring(L, -1));
    }
    lua_pushlightuserdata(L, Key(kOwnerKey));
    lua_pushlightuserdata(L, this);
    lua_rawset(L, LUA_REGISTRYINDEX);

    // The cache maps a native address to the userdata that stands for it. Its values are weak: the
    // cache lets scripts get the same userdata again while they hold it, but does not itself keep
    // an object from being collected.
    lua_newtable(L);
    lua_newtable(L);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    cache_ref_ = luaL_ref(L, LUA_REGISTRYINDEX);

    lua_pushlightuserdata(L, Key(kCallbackMetaKey));
    lua_newtable(L);
    lua_pushliteral(L, "Callback");
    lua_setfield(L, -2, "__name");
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, MakeCallbackPair);
    lua_setglobal(L, "Callback");

    // A destroyed object's userdata still counts as true in Lua, so `if obj` cannot notice the
    // destruction. This function returns true for nil, for a missing argument and for a box whose
    // entity is gone, and false for other values.
    lua_pushcfunction(L, [](lua_State *L) -> int {
        bool null = lua_isnoneornil(L, 1);
        if (!null) {
            LuaClasses *self = From(L);
            Box *box = self ? self->ToBox(L, 1) : nullptr;
            null = box && box->holds == Box::Holds::Entity && !box->entity;
        }
        lua_pushboolean(L, null);
        return 1;
    });
    lua_setglobal(L, "IsNull");

    // These hooks let the state's general value conversion handle boxes: PushBoxed for values
    // going in, ReadValue for userdata coming out. Both capture `this`, so the object has to live
    // as long as the state uses them.
    state.AddBoxPusher([this](lua_State *L, const Value &value) { return PushBoxed(L, value); });
    state.SetValueReader([this](lua_State *L, int index) { return ReadValue(L, index); });
}

// Defined here because Class and MethodEntry are complete types only in this file, and the unique
// pointers that own them need that to delete them.
LuaClasses::~LuaClasses() = default;

// Gives nullptr in a state where nothing was installed: the raw read finds nil and lua_touserdata
// returns null for it.
LuaClasses *LuaClasses::From(lua_State *L) {
    lua_pushlightuserdata(L, Key(kOwnerKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto *classes = static_cast<LuaClasses *>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return classes;
}

void LuaClasses::RegisterAll() {
    for (const TypeInfo *type : registry_.Types()) Register(*type);
}

// An enumeration counts as soon as its table exists. A class has to be published as well, because
// it may have been built just to give a subclass its members.
bool LuaClasses::IsRegistered(const TypeInfo &type) const {
    if (enums_.count(&type)) return true;
    auto it = classes_.find(&type);
    return it != classes_.end() && it->second->published;
}

// Types that are already registered are skipped, so RegisterAll can be repeated. To place a type
// at a further path, Publish is called directly.
void LuaClasses::Register(const TypeInfo &type) {
    if (!type.registered() || IsRegistered(type)) return;
    Publish(type, type.full_name);
}

void LuaClasses::Publish(const TypeInfo &type, const std::string &path) {
    if (!type.registered() || path.empty()) return;
    lua_State *L = state_.raw();
    if (type.shape == TypeInfo::Shape::Enum) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, EnumTable(type));
        PlaceAt(path);
        return;
    }
    // The class may exist already, for instance as somebody's base. It is then reused, so userdata
    // made earlier keep a valid metatable. The class table is also made once, and publishing under
    // two paths puts the same table at both.
    auto it = classes_.find(&type);
    Class &cls = it != classes_.end() ? *it->second : Build(type);
    if (cls.table_ref == LUA_NOREF) MakeClassTable(cls);
    cls.published = true;
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.table_ref);
    PlaceAt(path);
}

// Takes the value on top of the stack and removes it. For "eng.ui.Button" it goes from the globals
// to eng and then to ui, creating plain tables where they are missing, and stores the value there
// under Button.
void LuaClasses::PlaceAt(const std::string &path) {
    lua_State *L = state_.raw();
    NeedStack(L, 6);
    int value = lua_gettop(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    std::size_t start = 0;
    for (;;) {
        std::size_t dot = path.find('.', start);
        std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // Raw access: a scope may be a class table, whose metamethods guard its statics.
        lua_pushstring(L, part.c_str());
        lua_rawget(L, -2);
        if (dot == std::string::npos) {
            // A plain table made earlier at this path for a nested type's scope joins the
            // new table, which keeps what it has itself.
            if (lua_istable(L, -1) && !lua_rawequal(L, -1, value) && !ClassOfTable(L, -1))
                CopyAbsent(L, lua_gettop(L), value, [] { return true; });
            lua_pop(L, 1);
            lua_pushstring(L, part.c_str());
            lua_pushvalue(L, value);
            lua_rawset(L, -3);
            // Drops the value together with the scope above it, so the stack is back to what it
            // was before the caller pushed the value.
            lua_settop(L, value - 1);
            return;
        }
        // Anything that is not a table at an inner step, be it nil or another value, is replaced
        // by a new table so the path can go on.
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushstring(L, part.c_str());
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        }
        // Removes the outer scope and leaves the inner one directly above the value, so the stack
        // does not grow with the length of the path.
        lua_remove(L, -2);
        start = dot + 1;
    }
}

// The table is built once per type and cached by reference, so every path the enumeration is
// published under shares it.
int LuaClasses::EnumTable(const TypeInfo &type) {
    if (auto it = enums_.find(&type); it != enums_.end()) return it->second;
    lua_State *L = state_.raw();
    lua_newtable(L);
    for (const reflect::Enumerator &e : type.enumerators) {
        lua_int64::Push(L, e.value);
        lua_setfield(L, -2, e.name.c_str());
    }
    // The metatable only names the enumeration, so that the surface can tell its table.
    lua_newtable(L);
    lua_pushlightuserdata(L, Key(kEnumTableKey));
    lua_pushlightuserdata(L, const_cast<TypeInfo *>(&type));
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    enums_[&type] = ref;
    return ref;
}

// With `opaque` the result has a metatable but no fields, methods or base. Objects of classes that
// scripts may not look into still get a userdata that can be passed around, compared, printed and
// collected.
LuaClasses::Class &LuaClasses::Build(const TypeInfo &type, bool opaque) {
    lua_State *L = state_.raw();
    const Class *base = nullptr;
    if (type.base && !opaque) {
        // A base without a table of its own still gives the class its members.
        auto it = classes_.find(type.base);
        // The base is built first, recursively up the chain, because its maps and its methods
        // table are copied below.
        base = it != classes_.end() ? it->second.get() : &Build(*type.base);
    }
    // The maps hold a pointer to the record, so `cls` stays valid after the move and while the
    // maps grow. That matters beyond this function: the closures made below keep the record's
    // address as an upvalue.
    auto owned = std::make_unique<Class>();
    Class &cls = *owned;
    cls.type = &type;
    (opaque ? opaque_ : classes_)[&type] = std::move(owned);
    // A class whose members carry marks gives scripts the marked ones alone.
    const bool marked = type.script_marked;
    if (base) {
        // Inherited entries are copied first and the type's own are written over them, so a
        // redeclared name leads to the most derived field.
        cls.fields = base->fields;
        cls.statics = base->statics;
    }
    if (!opaque)
        for (const Field &field : type.fields)
            if (!marked || field.scripted)
                (field.is_static ? cls.statics : cls.fields)[field.name] = {&field, &type};

    // The instance metatable, filled below; methods know it to check their instance quickly.
    lua_newtable(L);
    cls.metatable_ref = luaL_ref(L, LUA_REGISTRYINDEX);

    // The methods table: own groups first, then what the bases give and this class lacks.
    lua_newtable(L);
    int methods = lua_gettop(L);
    // The closure's first upvalue is the entry and the second is the instance metatable.
    // MethodThunk reads the first and MethodInstance compares against the second, so their order
    // must not change.
    auto add_method = [&](const std::string &name, const std::vector<Method> &overloads, bool constructor) {
        auto entry = std::make_unique<MethodEntry>();
        entry->owner = this;
        entry->type = &type;
        entry->display = type.full_name + "." + name;
        entry->overloads = &overloads;
        entry->constructor = constructor;
        lua_pushlightuserdata(L, entry.get());
        lua_rawgeti(L, LUA_REGISTRYINDEX, cls.metatable_ref);
        lua_pushcclosure(L, MethodThunk, 2);
        lua_setfield(L, methods, name.c_str());
        methods_.push_back(std::move(entry));
    };
    for (const reflect::MethodGroup &group : type.methods) {
        if (opaque) break;
        if (!marked) {
            add_method(group.name, group.overloads, false);
            continue;
        }
        auto chosen = std::make_unique<std::vector<Method>>();
        for (const Method &m : group.overloads)
            if (m.scripted) chosen->push_back(m);
        if (chosen->empty()) continue;
        const std::vector<Method> &kept = *chosen;
        // The method entry keeps a pointer to the filtered list. Moving the unique pointer leaves
        // the vector itself where it is, so `kept` stays valid here and also later, when
        // scripted_overloads_ grows.
        scripted_overloads_.push_back(std::move(chosen));
        add_method(group.name, kept, false);
    }
    if (base) {
        // The base's closures are taken over as they are. They still carry the base's type and
        // metatable, so a call on a derived object misses the quick check in MethodInstance and
        // goes through ToBox and a cast.
        lua_rawgeti(L, LUA_REGISTRYINDEX, base->methods_ref);
        // A field of this class hides an inherited method of the same name; "New" is each
        // class's own.
        CopyAbsent(L, lua_gettop(L), methods, [&] {
            if (lua_type(L, -1) != LUA_TSTRING) return true;
            std::string_view name = lua_tostring(L, -1);
            return name != "New" && !cls.fields.count(name) && !cls.statics.count(name);
        });
        lua_pop(L, 1);
    }
    // Scripts get New only for a concrete type that is not an entity, carries no script marks and
    // has some way of being made: a create function, in-place construction or declared
    // constructors.
    bool constructible = !opaque && !marked && !type.is_entity && !type.is_abstract &&
                         (type.create || type.construct || !type.constructors.empty());
    if (constructible) add_method("New", type.constructors, true);
    cls.methods_ref = luaL_ref(L, LUA_REGISTRYINDEX);

    // The instance metatable.
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.metatable_ref);
    lua_pushlightuserdata(L, Key(kBoxMarker));
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    // __index is a small script function, so that the machine's compiler sees a method
    // lookup as one table read; fields and properties go on to the native reader.
    static const char kIndexChunk[] =
        "local methods, fields = ...\n"
        "return function(o, k) local m = methods[k] if m ~= nil then return m end return fields(o, k) end";
    if (luaL_loadbuffer(L, kIndexChunk, sizeof(kIndexChunk) - 1, "=index") != 0)
        throw Error(lua_tostring(L, -1));
    // The chunk runs once, with the methods table and the native field reader as its two
    // arguments, and the function it returns keeps both. A name found among the methods therefore
    // never enters IndexThunk.
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.methods_ref);
    lua_pushlightuserdata(L, &cls);
    lua_pushcclosure(L, IndexThunk, 1);
    lua_call(L, 2, 1);
    lua_setfield(L, -2, "__index");
    lua_pushlightuserdata(L, &cls);
    lua_pushcclosure(L, NewIndexThunk, 1);
    lua_setfield(L, -2, "__newindex");
    lua_pushcfunction(L, ToStringThunk);
    lua_setfield(L, -2, "__tostring");
    lua_pushcfunction(L, EqThunk);
    lua_setfield(L, -2, "__eq");
    lua_pushcfunction(L, GcThunk);
    lua_setfield(L, -2, "__gc");
    lua_pushstring(L, type.full_name.c_str());
    lua_setfield(L, -2, "__name");
    // Hidden from scripts, so that no metamethod can be called on a foreign value.
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_pop(L, 1);
    return cls;
}

// The methods are copied into a table of their own, so that nested types placed there by PlaceAt
// do not show up as members of instances. Since __index and __newindex fire only for names the
// table lacks, they are left to deal with the statics.
void LuaClasses::MakeClassTable(Class &cls) {
    lua_State *L = state_.raw();
    const TypeInfo &type = *cls.type;
    // The class table: the methods, with statics reached through its metatable.
    lua_newtable(L);
    int table = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.methods_ref);
    lua_pushnil(L);
    // The methods table lies right above the class table, hence table + 1. The key is duplicated
    // under the value so that one copy remains for lua_next.
    while (lua_next(L, table + 1)) {
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, table);
    }
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushlightuserdata(L, &cls);
    lua_pushcclosure(L, StaticIndexThunk, 1);
    lua_setfield(L, -2, "__index");
    lua_pushlightuserdata(L, &cls);
    lua_pushcclosure(L, StaticNewIndexThunk, 1);
    lua_setfield(L, -2, "__newindex");
    lua_pushstring(L, type.full_name.c_str());
    lua_pushcclosure(
        L,
        [](lua_State *L) -> int {
            lua_pushvalue(L, lua_upvalueindex(1));
            return 1;
        },
        1);
    lua_setfield(L, -2, "__tostring");
    // This entry is how ClassOfTable recognises a class table, and with it text arguments that
    // name a class, PlaceAt and SurfaceOf.
    lua_pushlightuserdata(L, Key(kClassTableKey));
    lua_pushlightuserdata(L, const_cast<TypeInfo *>(&type));
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
    cls.table_ref = luaL_ref(L, LUA_REGISTRYINDEX);
}

// Finds the class under which scripts see an object: the type itself if it is published, else its
// nearest published base. If Derived is unpublished and Base is published, a Derived shows as a
// Base. With none published it falls back to an opaque class; null comes back only for a null
// type.
const LuaClasses::Class *LuaClasses::Exposed(const TypeInfo *type) {
    if (!type) return nullptr;
    for (const TypeInfo *t = type; t; t = t->base) {
        auto it = classes_.find(t);
        if (it != classes_.end() && it->second->published) return it->second.get();
    }
    return &Opaque(*type);
}

// Opaque records live in their own map, so publishing the type later builds the full class and
// does not find this empty one.
const LuaClasses::Class &LuaClasses::Opaque(const TypeInfo &type) {
    auto it = opaque_.find(&type);
    return it != opaque_.end() ? *it->second : Build(type, true);
}

LuaClasses::Box *LuaClasses::NewBox(lua_State *L, const Class &cls, std::size_t record_size,
                                    std::size_t align) {
    // The record follows the box, aligned as its type asks (the machine aligns less).
    if (align == 0) align = alignof(std::max_align_t);
    // Reserves the worst-case padding. A 12-byte record aligned to 16 asks for 12 + 15 = 27 bytes
    // beyond the box, enough wherever the block happens to start.
    std::size_t room = sizeof(Box) + (record_size ? record_size + align - 1 : 0);
    void *memory = lua_newuserdata(L, room);
    Box *box = new (memory) Box();
    box->cls = &cls;
    if (record_size) {
        auto address = reinterpret_cast<std::uintptr_t>(memory) + sizeof(Box);
        // Rounds up to the next multiple of the alignment: with align 16, address 4104 becomes
        // 4112 and 4112 stays. Lua does not move a userdata block, so the pointer stays right for
        // its whole life.
        address = (address + align - 1) / align * align;
        box->record = reinterpret_cast<void *>(address);
    }
    // The metatable is attached after the Box has been constructed, so the collector cannot run
    // GcThunk on raw memory. `holds` is still Empty at this point, and the caller sets it once the
    // content is in place.
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.metatable_ref);
    lua_setmetatable(L, -2);
    return box;
}

LuaClasses::Box *LuaClasses::ToBox(lua_State *L, int index) const {
    void *memory = lua_touserdata(L, index);
    // Light userdata is turned away because its pointer is an arbitrary address, not a block that
    // could be examined for a Box.
    if (!memory || lua_islightuserdata(L, index) || !lua_getmetatable(L, index)) return nullptr;
    lua_pushlightuserdata(L, Key(kBoxMarker));
    lua_rawget(L, -2);
    bool ours = lua_toboolean(L, -1);
    // The stack is restored before Fits is called, so that a negative index means the same slot
    // again.
    lua_pop(L, 2);
    return ours && Box::Fits(L, index, memory) ? static_cast<Box *>(memory) : nullptr;
}

void LuaClasses::PushEntity(lua_State *L, Entity *entity) {
    if (!entity || !entity->alive()) {
        lua_pushnil(L);
        return;
    }
    const Class *cls = Exposed(registry_.DynamicType(entity));
    if (!cls) throw Error("an object of an unexposed class cannot be handed to scripts");
    // One userdata per live object, so scripts can compare objects and use them as keys.
    lua_rawgeti(L, LUA_REGISTRYINDEX, cache_ref_);
    lua_pushlightuserdata(L, entity);
    lua_rawget(L, -2);
    // An address alone is not proof, since a new entity may occupy the memory of a destroyed one;
    // the handle check rejects such an entry. Comparing the class makes a new userdata when the
    // entity is now shown as another class, for example because its type was published since.
    if (Box *cached = ToBox(L, -1); cached && cached->entity.Get() == entity && cached->cls == cls) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    Box *box = NewBox(L, *cls, 0);
    box->holds = Box::Holds::Entity;
    box->entity = Handle<Entity>(entity);
    // The stack is cache, box. After pushing the key and a second reference to the box, the cache
    // is at -4; once it is removed, the box alone is left as the result.
    lua_pushlightuserdata(L, entity);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

void LuaClasses::PushShared(lua_State *L, std::shared_ptr<void> object, const TypeInfo &type) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    if (type.cpp_type == typeid(Asset)) {
        // An asset of any kind reaches scripts as its own class (`.text` of a text asset).
        auto *asset = static_cast<Asset *>(object.get());
        // Uses the asset's runtime type, which may be more specific than the type the caller asked
        // for.
        const TypeInfo *actual = registry_.Find(std::type_index(typeid(*asset)));
        // As the nearest class between its own and the one asked for that scripts see.
        const TypeInfo *shown = actual && actual != &type ? Exposed(actual)->type : nullptr;
        if (shown && shown != &type && shown->IsA(type) && shown->from_asset) {
            void *instance = shown->from_asset(asset);
            // The aliasing constructor makes a pointer that shares ownership with `object` but
            // points at the instance address the shown class expects. The asset thus lives as long
            // as a script holds either form.
            PushShared(L, std::shared_ptr<void>(object, instance), *shown);
            return;
        }
    }
    const Class *cls = Exposed(&type);
    if (!cls)
        throw Error(
            fmt::format("a {} cannot be handed to scripts: its class is not exposed", type.full_name));
    lua_rawgeti(L, LUA_REGISTRYINDEX, cache_ref_);
    lua_pushlightuserdata(L, object.get());
    lua_rawget(L, -2);
    if (Box *cached = ToBox(L, -1); cached && cached->shared == object && cached->cls == cls) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    Box *box = NewBox(L, *cls, 0);
    box->holds = Box::Holds::Shared;
    // The address is taken before the move, which leaves `object` empty and would make the cache
    // key null.
    void *address = object.get();
    box->shared = std::move(object);
    lua_pushlightuserdata(L, address);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

// The script gets its own copy, so writing to it does not change the source. The record counts as
// held only after the copy constructor has finished; if that throws, GcThunk finds an Empty box
// and destroys nothing.
void LuaClasses::PushRecord(lua_State *L, const void *record, const TypeInfo &type) {
    const Class *cls = Exposed(&type);
    if (cls->type != &type) cls = &Opaque(type);  // a record is never seen as another class
    if (!type.copy_construct)
        throw Error(
            fmt::format("a {} cannot be handed to scripts: its record is not exposed", type.full_name));
    Box *box = NewBox(L, *cls, type.size, type.align);
    type.copy_construct(box->record, record);
    box->holds = Box::Holds::Record;
}

// Returns a pointer usable as `type`, or nullptr if the value is no box or is of an unrelated
// class. A destroyed object throws instead, so callers can tell the two apart. Entities convert
// through the target type's own from_entity.
void *LuaClasses::ToInstance(lua_State *L, int index, const TypeInfo &type) {
    Box *box = ToBox(L, index);
    if (!box) return nullptr;
    void *self = box->Resolve();
    if (box->holds == Box::Holds::Entity && type.is_entity)
        return type.from_entity ? type.from_entity(static_cast<Entity *>(self)) : nullptr;
    return box->cls->type->CastTo(self, type);
}

// Turns a record into an object owned by a shared pointer. The type needs a way to be created,
// destroyed and assigned. `index` has to be absolute, since two values are pushed before it is
// used.
std::shared_ptr<void> LuaClasses::Share(lua_State *L, int index, Box &box) {
    const TypeInfo &type = *box.cls->type;
    if (!type.create || !type.destroy || !type.self_ref || !type.self_ref->assign)
        throw Error(fmt::format("a {} cannot be shared: its class cannot be made", type.full_name));
    // A heap copy owned by a shared pointer.
    std::shared_ptr<void> shared(type.create(), type.destroy);
    // Resolve comes before the box is switched, so the copy is taken from the record the script
    // has been using.
    type.self_ref->assign(shared.get(), box.Resolve());
    // A view into another record's field stays its owner's: the holder gets the copy.
    if (box.holds != Box::Holds::Record) return shared;
    // The script's own record becomes the copy, so that the script's object and the
    // holder's are one from now on (later writes on either side are seen by both). The
    // old record stays in the userdata until it is collected: a call running on it may
    // still hold its address.
    box.shared = shared;
    box.holds = Box::Holds::Shared;
    // Pushing the shared object again gives this userdata, as for native-made ones.
    lua_rawgeti(L, LUA_REGISTRYINDEX, cache_ref_);
    lua_pushlightuserdata(L, shared.get());
    lua_pushvalue(L, index);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return shared;
}

// Describes a value for error messages, as in "argument 1: expected boolean, got number 1.5". It
// checks for a destroyed entity itself and does not call Resolve, which would throw while a
// message is being put together.
std::string LuaClasses::TypeName(lua_State *L, int index) const {
    if (Box *box = ToBox(L, index)) {
        if (box->holds == Box::Holds::Entity && !box->entity)
            return "a destroyed " + box->cls->type->full_name;
        return box->cls->type->full_name;
    }
    if (lua_int64::IsBox(L, index)) return "int64";
    if (lua_type(L, index) == LUA_TNUMBER) return "number " + NumberText(lua_tonumber(L, index));
    return luaL_typename(L, index);
}

// ---------------------------------------------------------------------------------------
// Conversions

void LuaClasses::PushValue(lua_State *L, const Value &value) { state_.Push(L, value); }

// Returning false tells the state that the value is not of a kind handled here. Shared types are
// tried before plain records, so an object held by shared pointer keeps its identity and is not
// copied.
bool LuaClasses::PushBoxed(lua_State *L, const Value &value) {
    if (value.kind() == Value::Kind::Entity) {
        PushEntity(L, value.AsEntity().Get());
        return true;
    }
    if (const TypeInfo *shared = registry_.FindShared(std::type_index(value.BoxedType()))) {
        // A shared object enters as itself: the userdata that scripts already hold for it,
        // if any, so the same object handed twice is the same script object.
        PushShared(L, shared->shared_from_value(value), *shared);
        return true;
    }
    const TypeInfo *type = registry_.Find(std::type_index(value.BoxedType()));
    if (!type || type->shape != TypeInfo::Shape::Record || !type->self_ref || !type->self_ref->from_value)
        return false;
    // Copy the boxed record out through its own conversion, then into a userdata.
    const Class *cls = Exposed(type);
    if (cls->type != type) cls = &Opaque(*type);
    Box *box = NewBox(L, *cls, type->size, type->align);
    type->construct(box->record);
    // Set before the conversion and not after it: the record is already constructed, so if
    // from_value throws, the collector still has to destroy it.
    box->holds = Box::Holds::Record;
    type->self_ref->from_value(box->record, value);
    return true;
}

// The order of the cases decides whether identity survives. Entities and shared objects leave as
// themselves, a script's record of a shared class becomes shared, and other records and views are
// copied. Whatever has no conversion leaves as a reference to the Lua value.
Value LuaClasses::ReadValue(lua_State *L, int index) {
    Box *box = ToBox(L, index);
    if (!box) return Value::Box(LuaRef(state_, L, index));
    if (box->holds == Box::Holds::Entity) return Value(box->entity);
    const TypeInfo &type = *box->cls->type;
    // A shared object leaves as itself, so native code holds what the script holds.
    if (box->holds == Box::Holds::Shared && type.shared_to_value) return type.shared_to_value(box->shared);
    // A record the script made, of a class that native code holds by shared pointer, is
    // shared now, as storing it into such a field would: both sides then hold one object.
    if (box->holds == Box::Holds::Record && type.held_shared && type.shared_to_value && type.create &&
        type.destroy && type.self_ref && type.self_ref->assign)
        return type.shared_to_value(Share(L, index, *box));
    if (box->holds == Box::Holds::Shared || !type.self_ref || !type.self_ref->to_value)
        return Value::Box(LuaRef(state_, L, index));
    return type.self_ref->to_value(box->Resolve());
}

void LuaClasses::Push(lua_State *L, const TypeRef &type, const void *p) {
    switch (type.kind) {
        case Kind::Void:
            lua_pushnil(L);
            return;
        case Kind::Int:
            // A full-width unsigned integer has its own path, so that a value of 2^63 or more is
            // not taken for a negative number.
            if (type.is_unsigned && type.size == 8) {
                lua_int64::PushUnsigned(L, *static_cast<const std::uint64_t *>(p));
                return;
            }
            break;
        case Kind::Bytes: {
            if (type.wire) break;  // a message: its bytes come from to_value
            const auto &bytes = *static_cast<const std::vector<std::uint8_t> *>(p);
            lua_pushlstring(L, reinterpret_cast<const char *>(bytes.data()), bytes.size());
            return;
        }
        case Kind::Object:
            PushEntity(L, type.get_entity(p));
            return;
        case Kind::Shared:
            PushShared(L, type.get_shared(p), *type.info);
            return;
        case Kind::Record:
            PushRecord(L, p, *type.info);
            return;
        case Kind::List:
            // With element access each item is pushed by its own type, so a list of records
            // becomes a table of userdata. A list without it goes through the general Value
            // conversion at the end.
            if (type.list_at) {
                NeedStack(L, 3);
                std::size_t size = type.list_size(p);
                lua_createtable(L, int(size), 0);
                for (std::size_t i = 0; i < size; ++i) {
                    Push(L, *type.element, type.list_at(const_cast<void *>(p), i));
                    // Lua lists start at 1, so native item 0 goes to slot 1.
                    lua_rawseti(L, -2, int(i + 1));
                }
                return;
            }
            break;
        case Kind::Callback:
            // A callback is reached through its owner, which Index and StaticIndex arrange with
            // CallbackFieldThunk. On its own it offers no such owner to call it through.
            throw Error("a callback reaches scripts only as a field of its owner");
        case Kind::Map: {
            NeedStack(L, 4);
            auto entries = type.map_entries(p);
            lua_createtable(L, 0, int(entries.size()));
            for (const auto &[key, value] : entries) {
                // Keys a table cannot hold are left out.
                if (key.is_null() || (key.kind() == Value::Kind::Float && std::isnan(key.AsFloat())))
                    continue;
                PushValue(L, key);
                PushValue(L, value);
                lua_rawset(L, -3);
            }
            return;
        }
        default:
            break;
    }
    PushValue(L, type.to_value(p));
}

void LuaClasses::Read(lua_State *L, int index, const TypeRef &type, void *out) {
    // The index is made absolute first, because the cases below push values and a relative index
    // would then name another slot.
    index = index < 0 ? lua_gettop(L) + index + 1 : index;
    int lua_kind = lua_type(L, index);
    auto wrong = [&](std::string_view expected) -> Error {
        return Error(fmt::format("expected {}, got {}", expected, TypeName(L, index)));
    };
    switch (type.kind) {
        case Kind::Object: {
            if (lua_kind == LUA_TNIL) {
                type.set_entity(out, nullptr);
                return;
            }
            Box *box = ToBox(L, index);
            if (!box || box->holds != Box::Holds::Entity) throw wrong(type.info->full_name);
            Entity *e = static_cast<Entity *>(box->Resolve());
            // The box holds some entity, but from_entity may say that it is not of the wanted
            // class. That is checked before the destination is touched.
            if (type.info->from_entity && !type.info->from_entity(e)) throw wrong(type.info->full_name);
            type.set_entity(out, e);
            return;
        }
        case Kind::Shared: {
            if (lua_kind == LUA_TNIL) {
                type.set_shared(out, nullptr);
                return;
            }
            Box *box = ToBox(L, index);
            if (!box || box->holds == Box::Holds::Entity ||
                !box->cls->type->CastTo(box->Resolve(), *type.info))
                throw wrong(type.info->full_name);
            // A record or view is turned into a shared object here. For a script's own record this
            // also changes its box, so the script and the field then hold one object.
            std::shared_ptr<void> object =
                box->holds == Box::Holds::Shared ? box->shared : Share(L, index, *box);
            // The cast is repeated because Share may have made a new object at another address.
            // The aliasing pointer gives the holder the address of the wanted type while still
            // owning the whole object.
            type.set_shared(out,
                            std::shared_ptr<void>(object, box->cls->type->CastTo(object.get(), *type.info)));
            return;
        }
        case Kind::Record: {
            const TypeInfo &info = *type.info;
            if (Box *box = ToBox(L, index)) {
                // A shared object of the class (one that native code or a shared field
                // holds) is copied like a record of its own.
                void *cast =
                    box->holds != Box::Holds::Entity ? box->cls->type->CastTo(box->Resolve(), info) : nullptr;
                if (!cast) throw wrong(info.full_name);
                type.assign(out, cast);
                return;
            }
            if (lua_kind != LUA_TTABLE) throw wrong(info.full_name);
            if (!info.construct) throw wrong(info.full_name);
            // A table of field values, { x = 1, y = 2 }, over a default-made record.
            TemporaryRecord made(info);
            void *record = made.get();
            lua_pushnil(L);
            while (lua_next(L, index)) {
                // The key's type is checked first, since lua_tostring on a number key would change
                // it in place and break lua_next. List-style items such as { 1, 2 } end here.
                if (lua_type(L, -2) != LUA_TSTRING) {
                    lua_pop(L, 2);
                    throw Error(fmt::format("a {} is made from named fields", info.full_name));
                }
                std::string name = lua_tostring(L, -2);
                const Field *field = nullptr;
                void *owner = nullptr;
                // The search goes from the type itself up to its bases and stops at the first
                // match, so a redeclared field wins. The record is then cast to the declaring
                // type, as its accessors expect.
                for (const TypeInfo *t = &info; t && !field; t = t->base) {
                    for (const Field &f : t->fields)
                        if (f.name == name && !f.is_static) field = &f;
                    if (field) owner = info.CastTo(record, *t);
                }
                if (!field || !field->writable) {
                    lua_pop(L, 2);
                    throw Error(fmt::format("{} has no writable field '{}'", info.full_name, name));
                }
                try {
                    // A stored field is read straight into its memory by its own type, which
                    // allows nested tables. A property has no address, so its value goes through
                    // the setter.
                    if (field->address)
                        Read(L, lua_gettop(L), *field->type, field->address(owner));
                    else
                        field->set_value(owner, state_.ToValue(L, lua_gettop(L)));
                } catch (const Error &e) {
                    lua_pop(L, 2);
                    throw Error(fmt::format("field {}: {}", name, e.what()));
                }
                lua_pop(L, 1);
            }
            // The destination is written only after every field has been read. An error in one of
            // them leaves it as it was, and a field the table does not name gets its default.
            type.assign(out, record);
            return;
        }
        case Kind::List: {
            if (lua_kind == LUA_TNIL) {
                type.list_resize(out, 0);
                return;
            }
            if (lua_kind != LUA_TTABLE) throw wrong("a list (table)");
            std::size_t size = lua_objlen(L, index);
            if (!type.list_at) {
                Value::List values;
                for (std::size_t i = 1; i <= size; ++i) {
                    lua_rawgeti(L, index, int(i));
                    values.push_back(state_.ToValue(L, -1));
                    lua_pop(L, 1);
                }
                type.from_value(out, Value(std::move(values)));
                return;
            }
            // Emptying the list first makes the second resize create fresh items. Otherwise old
            // items would remain and show through wherever the new ones do not set everything. It
            // also means that the old contents are gone if an item then fails.
            type.list_resize(out, 0);
            type.list_resize(out, size);
            for (std::size_t i = 0; i < size; ++i) {
                lua_rawgeti(L, index, int(i + 1));
                try {
                    Read(L, lua_gettop(L), *type.element, type.list_at(out, i));
                } catch (const Error &e) {
                    lua_pop(L, 1);
                    throw Error(fmt::format("item {}: {}", i + 1, e.what()));
                }
                lua_pop(L, 1);
            }
            return;
        }
        case Kind::Map: {
            // The map is cleared up front, so nil gives an empty map and entries are not merged
            // with those of an earlier value.
            type.map_clear(out);
            if (lua_kind == LUA_TNIL) return;
            if (lua_kind != LUA_TTABLE) throw wrong("a map (table)");
            lua_pushnil(L);
            while (lua_next(L, index)) {
                Value key = state_.ToValue(L, -2);
                Value value = state_.ToValue(L, -1);
                lua_pop(L, 1);
                type.map_set(out, key, value);
            }
            return;
        }
        case Kind::Callback: {
            if (lua_kind == LUA_TNIL) {
                type.make_callback(out, nullptr);
                return;
            }
            // A bare function leaves `self` empty, so the callback later receives just the native
            // arguments. A pair made by Callback supplies the function from its first slot.
            LuaFunction function;
            LuaTable self;
            if (lua_kind == LUA_TFUNCTION) {
                function = LuaFunction(state_, L, index);
            } else if (IsCallbackPair(L, index)) {
                lua_rawgeti(L, index, 1);
                function = LuaFunction(state_, L, -1);
                lua_rawgeti(L, index, 2);
                self = LuaTable(state_, L, -1);
                lua_pop(L, 2);
            } else {
                throw wrong("a function");
            }
            type.make_callback(out,
                               std::make_shared<LuaScriptFunction>(std::move(function), std::move(self)));
            return;
        }
        // From here on the cases merely check the Lua type, so that a mismatch names what was
        // expected. The conversion itself is the from_value call at the end.
        case Kind::Bool:
            if (lua_kind != LUA_TBOOLEAN) throw wrong("boolean");
            break;
        case Kind::Int:
        case Kind::Float:
            if (lua_kind != LUA_TNUMBER && !lua_int64::IsBox(L, index)) throw wrong("number");
            break;
        case Kind::Enum:
            if (lua_kind != LUA_TNUMBER && lua_kind != LUA_TSTRING) throw wrong(type.info->full_name);
            break;
        case Kind::Text:
        case Kind::Bytes:
            if (lua_kind != LUA_TSTRING) throw wrong("string");
            break;
        default:
            break;
    }
    if (type.kind == Kind::Optional && lua_kind != LUA_TNIL && type.element->kind == Kind::Record) {
        // Through a temporary of the element type, so records arrive as records.
        TemporaryRecord temporary(*type.element->info);
        Read(L, index, *type.element, temporary.get());
        type.from_value(out, type.element->to_value(temporary.get()));
        return;
    }
    type.from_value(out, state_.ToValue(L, index));
}

// ---------------------------------------------------------------------------------------
// Metamethods

namespace {

// How well the script value fits a parameter: 0 not at all, 1 loosely, 2 exactly.
int Fit(LuaClasses &classes, lua_State *L, int index, const TypeRef &type) {
    int t = lua_type(L, index);
    switch (type.kind) {
        case Kind::Bool:
            return t == LUA_TBOOLEAN ? 2 : 0;
        case Kind::Int:
            if (t == LUA_TNUMBER) {
                double d = lua_tonumber(L, index);
                // A whole number is an exact fit and a fraction a loose one. Given overloads for
                // an int and a float, 2.5 scores 1 and 2 and picks the float; 3 scores 2 for both,
                // and the one declared first wins.
                return d == std::floor(d) ? 2 : 1;
            }
            return lua_int64::IsBox(L, index) ? 2 : 0;
        case Kind::Float:
            return t == LUA_TNUMBER ? 2 : lua_int64::IsBox(L, index) ? 1 : 0;
        case Kind::Enum:
            return t == LUA_TNUMBER ? 2 : t == LUA_TSTRING ? 1 : 0;
        case Kind::Text:
            // A class table passes as its class's name (see LuaArgs::Text).
            return t == LUA_TSTRING ? 2 : (t == LUA_TNUMBER || ClassOfTable(L, index)) ? 1 : 0;
        case Kind::Bytes:
            return t == LUA_TSTRING ? 2 : 0;
        case Kind::Object:
        case Kind::Shared:
        case Kind::Record:
            // Nil can stand for a missing object but not for a record. A table is the opposite: it
            // can fill a record field by field, but cannot become an object.
            if (t == LUA_TNIL) return type.kind == Kind::Record ? 0 : 1;
            if (t == LUA_TTABLE) return type.kind == Kind::Record ? 1 : 0;
            try {
                return classes.ToInstance(L, index, *type.info) ? 2 : 0;
            } catch (const Error &) {
                return 1;  // a destroyed object: the chosen overload reports it
            }
        case Kind::List:
        case Kind::Map:
            return t == LUA_TTABLE ? 1 : t == LUA_TNIL ? 1 : 0;
        case Kind::Callback:
            return t == LUA_TFUNCTION || IsCallbackPair(L, index) ? 2 : t == LUA_TNIL ? 1 : 0;
        case Kind::Optional:
            // Nil is a loose fit; any other value fits as well as it fits the element type.
            return t == LUA_TNIL ? 1 : Fit(classes, L, index, *type.element);
        case Kind::Value:
            return 1;
        case Kind::Void:
            return 0;
    }
    return 0;
}

}  // namespace

const Method *LuaClasses::Choose(lua_State *L, const MethodEntry &entry, int top, int &base) {
    const std::vector<Method> &overloads = *entry.overloads;
    // An instance method finds its object at index 1, so its arguments start at 2. Static methods
    // and constructors have no instance and start at 1.
    auto first_argument = [&](const Method &m) { return m.is_static || entry.constructor ? 1 : 2; };
    if (overloads.size() == 1) {
        // One overload: its readers check the arguments themselves.
        const Method &only = overloads.front();
        base = first_argument(only);
        // With top 3 and base 2 there are two arguments. Calling an instance method with nothing
        // at all gives 0 - 2 + 1 = -1, which is raised to 0.
        int count = std::max(top - base + 1, 0);
        if (count < only.required || count > only.passed) {
            std::string wanted = only.required == only.passed
                                     ? std::to_string(only.required)
                                     : fmt::format("{} to {}", only.required, only.passed);
            throw Error(fmt::format("{}: takes {} argument(s), got {}", entry.display, wanted, count));
        }
        return &only;
    }
    // Several: the best fit wins, the first declared among equals.
    const Method *chosen = nullptr;
    int best = 0;
    for (const Method &m : overloads) {
        int first = first_argument(m);
        int count = top - first + 1;
        if (count < m.required || count > m.passed) continue;
        // Without an instance in front, an overload that needs one cannot be meant, but a static
        // one of the same name still can.
        if (first == 2 && !ToBox(L, 1)) continue;
        // Starting at 1 lets an overload without parameters beat the initial best of 0. For (3,
        // "a") an (int, string) overload scores 1 + 2 + 2 = 5, and an (int, enum) one scores 1 + 2
        // + 1 = 4.
        int score = 1;
        int i = 0;
        for (const reflect::Param &p : m.params) {
            // Output parameters are not passed by the script, so they are skipped without moving
            // on to the next argument.
            if (p.out) continue;
            if (i >= count) break;
            int fit = Fit(*this, L, first + i, *p.type);
            if (!fit) {
                score = 0;
                break;
            }
            score += fit;
            ++i;
        }
        // The comparison is strict, so an equal score does not displace an overload declared
        // earlier.
        if (score > best) {
            best = score;
            chosen = &m;
            base = first;
        }
    }
    if (!chosen) {
        // The arguments as passed, without the instance of a method call.
        bool method = !entry.constructor && !overloads.front().is_static && ToBox(L, 1);
        std::string got;
        for (int i = method ? 2 : 1; i <= top; ++i) got += (got.empty() ? "" : ", ") + TypeName(L, i);
        throw Error(fmt::format("invalid arguments to method: {} ({})", entry.display, got));
    }
    return chosen;
}

int LuaClasses::CallMethod(lua_State *L, const MethodEntry &entry) {
    int top = lua_gettop(L);
    const TypeInfo &type = *entry.type;
    // New() without arguments does not go through overload choice when the type can be
    // default-made. A record is constructed inside the userdata, while a class type is created on
    // the heap and held by shared pointer.
    if (entry.constructor && top == 0) {
        if (type.shape == TypeInfo::Shape::Record && type.construct) {
            Box *box = NewBox(L, *Exposed(&type), type.size, type.align);
            type.construct(box->record);
            box->holds = Box::Holds::Record;
            return 1;
        }
        if (type.create) {
            PushShared(L, std::shared_ptr<void>(type.create(), type.destroy), type);
            return 1;
        }
    }
    int base = 1;
    const Method *chosen = Choose(L, entry, top, base);
    void *self = nullptr;
    if (!chosen->is_static && !entry.constructor) {
        Box *box = MethodInstance(L);
        if (!box) throw Error(fmt::format("{}: called without an instance (use a colon)", entry.display));
        // A record passed to its own method where a shared one is taken is shared first,
        // so the method runs on the object its argument then holds.
        if (box->holds == Box::Holds::Record) {
            int i = 0;
            for (const reflect::Param &p : chosen->params) {
                if (p.out) continue;
                if (base + i > top) break;
                // Compares the values themselves, so it matches only when the script passed the
                // very same userdata, as in cell:Attach(cell). One conversion is enough, because
                // the box is the same for further matches.
                if (p.type->kind == Kind::Shared && lua_rawequal(L, 1, base + i)) {
                    Share(L, 1, *box);
                    break;
                }
                ++i;
            }
        }
        try {
            // Self is resolved after the sharing above, so it points at the shared copy and not at
            // the old record.
            self = box->cls->type->CastTo(box->Resolve(), type);
        } catch (const Error &e) {
            throw Error(fmt::format("{}: {}", entry.display, e.what()));
        }
        if (!self) throw Error(fmt::format("{}: called on a {}", entry.display, box->cls->type->full_name));
    }
    LuaArgs args(*this, L, base, std::max(top - base + 1, 0));
    try {
        chosen->invoke(self, args);
    } catch (const std::exception &e) {
        throw Error(fmt::format("{}: {}", entry.display, e.what()));
    }
    return lua_gettop(L) - top;
}

// Reads an upvalue of the running C function, so it works only inside a closure made with the
// layout of add_method: the entry first, then the metatable.
LuaClasses::Box *LuaClasses::MethodInstance(lua_State *L) const {
    // Most calls are on an instance of the declaring class itself: its metatable is the
    // method's second upvalue. Anything else takes the general check.
    if (lua_type(L, 1) == LUA_TUSERDATA && lua_getmetatable(L, 1)) {
        bool exact = lua_rawequal(L, -1, lua_upvalueindex(2));
        lua_pop(L, 1);
        void *memory = lua_touserdata(L, 1);
        if (exact && Box::Fits(L, 1, memory)) return static_cast<Box *>(memory);
    }
    return ToBox(L, 1);
}

// The injection is looked up by "Class.Method" at each call, so adding or removing one takes
// effect without rebuilding the class. The name is that of the declaring class, also when the
// method is called on a derived object.
int LuaClasses::MethodThunk(lua_State *L) {
    auto *entry = static_cast<const MethodEntry *>(lua_touserdata(L, lua_upvalueindex(1)));
    if (const LuaInjectionStation::Injection *injection = LuaInjectionStation::Find(entry->display))
        // A copy: the injected function may change the injections while it runs.
        return CallInjected(L, injection->type, *injection->function.Unbox<LuaFunction>());
    return NativeThunk(L);
}

int LuaClasses::NativeThunk(lua_State *L) {
    auto *entry = static_cast<const MethodEntry *>(lua_touserdata(L, lua_upvalueindex(1)));
    return GuardedCall(L, [&]() { return entry->owner->CallMethod(L, *entry); });
}

int LuaClasses::CallInjected(lua_State *L, InjectType type, LuaFunction function) {
    // Both parts are called as script functions with copies of the arguments, so each
    // sees exactly the arguments of the call and leaves its results above them.
    const int top = lua_gettop(L);
    // Calls one part and returns how many results it left. lua_call consumes the function and its
    // arguments, so whatever lies above `base` afterwards is results. Room is reserved for the
    // argument copies, the function and its upvalues.
    auto call = [&](bool native, int results) {
        const int base = lua_gettop(L);
        NeedStack(L, top + 3);
        if (native) {
            lua_pushvalue(L, lua_upvalueindex(1));
            lua_pushvalue(L, lua_upvalueindex(2));
            // A new closure with the same two upvalues gives the native part a stack frame of its
            // own, in which the top is exactly the number of arguments.
            lua_pushcclosure(L, NativeThunk, 2);
        } else {
            function.Push(L);
        }
        for (int i = 1; i <= top; ++i) lua_pushvalue(L, i);
        lua_call(L, top, results);
        return lua_gettop(L) - base;
    };
    switch (type) {
        case InjectType::Before:
            call(false, 0);
            return call(true, LUA_MULTRET);
        case InjectType::After: {
            // The native results stay on the stack while the script part runs. That part is called
            // for zero results and leaves nothing above them, so the topmost values are still the
            // ones to return.
            int results = call(true, LUA_MULTRET);
            call(false, 0);
            return results;
        }
        case InjectType::ReplaceWithPreInvokeBase:
            // The native method runs for its effects and its results are dropped; the caller gets
            // what the script function returns.
            call(true, 0);
            return call(false, LUA_MULTRET);
        case InjectType::ReplaceWithPostInvokeBase: {
            int results = call(false, LUA_MULTRET);
            call(true, 0);
            return results;
        }
        case InjectType::Replace:
            return call(false, LUA_MULTRET);
        case InjectType::None:
            break;
    }
    return NativeThunk(L);
}

int LuaClasses::Index(lua_State *L, const Class &cls) {
    size_t size = 0;
    const char *key = lua_tolstring(L, 2, &size);
    std::string_view name =
        key && lua_type(L, 2) == LUA_TSTRING ? std::string_view(key, size) : std::string_view();
    const Class::Slot *slot = name.empty() ? nullptr : cls.FindField(name);
    if (!slot) {
        if (name.empty()) throw Error(fmt::format("{}: members are named by strings", cls.type->full_name));
        throw Error(fmt::format("{}.{}: no such member", cls.type->full_name, name));
    }
    const Field &field = *slot->field;
    Box *box = ToBox(L, 1);
    if (!box) throw Error(fmt::format("{}.{}: read from a value of another kind", cls.type->full_name, name));
    try {
        if (!field.readable) throw Error("the property cannot be read");
        void *self = box->cls->type->CastTo(box->Resolve(), *slot->owner);
        const Class *record = field.type->kind == Kind::Record ? Exposed(field.type->info) : nullptr;
        // A view is made only if scripts see the field under its own type. When Exposed settles on
        // a base class, the field goes through the getter further down instead.
        if (field.address && record && record->type == field.type->info) {
            // A view into the owner, so that writes through it reach the owner's record.
            Box *view = NewBox(L, *record, 0);
            view->holds = Box::Holds::Field;
            view->parent = box;
            view->field = &field;
            view->field_owner = slot->owner;
            // The view's `parent` is a raw pointer into another userdata. Keeping the owner in the
            // view's environment table stops Lua from collecting it while the view lives; without
            // this, `local p = obj.pos` could outlast obj.
            lua_createtable(L, 1, 0);
            lua_pushvalue(L, 1);
            lua_rawseti(L, -2, 1);
            lua_setfenv(L, -2);
            return 1;
        }
        if (field.address && field.type->kind == Kind::Callback) {
            // A function that calls the callback where it lives in its owner.
            lua_pushvalue(L, 1);
            lua_pushlightuserdata(L, const_cast<Field *>(&field));
            lua_pushlightuserdata(L, const_cast<TypeInfo *>(slot->owner));
            // The closure carries the owner, the field and the declaring type. As an upvalue the
            // owner stays alive for as long as a script keeps the function.
            lua_pushcclosure(L, CallbackFieldThunk, 3);
            return 1;
        }
        // An argument reader with no arguments, used here only so that the getter can push its
        // result.
        LuaArgs out(*this, L, 0, 0);
        field.get(self, out);
        return 1;
    } catch (const std::exception &e) {
        throw Error(fmt::format("{}.{}: {}", cls.type->full_name, name, e.what()));
    }
}

// Looks the callback up again at each call, so it runs whatever the field holds by then and throws
// if the owner has been destroyed. The owner comes from the upvalue, so scripts call it with a dot
// and all arguments go to the callback.
int LuaClasses::CallbackFieldThunk(lua_State *L) {
    return GuardedCall(L, [&]() -> int {
        LuaClasses *self = From(L);
        Box *box = self->ToBox(L, lua_upvalueindex(1));
        auto *field = static_cast<const Field *>(lua_touserdata(L, lua_upvalueindex(2)));
        auto *owner = static_cast<const TypeInfo *>(lua_touserdata(L, lua_upvalueindex(3)));
        if (!field || !owner || (!box && !field->is_static))
            throw Error("a callback whose owner is not an object");
        try {
            void *instance = field->is_static ? nullptr : box->cls->type->CastTo(box->Resolve(), *owner);
            void *callback = field->address(instance);
            std::vector<Value> args;
            for (int i = 1; i <= lua_gettop(L); ++i) args.push_back(self->state_.ToValue(L, i));
            Value result = field->type->call_callback(callback, args);
            if (!field->type->result || field->type->result->kind == Kind::Void) return 0;
            self->PushValue(L, result);
            return 1;
        } catch (const std::exception &e) {
            throw Error(fmt::format("{}.{}: {}", owner->full_name, field->name, e.what()));
        }
    });
}

int LuaClasses::NewIndex(lua_State *L, const Class &cls) {
    size_t size = 0;
    // The type is tested first so that a number used as a key is not converted to text and then
    // looked up as a name.
    const char *key = lua_type(L, 2) == LUA_TSTRING ? lua_tolstring(L, 2, &size) : nullptr;
    std::string_view name = key ? std::string_view(key, size) : std::string_view();
    const Class::Slot *slot = key ? cls.FindField(name) : nullptr;
    if (!slot) throw Error(fmt::format("{}.{}: no such field", cls.type->full_name, key ? name : "?"));
    const Field &field = *slot->field;
    Box *box = ToBox(L, 1);
    if (!box)
        throw Error(fmt::format("{}.{}: written to a value of another kind", cls.type->full_name, name));
    try {
        if (!field.writable) throw Error("the field is read-only");
        // A record stored into its own shared field (`cell.parent = cell`) is shared
        // first, so the write goes into the object the field then holds.
        if (field.type->kind == Kind::Shared && box->holds == Box::Holds::Record && lua_rawequal(L, 1, 3))
            Share(L, 1, *box);
        void *self = box->cls->type->CastTo(box->Resolve(), *slot->owner);
        // __newindex receives the object, the key and the value, so the value at index 3 becomes
        // argument 0 of a one-argument call.
        LuaArgs in(*this, L, 3, 1);
        field.set(self, in);
        return 0;
    } catch (const std::exception &e) {
        throw Error(fmt::format("{}.{}: {}", cls.type->full_name, name, e.what()));
    }
}

// Serves both metamethods of a class table. Static accessors get a null instance, and a write
// takes its value from index 3, as in NewIndex.
int LuaClasses::StaticIndex(lua_State *L, const Class &cls, bool writing) {
    std::string_view name;
    if (lua_type(L, 2) == LUA_TSTRING) {
        size_t size = 0;
        const char *key = lua_tolstring(L, 2, &size);
        name = std::string_view(key, size);
    }
    auto it = name.empty() ? cls.statics.end() : cls.statics.find(name);
    if (it == cls.statics.end()) {
        if (!writing) return 0;  // a class table reads like a module: nil for what it lacks
        throw Error(
            fmt::format("{}.{}: no such static field", cls.type->full_name, name.empty() ? "?" : name));
    }
    const Field &field = *it->second.field;
    try {
        if (writing) {
            if (!field.writable) throw Error("the field is read-only");
            LuaArgs in(*this, L, 3, 1);
            field.set(nullptr, in);
            return 0;
        }
        if (!field.readable) throw Error("the property cannot be read");
        if (field.address && field.type->kind == Kind::Callback) {
            // A function that calls the static callback where it lives.
            lua_pushnil(L);
            lua_pushlightuserdata(L, const_cast<Field *>(&field));
            lua_pushlightuserdata(L, const_cast<TypeInfo *>(cls.type));
            lua_pushcclosure(L, CallbackFieldThunk, 3);
            return 1;
        }
        LuaArgs out(*this, L, 0, 0);
        field.get(nullptr, out);
        return 1;
    } catch (const std::exception &e) {
        throw Error(fmt::format("{}.{}: {}", cls.type->full_name, name, e.what()));
    }
}

// The upvalue is the Class record for which the metatable was built; its address stays the same
// while the LuaClasses object lives. The other metamethod thunks for reading and writing follow
// the same pattern.
int LuaClasses::IndexThunk(lua_State *L) {
    auto *cls = static_cast<const Class *>(lua_touserdata(L, lua_upvalueindex(1)));
    return GuardedCall(L, [&]() { return From(L)->Index(L, *cls); });
}

int LuaClasses::NewIndexThunk(lua_State *L) {
    auto *cls = static_cast<const Class *>(lua_touserdata(L, lua_upvalueindex(1)));
    return GuardedCall(L, [&]() { return From(L)->NewIndex(L, *cls); });
}

int LuaClasses::StaticIndexThunk(lua_State *L) {
    auto *cls = static_cast<const Class *>(lua_touserdata(L, lua_upvalueindex(1)));
    return GuardedCall(L, [&]() { return From(L)->StaticIndex(L, *cls, false); });
}

int LuaClasses::StaticNewIndexThunk(lua_State *L) {
    auto *cls = static_cast<const Class *>(lua_touserdata(L, lua_upvalueindex(1)));
    return GuardedCall(L, [&]() { return From(L)->StaticIndex(L, *cls, true); });
}

int LuaClasses::ToStringThunk(lua_State *L) {
    return GuardedCall(L, [&]() -> int {
        LuaClasses *self = From(L);
        Box *box = self->ToBox(L, 1);
        if (!box) throw Error("tostring of a value of another kind");
        const TypeInfo &type = *box->cls->type;
        // Handled before anything calls Resolve, which would throw, so printing a destroyed object
        // still works.
        if (box->holds == Box::Holds::Entity && !box->entity) {
            lua_pushfstring(L, "%s (destroyed)", type.full_name.c_str());
            return 1;
        }
        if (box->holds == Box::Holds::Record || box->holds == Box::Holds::Field ||
            type.shape == TypeInfo::Shape::Record) {
            // Records, also shared ones, print their fields: "Vector3(1, 2, 3)".
            std::string text = type.full_name + "(";
            void *record = box->Resolve();
            bool first = true;
            // Fields of the type itself come before those of its bases. Properties are left out,
            // so printing a record does not run their getters.
            for (const TypeInfo *t = &type; t; t = t->base) {
                for (const Field &field : t->fields) {
                    if (field.is_static || field.is_property() || !field.get_value) continue;
                    text += (first ? "" : ", ") + field.get_value(type.CastTo(record, *t)).ToString();
                    first = false;
                }
            }
            text += ")";
            lua_pushlstring(L, text.data(), text.size());
            return 1;
        }
        // Named things print their name: "eng.Object: Door".
        void *instance = box->Resolve();
        // The name is used only if it is a readable text field. Otherwise the object prints with
        // its address, which at least tells two objects apart.
        if (const Class::Slot *slot = box->cls->FindField("name"); slot && slot->field->readable &&
                                                                   slot->field->get_value &&
                                                                   slot->field->type->kind == Kind::Text) {
            Value name = slot->field->get_value(type.CastTo(instance, *slot->owner));
            lua_pushfstring(L, "%s: %s", type.full_name.c_str(), name.AsText().c_str());
            return 1;
        }
        lua_pushfstring(L, "%s: %p", type.full_name.c_str(), instance);
        return 1;
    });
}

namespace {

/// Records are equal when their stored fields are, nested records field by field; a record
/// that stores nothing a script can see compares its readable properties instead.
bool SameRecord(const TypeInfo &type, void *x, void *y) {
    bool stored = false;
    // Finds out whether the type or one of its bases stores a field. If so, properties are
    // ignored, since they may merely be computed from what is stored.
    for (const TypeInfo *t = &type; t && !stored; t = t->base)
        for (const Field &field : t->fields) stored = stored || (!field.is_static && field.address);
    for (const TypeInfo *t = &type; t; t = t->base) {
        void *fx = type.CastTo(x, *t), *fy = type.CastTo(y, *t);
        for (const Field &field : t->fields) {
            if (field.is_static || !field.readable || !field.get_value) continue;
            if (stored && !field.address) continue;
            // Nested records are compared in place by their own fields, without first being
            // converted to a Value.
            if (field.address && field.type->kind == reflect::Kind::Record && field.type->info) {
                if (!SameRecord(*field.type->info, field.address(fx), field.address(fy))) return false;
            } else if (!(field.get_value(fx) == field.get_value(fy))) {
                return false;
            }
        }
    }
    // Reached when no compared field differed: (1, 2) and (1, 2) get here, while (1, 2) and (1, 3)
    // stop at the second field. Two records with nothing to compare count as equal.
    return true;
}

}  // namespace

int LuaClasses::EqThunk(lua_State *L) {
    return GuardedCall(L, [&]() -> int {
        LuaClasses *self = From(L);
        Box *a = self->ToBox(L, 1), *b = self->ToBox(L, 2);
        bool equal = false;
        if (a && b) {
            // Records and views are values and compare by content, so a view of a position can
            // equal a copy of it. Entities and shared objects compare by identity, and a value
            // never equals one of those.
            bool a_value = a->holds == Box::Holds::Record || a->holds == Box::Holds::Field;
            bool b_value = b->holds == Box::Holds::Record || b->holds == Box::Holds::Field;
            if (a_value && b_value && a->cls->type == b->cls->type) {
                equal = SameRecord(*a->cls->type, a->Resolve(), b->Resolve());
            } else if (!a_value && !b_value) {
                equal = a->holds == Box::Holds::Entity ? a->entity == b->entity : a->shared == b->shared;
            }
        }
        lua_pushboolean(L, equal);
        return 1;
    });
}

int LuaClasses::GcThunk(lua_State *L) {
    void *memory = lua_touserdata(L, 1);
    // The metamethod might be called with a foreign userdata or with a box that is already
    // finalized. Both fail the mark test, so a record is not destroyed twice.
    if (!memory || !Box::Fits(L, 1, memory)) return 0;  // not a box, whatever its metatable
    auto *box = static_cast<Box *>(memory);
    // A record, also one whose box has since been shared (see Share).
    if (box->record && (box->holds == Box::Holds::Record || box->holds == Box::Holds::Shared))
        box->cls->type->destruct(box->record);
    // Ends the box's life and with it lets go of its shared pointer, if it had one. The record had
    // to be destroyed before this, because its type is reached through the box.
    box->~Box();
    // A finalized box that a script still reaches is refused from now on.
    const std::uint64_t cleared = 0;
    // The bytes are written with memcpy because the Box object no longer exists at this point;
    // only its storage does.
    std::memcpy(memory, &cleared, sizeof(cleared));
    return 0;
}

}  // namespace eng

// ---------------------------------------------------------------------------------------
// The surface

namespace eng {

namespace {

const char *FieldKind(const Field &field) {
    if (field.readable && field.writable) return "rw";
    return field.readable ? "ro" : "wo";
}

}  // namespace

// Gives the same closure that scripts call, inherited methods included, or an empty function if
// the type has no such method. The class is built if necessary but not published, so asking for a
// method does not expose the class to scripts.
LuaFunction LuaClasses::MethodOf(const TypeInfo &type, const std::string &name) {
    if (type.shape != TypeInfo::Shape::Class && type.shape != TypeInfo::Shape::Record) return {};
    auto it = classes_.find(&type);
    const Class &cls = it != classes_.end() ? *it->second : Build(type);
    lua_State *L = state_.raw();
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.methods_ref);
    lua_getfield(L, -1, name.c_str());
    LuaFunction function = lua_isfunction(L, -1) ? LuaFunction(state_, L, -1) : LuaFunction();
    lua_pop(L, 2);
    return function;
}

std::vector<std::string> LuaClasses::Surface() {
    lua_State *L = state_.raw();
    NeedStack(L, 4);
    std::vector<std::string> names;
    // Collects the global names first and descends into them afterwards, so the walk over the
    // globals is over before the stack is used for the tables. Names from the snapshot taken at
    // set-up are left out.
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX)) {
        lua_pop(L, 1);
        if (lua_type(L, -1) != LUA_TSTRING) continue;
        std::string name = lua_tostring(L, -1);
        if (std::find(install_globals_.begin(), install_globals_.end(), name) == install_globals_.end())
            names.push_back(std::move(name));
    }
    std::vector<std::string> lines;
    for (const std::string &name : names) {
        lua_pushstring(L, name.c_str());
        lua_rawget(L, LUA_GLOBALSINDEX);
        SurfaceOf(L, lua_gettop(L), name, lines, 0);
        lua_pop(L, 1);
    }
    // By path, then kind; a line is "<kind padded to ten><path>".
    auto path_of = [](const std::string &line) { return std::string_view(line).substr(10); };
    std::sort(lines.begin(), lines.end(), [&](const std::string &a, const std::string &b) {
        return path_of(a) != path_of(b) ? path_of(a) < path_of(b) : a < b;
    });
    // std::unique removes only neighbouring duplicates, so the sort has to come first. The sort
    // compares whole lines when paths are equal, which puts identical lines side by side.
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

void LuaClasses::SurfaceOf(lua_State *L, int index, const std::string &path, std::vector<std::string> &out,
                           int depth) {
    constexpr int kDeepest = 8;  // module nesting; deeper means a table reaches its own parent
    auto add = [&](const char *kind, const std::string &where) {
        // The kind is padded to ten characters, as in "method    eng.Button.New". Surface cuts off
        // exactly that many to sort by path, so a longer kind would upset the order.
        out.push_back(fmt::format("{:<10}{}", kind, where));
    };
    int type = lua_type(L, index);
    if (type == LUA_TFUNCTION) {
        add("method", path);
        return;
    }
    if (type != LUA_TTABLE) {
        add("value", path);
        return;
    }
    // Functions and plain values have been listed by now; only tables are cut off, which ends the
    // walk when tables refer to each other.
    if (depth > kDeepest) return;
    NeedStack(L, 6);
    std::vector<std::string> members;
    if (const TypeInfo *info = ClassOfTable(L, index)) {
        // A class table comes only from MakeClassTable, whose class record is in classes_, so the
        // lookup finds it. Members are read from the record because fields and statics are not
        // entries of the table.
        const Class &cls = *classes_.at(info);
        for (const auto *slots : {&cls.statics, &cls.fields})
            for (const auto &[name, slot] : *slots) {
                add(FieldKind(*slot.field), path + "." + name);
                members.push_back(name);
            }
        lua_rawgeti(L, LUA_REGISTRYINDEX, cls.methods_ref);
        lua_pushnil(L);
        while (lua_next(L, -2)) {
            lua_pop(L, 1);
            if (lua_type(L, -1) != LUA_TSTRING) continue;
            std::string name = lua_tostring(L, -1);
            // New is made from the constructors and not from a method group of that name, so it is
            // not looked up among the groups.
            const reflect::MethodGroup *group = name == "New" ? nullptr : info->FindMethod(name);
            add(group && group->member_template ? "template" : "method", path + "." + name);
            members.push_back(std::move(name));
        }
        lua_pop(L, 1);
    } else if (lua_getmetatable(L, index)) {
        lua_pushlightuserdata(L, Key(kEnumTableKey));
        lua_rawget(L, -2);
        // The metatable's enumeration key marks the table. Its names are then listed as "enum" and
        // the walk stops, so they do not appear a second time as values.
        bool enumeration = lua_touserdata(L, -1) != nullptr;
        lua_pop(L, 2);
        if (enumeration) {
            lua_pushnil(L);
            while (lua_next(L, index)) {
                lua_pop(L, 1);
                if (lua_type(L, -1) == LUA_TSTRING) add("enum", path + "." + lua_tostring(L, -1));
            }
            return;
        }
    }
    // What else the table holds: nested classes and modules, callback constructors.
    std::vector<std::string> keys;
    lua_pushnil(L);
    while (lua_next(L, index)) {
        lua_pop(L, 1);
        if (lua_type(L, -1) != LUA_TSTRING) continue;
        std::string key = lua_tostring(L, -1);
        // The class table holds copies of the methods listed above. Skipping the known members
        // leaves nested types and other additions.
        if (std::find(members.begin(), members.end(), key) == members.end()) keys.push_back(std::move(key));
    }
    for (const std::string &key : keys) {
        lua_pushstring(L, key.c_str());
        // Raw access reads what the table itself holds and does not run a class table's __index.
        lua_rawget(L, index);
        SurfaceOf(L, lua_gettop(L), path + "." + key, out, depth + 1);
        lua_pop(L, 1);
    }
}

}  // namespace eng
