/*
 * Lets native code hold script values through registry references. Each reference points to a slot
 * that knows its state only weakly, so it may outlive the state and then counts as dead. Calls and
 * keyed table access push the function and its operands on the state's main stack, go through
 * LuaState::ProtectedCall, and convert the results before a StackGuard restores the height.
 */
#include "engine/lua/lua_ref.h"

#include <lua.hpp>

#include "engine/lua/lua_raise.h"
#include "engine/lua/lua_state.h"

namespace eng {

namespace detail {
struct LuaSlot {
    std::weak_ptr<LuaCore> core;
    int ref = LUA_NOREF;
    std::uintptr_t identity = 0;

    lua_State *OpenState() const {
        auto locked = core.lock();
        return locked ? locked->L : nullptr;
    }
    // Safe to repeat: the first release sets LUA_NOREF and later ones return at once. If the state
    // has closed, only the slot's own fields are reset.
    void Release() {
        if (ref == LUA_NOREF) return;
        if (lua_State *L = OpenState()) luaL_unref(L, LUA_REGISTRYINDEX, ref);
        ref = LUA_NOREF;
        identity = 0;
    }
    ~LuaSlot() { Release(); }
};
}  // namespace detail

LuaRef::LuaRef(LuaState &state, int index) : LuaRef(state, state.raw(), index) {}

LuaRef::LuaRef(LuaState &state, lua_State *L, int index) {
    // None and nil get no slot, so the reference is empty and never alive.
    if (lua_isnoneornil(L, index)) return;
    slot_ = std::make_shared<detail::LuaSlot>();
    slot_->core = state.core();
    // Taken before anything is pushed, while a negative index still means the caller's value.
    // Numbers and booleans have no address and give 0.
    slot_->identity = reinterpret_cast<std::uintptr_t>(lua_topointer(L, index));
    lua_pushvalue(L, index);
    slot_->ref = luaL_ref(L, LUA_REGISTRYINDEX);
}

// `thread` must belong to the same machine, since the registry slot is looked up through it. A
// disposed reference pushes nil; an empty one, or one whose state closed, throws.
void LuaRef::Push(lua_State *thread) const {
    if (!slot_ || !slot_->OpenState()) throw Error("a script reference was used after its state closed");
    if (slot_->ref == LUA_NOREF)
        lua_pushnil(thread);
    else
        lua_rawgeti(thread, LUA_REGISTRYINDEX, slot_->ref);
}

bool LuaRef::alive() const { return slot_ && slot_->ref != LUA_NOREF && slot_->OpenState(); }

void LuaRef::Dispose() {
    if (slot_) slot_->Release();
}

void LuaRef::Push() const {
    lua_State *L = slot_ ? slot_->OpenState() : nullptr;
    if (!L) throw Error("a script reference was used after its state closed");
    if (slot_->ref == LUA_NOREF)
        lua_pushnil(L);
    else
        lua_rawgeti(L, LUA_REGISTRYINDEX, slot_->ref);
}

LuaState *LuaRef::state() const {
    if (!slot_) return nullptr;
    auto locked = slot_->core.lock();
    return locked ? locked->owner : nullptr;
}

std::uintptr_t LuaRef::identity() const { return alive() ? slot_->identity : 0; }

bool LuaRef::operator==(const LuaRef &other) const {
    if (slot_ == other.slot_) return true;
    if (!alive() || !other.alive()) return false;
    // Addresses can stand for identity because both registry references keep their objects alive,
    // so neither address can have been reused. Values with identity 0 are equal only when they
    // share a slot.
    return state() == other.state() && identity() == other.identity() && identity() != 0;
}

LuaFunction::LuaFunction(LuaState &state, int index) : LuaRef(state, index) {}
LuaFunction::LuaFunction(LuaState &state, lua_State *thread, int index) : LuaRef(state, thread, index) {}

std::vector<Value> LuaFunction::CallValues(const std::vector<Value> &arguments) const {
    LuaState *owner = state();
    if (!alive() || !owner) throw Error("call of a disposed script function");
    lua_State *L = owner->raw();
    StackGuard guard(L);
    int top = guard.top();
    // Covers the function, its arguments and a little spare before anything is pushed.
    NeedStack(L, int(arguments.size()) + 4);
    Push();
    for (const Value &argument : arguments) owner->Push(argument);
    int count = owner->ProtectedCall(int(arguments.size()), LUA_MULTRET);
    std::vector<Value> results;
    results.reserve(std::size_t(count));
    // Results lie just above the old top, first one lowest: with top 3 and count 2, indices 4 and
    // 5 are read in that order.
    for (int i = top + 1; i <= top + count; ++i) results.push_back(owner->ToValue(i));
    lua_settop(L, top);
    return results;
}

LuaTable::LuaTable(LuaState &state, int index) : LuaRef(state, index) {}
LuaTable::LuaTable(LuaState &state, lua_State *thread, int index) : LuaRef(state, thread, index) {}

namespace {

// Reads and writes through metamethods run protected, so a failing __index or
// __newindex becomes eng::Error instead of ending the process.
int GetField(lua_State *L) {
    // Stack on entry: table at 1, key at 2. The key is replaced by the value found.
    lua_gettable(L, 1);
    return 1;
}
int SetField(lua_State *L) {
    // Table at 1, key at 2, value at 3, the order StoreField pushes them in.
    lua_settable(L, 1);
    return 0;
}

LuaState &OpenOwner(const LuaRef &ref) {
    LuaState *owner = ref.state();
    if (!ref.alive() || !owner) throw Error("use of a disposed script table");
    return *owner;
}

// Runs `use` with t[key] on top of the stack, read through metamethods.
template <class PushKey, class Use>
auto WithField(const LuaRef &table, PushKey push_key, Use use) {
    LuaState &owner = OpenOwner(table);
    lua_State *L = owner.raw();
    StackGuard guard(L);
    owner.PushKeptFunction(GetField);
    table.Push();
    push_key(owner, L);
    owner.ProtectedCall(2, 1);
    // The result is built before the guard drops the field, so `use` must return something that
    // does not depend on the stack slot.
    return use(owner, L);
}

// t[key] = value through metamethods.
template <class PushKey>
void StoreField(const LuaRef &table, PushKey push_key, const Value &value) {
    LuaState &owner = OpenOwner(table);
    lua_State *L = owner.raw();
    StackGuard guard(L);
    owner.PushKeptFunction(SetField);
    table.Push();
    push_key(owner, L);
    owner.Push(value);
    owner.ProtectedCall(3, 0);
}

auto NamedKey(std::string_view key) {
    // The view is captured without copying its text, which holds because the key is pushed before
    // Get or Set returns. The explicit length allows keys that are not null-terminated.
    return [key](LuaState &, lua_State *L) { lua_pushlstring(L, key.data(), key.size()); };
}
auto IndexKey(std::int64_t index) {
    return [index](LuaState &owner, lua_State *) { owner.Push(Value(index)); };
}
Value TopValue(LuaState &owner, lua_State *) { return owner.ToValue(-1); }

}  // namespace

Value LuaTable::Get(std::string_view key) const { return WithField(*this, NamedKey(key), TopValue); }

Value LuaTable::Get(std::int64_t index) const { return WithField(*this, IndexKey(index), TopValue); }

void LuaTable::Set(std::string_view key, const Value &value) const {
    StoreField(*this, NamedKey(key), value);
}

void LuaTable::Set(std::int64_t index, const Value &value) const {
    StoreField(*this, IndexKey(index), value);
}

LuaFunction LuaTable::GetFunction(std::string_view key) const {
    return WithField(*this, NamedKey(key), [](LuaState &owner, lua_State *L) {
        // Any other value, nil or a callable table included, gives an empty LuaFunction rather
        // than an error.
        return lua_isfunction(L, -1) ? LuaFunction(owner, -1) : LuaFunction();
    });
}

std::int64_t LuaTable::Length() const {
    LuaState &owner = OpenOwner(*this);
    lua_State *L = owner.raw();
    Push();
    // The raw length: no `__len` metamethod runs, so no protected call is needed. For a table with
    // holes it may be any border.
    auto length = std::int64_t(lua_objlen(L, -1));
    lua_pop(L, 1);
    return length;
}

}  // namespace eng
