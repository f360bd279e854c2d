#include "shell/lua_binder.h"

#include <fmt/format.h>

#include <chrono>

#include "engine/core/log.h"
#include "engine/lua/lua_classes.h"
#include "engine/lua/lua_state.h"
#include "engine/reflect/type_registry.h"

void LuaBinder::Bind(eng::LuaState &state) {
    auto start = std::chrono::steady_clock::now();
    eng::LuaClasses::Install(state, eng::reflect::TypeRegistry::Get()).RegisterAll();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    eng::Log(eng::LogLevel::Debug, fmt::format("Register lua type cost time: {}", seconds));
}
