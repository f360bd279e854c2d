#pragma once
/// Confines the script state to the game: no foreign function interface, no programs or
/// native libraries, no environment, no ending the process, no bytecode but what the
/// script bundle brought, and files only below the persistent data folder (reads also
/// below the package; engine/io/confinement.h decides). What scripts may not use is replaced by a function
/// that raises an error saying so, so that a refused call is reported rather than silently lost.

#include <string_view>

struct lua_State;

namespace eng::lua_sandbox {

/// Applies the confinement to a state whose standard libraries were just opened.
void Confine(lua_State *L);

/// Loads a chunk; bytecode only when `bytecode` is allowed (a chunk that came through the
/// script bundle), else only text. Returns the machine's load status.
int Load(lua_State *L, std::string_view bytes, const char *chunk_name, bool bytecode);

}  // namespace eng::lua_sandbox
