#pragma once
/// The guard around every native function that scripts call: a std::exception thrown
/// inside becomes a script error with its text (the machine would otherwise drop the
/// text). Script errors raised inside unwind through it untouched.

#include <exception>

#include <lua.hpp>

namespace eng {

template <class Body>
int GuardedCall(lua_State *L, Body &&body) {
    {
        try {
            return body();
        } catch (const std::exception &e) {
            lua_pushstring(L, e.what());
        }
    }
    // Raised outside the handler, once the exception and every local are gone.
    return lua_error(L);
}

}  // namespace eng
