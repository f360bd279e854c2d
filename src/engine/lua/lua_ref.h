#pragma once
/// References from native code to script functions and tables. A reference keeps its
/// target from being collected, knows whether it is alive (not disposed, state open) and
/// may outlive the state: afterwards it is simply dead. Copies share one reference, so
/// disposing one copy kills them all.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/value.h"

struct lua_State;

namespace eng {

class LuaState;

namespace detail {
/// Shared by a state and every reference into it; `L` is cleared when the state closes.
struct LuaCore {
    lua_State *L = nullptr;
    LuaState *owner = nullptr;
};
struct LuaSlot;
}  // namespace detail

class LuaRef {
public:
    LuaRef() = default;

    /// Takes a reference to the value at `index` of the state's stack (nil gives a dead one).
    LuaRef(LuaState &state, int index);
    /// The same from the stack of one of the state's threads (a running coroutine).
    LuaRef(LuaState &state, lua_State *thread, int index);

    /// True until disposed or until the state closes.
    bool alive() const;
    explicit operator bool() const { return alive(); }
    /// Releases the target for every copy. Harmless when already dead.
    void Dispose();

    /// Pushes the target onto its state's stack, or nil when dead but the state is open.
    void Push() const;
    /// The same onto the stack of one of the state's threads.
    void Push(lua_State *thread) const;
    /// The state, or nullptr once it closed.
    LuaState *state() const;
    /// The target's address while alive; it names the target for as long as this lives.
    std::uintptr_t identity() const;

    /// True when both refer to the same script value.
    bool operator==(const LuaRef &other) const;

protected:
    std::shared_ptr<detail::LuaSlot> slot_;
};

class LuaTable;

template <class T>
struct IsSharedPointer : std::false_type {};
template <class T>
struct IsSharedPointer<std::shared_ptr<T>> : std::true_type {};

/// Converts a call argument to an engine value; script references are boxed as themselves.
template <class T>
Value ToScriptArgument(const T &value) {
    if constexpr (std::is_base_of_v<LuaRef, T>) {
        return Value::Box(value);
    } else if constexpr (IsSharedPointer<T>::value) {
        // A shared object is boxed as itself; scripts see the object, or nil for none.
        return value ? Value::Box(value) : Value();
    } else {
        return Value(value);
    }
}

/// Converts a script result to a native type; absent or mistyped results give the default.
template <class R>
R FromScriptResult(const Value &value) {
    if constexpr (std::is_same_v<R, Value>) {
        return value;
    } else if constexpr (std::is_same_v<R, bool>) {
        return value.AsBool();
    } else if constexpr (std::is_integral_v<R> || std::is_enum_v<R>) {
        return R(value.AsInt());
    } else if constexpr (std::is_floating_point_v<R>) {
        return R(value.AsFloat());
    } else if constexpr (std::is_same_v<R, std::string>) {
        return value.AsText();
    } else {
        if (const R *boxed = value.Unbox<R>()) return *boxed;
        // A script's record of a class that native code holds shared leaves as a shared object.
        if constexpr (std::is_class_v<R> && !IsSharedPointer<R>::value)
            if (const auto *shared = value.Unbox<std::shared_ptr<R>>(); shared && *shared) return **shared;
        return R();
    }
}

class LuaFunction : public LuaRef {
public:
    LuaFunction() = default;
    LuaFunction(LuaState &state, int index);
    LuaFunction(LuaState &state, lua_State *thread, int index);

    /// Calls with the arguments and returns every result. A script error throws eng::Error
    /// carrying the script's message and traceback; so does a call of a dead reference.
    std::vector<Value> CallValues(const std::vector<Value> &arguments) const;

    template <class... A>
    void Call(const A &...arguments) const {
        CallValues({ToScriptArgument(arguments)...});
    }

    /// The first result converted to R (false, 0, "" or empty when there is none).
    template <class R, class... A>
    R Invoke(const A &...arguments) const {
        std::vector<Value> results = CallValues({ToScriptArgument(arguments)...});
        return FromScriptResult<R>(results.empty() ? Value() : results.front());
    }
};

class LuaTable : public LuaRef {
public:
    LuaTable() = default;
    LuaTable(LuaState &state, int index);
    LuaTable(LuaState &state, lua_State *thread, int index);

    /// Reads through metamethods, so an instance sees what it inherits.
    Value Get(std::string_view key) const;
    Value Get(std::int64_t index) const;
    void Set(std::string_view key, const Value &value) const;
    void Set(std::int64_t index, const Value &value) const;
    /// The field when it is a function, else a dead reference.
    LuaFunction GetFunction(std::string_view key) const;
    /// The border of the array part (the `#` operator without metamethods).
    std::int64_t Length() const;
};

}  // namespace eng
