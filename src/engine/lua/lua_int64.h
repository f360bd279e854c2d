#pragma once
/// 64-bit integers in scripts. Below 10^14 in size they are plain numbers (scripts and the
/// JSON module print 14 significant digits); from there on they are boxes. Equal boxes are
/// one object, so they work as table keys, and they print every digit. Scripts make them
/// with `int64.new(text or number)` and `uint64.new(...)`, and count with the usual
/// operators. `==`, `<` and `<=` work between boxes; `int64.compare(a, b)` gives -1, 0 or 1
/// for any mix of boxes and numbers (the machine never compares a box with a number).

#include <cstdint>
#include <optional>

#include <lua.hpp>

namespace eng::lua_int64 {

/// Magnitudes below this are plain numbers.
constexpr std::int64_t kBoxFrom = 100'000'000'000'000;  // 10^14

/// Installs the box metatable and the `int64` and `uint64` tables.
void Open(lua_State *L);

void Push(lua_State *L, std::int64_t value);
void PushUnsigned(lua_State *L, std::uint64_t value);

/// The integer at `index`: a box, or a number without a fraction within range.
std::optional<std::int64_t> To(lua_State *L, int index);
std::optional<std::uint64_t> ToUnsigned(lua_State *L, int index);
/// True when the value at `index` is a box.
bool IsBox(lua_State *L, int index);

}  // namespace eng::lua_int64
