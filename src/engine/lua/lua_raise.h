#pragma once
/// The guard around every native function that scripts call: a std::exception thrown
/// inside becomes a script error with its text (the machine would otherwise drop the
/// text). Script errors raised inside unwind through it untouched. While the body runs,
/// the call counts as a script's, so the paths and addresses it takes are confined.

#include <exception>

#include <lua.hpp>

#include "engine/io/confinement.h"

namespace eng {

/// Restores the stack's height when it goes out of scope, also when an exception leaves.
class StackGuard {
public:
    explicit StackGuard(lua_State *L) : L_(L), top_(lua_gettop(L)) {}
    ~StackGuard() { lua_settop(L_, top_); }
    StackGuard(const StackGuard &) = delete;
    StackGuard &operator=(const StackGuard &) = delete;
    int top() const { return top_; }

private:
    lua_State *L_;
    int top_;
};

/// Room for `slots` more values, or eng::Error (never the machine's own error, which would
/// end the process outside a protected call).
void NeedStack(lua_State *L, int slots);

template <class Body>
int GuardedCall(lua_State *L, Body &&body) {
    {
        try {
            // What the body asks of files and addresses is asked by a script.
            ScriptCallScope scripted;
            return body();
        } catch (const std::exception &e) {
            // Prefixed with the calling script's place, as the machine's own errors are.
            luaL_where(L, 1);
            lua_pushstring(L, e.what());
            lua_concat(L, 2);
        }
    }
    // Raised outside the handler, once the exception and every local are gone.
    return lua_error(L);
}

}  // namespace eng
