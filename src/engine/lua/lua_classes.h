#pragma once
/// Class tables made from the type registry. Each registered class becomes a table at its
/// dotted scope ("eng.Transform" is `eng.Transform`) holding its methods (overloads chosen
/// by argument count and type, out parameters returned after the result), static fields
/// and properties, `New` where the class can be made, and the members it inherits. An
/// enumeration becomes a table of its enumerators.
///
/// Instances are userdata: scene objects by handle (pushed as their nearest exposed class,
/// one userdata per object, destroyed ones raise an error naming the member), shared
/// objects by pointer, records by value. Reading a record field gives a view into its
/// owner, so `info.cPos.x = 1` writes into `info`. Lists and maps cross as tables (copies),
/// byte buffers as strings, callbacks as script functions; `Callback(fn, self)` gives a
/// callback that calls `fn(self, ...)`. Callbacks are keyed by the script function (and self
/// table), so the same function passed again removes a listener. A callback field read by a
/// script is a function that calls it (an empty one raises an error when called). `IsNull(x)` is true for
/// nil and for destroyed objects.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/reflect/type_registry.h"

struct lua_State;

namespace eng {

class LuaState;
class LuaFunction;
class Entity;
enum class InjectType;

class LuaClasses {
public:
    /// Installs the class machinery into the state, which keeps it until it closes.
    static LuaClasses &Install(LuaState &state, const reflect::TypeRegistry &registry);
    LuaClasses(LuaState &state, const reflect::TypeRegistry &registry);
    ~LuaClasses();
    LuaClasses(const LuaClasses &) = delete;
    LuaClasses &operator=(const LuaClasses &) = delete;

    /// Makes the table of one class or enumeration at its own dotted scope. Registering a
    /// type twice does nothing.
    void Register(const reflect::TypeInfo &type);
    /// Puts the table of a class or enumeration at a dotted path ("BattleUnitInfo" for the
    /// class `BattleClientLib.BattleUnitInfo`); a type given a table before gets the same
    /// table there too. A table already at the path (made for a nested type) joins it.
    /// Bases that have no table of their own give their members to the class all the same.
    void Publish(const reflect::TypeInfo &type, const std::string &path);
    /// Every type of the registry, in its order.
    void RegisterAll();
    /// Whether the type has a table that scripts reach.
    bool IsRegistered(const reflect::TypeInfo &type) const;

    /// A static method of a class as a script function, for native code that hands scripts
    /// a function of its own; the class need not have a table. Empty when there is none.
    LuaFunction MethodOf(const reflect::TypeInfo &type, const std::string &name);

    /// What scripts reach through the globals made since the machinery was installed: one
    /// line a member, "<kind> <path>" with the kind padded to ten columns, sorted by path.
    /// Kinds: ro, rw, wo (properties and fields), method, template (a member template
    /// taking the class), enum (an enumerator). Functions in those tables that are no
    /// class's members (callback constructors) are methods.
    std::vector<std::string> Surface();

    /// Pushes a scene object as its nearest exposed class (nil when absent or destroyed).
    void PushEntity(lua_State *L, Entity *entity);
    /// Pushes a copy of a record.
    void PushRecord(lua_State *L, const void *record, const reflect::TypeInfo &type);
    /// Pushes a shared object of the class (nil when null).
    void PushShared(lua_State *L, std::shared_ptr<void> object, const reflect::TypeInfo &type);
    /// Pushes the value at `p`, a `type` in memory.
    void Push(lua_State *L, const reflect::TypeRef &type, const void *p);
    /// Stores the script value at `index` into `out`, a `type` in memory. Throws eng::Error
    /// naming the expected type.
    void Read(lua_State *L, int index, const reflect::TypeRef &type, void *out);

    /// The instance pointer of the userdata at `index` as `type` (Entity * for scene
    /// classes), or nullptr when it is not an instance of it. Throws for a destroyed object.
    void *ToInstance(lua_State *L, int index, const reflect::TypeInfo &type);

    /// The owner of a state's class tables, or nullptr.
    static LuaClasses *From(lua_State *L);

    struct Box;
    struct Class;
    struct MethodEntry;

private:
    friend class LuaArgs;

    Box *NewBox(lua_State *L, const Class &cls, std::size_t record_size, std::size_t align = 0);
    Box *ToBox(lua_State *L, int index) const;
    Box *MethodInstance(lua_State *L) const;  // argument 1 of a method closure
    /// The class that scripts see an instance of `type` as: the nearest one with a table,
    /// else a class of the type itself that has no members (the value can go back to native
    /// code, and nothing of it is readable).
    const Class *Exposed(const reflect::TypeInfo *type);
    const Class &Opaque(const reflect::TypeInfo &type);
    Class &Build(const reflect::TypeInfo &type, bool opaque = false);
    void MakeClassTable(Class &cls);
    int EnumTable(const reflect::TypeInfo &type);
    /// Sets the value on the stack's top (popped) at a dotted path from the globals.
    void PlaceAt(const std::string &path);
    void SurfaceOf(lua_State *L, int index, const std::string &path, std::vector<std::string> &out,
                   int depth);
    void PushValue(lua_State *L, const Value &value);
    bool PushBoxed(lua_State *L, const Value &value);
    Value ReadValue(lua_State *L, int index);
    int CallMethod(lua_State *L, const MethodEntry &entry);
    const reflect::Method *Choose(lua_State *L, const MethodEntry &entry, int top, int &base);
    int Index(lua_State *L, const Class &cls);
    int NewIndex(lua_State *L, const Class &cls);
    int StaticIndex(lua_State *L, const Class &cls, bool writing);
    std::string TypeName(lua_State *L, int index) const;
    /// The record of the box at `index` as a shared object, for a field or parameter that
    /// holds its class by shared pointer.
    std::shared_ptr<void> Share(lua_State *L, int index, Box &box);

    static int IndexThunk(lua_State *L);
    static int NewIndexThunk(lua_State *L);
    static int StaticIndexThunk(lua_State *L);
    static int StaticNewIndexThunk(lua_State *L);
    static int MethodThunk(lua_State *L);
    static int NativeThunk(lua_State *L);
    static int CallInjected(lua_State *L, InjectType type, LuaFunction function);
    static int CallbackFieldThunk(lua_State *L);
    static int ToStringThunk(lua_State *L);
    static int EqThunk(lua_State *L);
    static int GcThunk(lua_State *L);

    LuaState &state_;
    const reflect::TypeRegistry &registry_;
    std::unordered_map<const reflect::TypeInfo *, std::unique_ptr<Class>> classes_;
    std::unordered_map<const reflect::TypeInfo *, std::unique_ptr<Class>> opaque_;
    std::vector<std::unique_ptr<MethodEntry>> methods_;
    /// Overloads of a class that gives scripts its marked members alone.
    std::vector<std::unique_ptr<std::vector<reflect::Method>>> scripted_overloads_;
    std::unordered_map<const reflect::TypeInfo *, int> enums_;  // enumeration -> its table
    std::vector<std::string> install_globals_;                  // the globals there before any class table
    int cache_ref_ = -1;                                        // weak table of object userdata by address
};

}  // namespace eng
