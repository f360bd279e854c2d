/*
 * Forwards every overload that takes arguments to core::CompositeFormat, passing them as one
 * braced list in parameter order, so a0 fills "{0}" and a11 fills "{11}". The overload without
 * arguments skips the formatter. Nothing is kept between calls, and placeholders beyond the list
 * are left to CompositeFormat to handle.
 */
#include "script/lua_string_util.h"

#include "core/log/composite_format.h"

namespace LuaFramework {

using V = const eng::Value &;

// Returns the text without scanning it, so a literal "{0}" or a lone brace survives as written.
std::string LuaStringUtil::StringFormat(const std::string &format) { return format; }
std::string LuaStringUtil::StringFormat(const std::string &f, V a0) { return core::CompositeFormat(f, {a0}); }
std::string LuaStringUtil::StringFormat(const std::string &f, V a0, V a1) {
    return core::CompositeFormat(f, {a0, a1});
}
std::string LuaStringUtil::StringFormat(const std::string &f, V a0, V a1, V a2) {
    return core::CompositeFormat(f, {a0, a1, a2});
}
std::string LuaStringUtil::StringFormat(const std::string &f, V a0, V a1, V a2, V a3) {
    return core::CompositeFormat(f, {a0, a1, a2, a3});
}
std::string LuaStringUtil::StringFormat(const std::string &f, V a0, V a1, V a2, V a3, V a4) {
    return core::CompositeFormat(f, {a0, a1, a2, a3, a4});
}
std::string LuaStringUtil::StringFormat(const std::string &f, V a0, V a1, V a2, V a3, V a4, V a5) {
    return core::CompositeFormat(f, {a0, a1, a2, a3, a4, a5});
}
std::string LuaStringUtil::StringFormat(const std::string &f, V a0, V a1, V a2, V a3, V a4, V a5, V a6) {
    return core::CompositeFormat(f, {a0, a1, a2, a3, a4, a5, a6});
}
std::string LuaStringUtil::StringFormat(const std::string &f, V a0, V a1, V a2, V a3, V a4, V a5, V a6,
                                        V a7) {
    return core::CompositeFormat(f, {a0, a1, a2, a3, a4, a5, a6, a7});
}
std::string LuaStringUtil::StringFormat(const std::string &f, V a0, V a1, V a2, V a3, V a4, V a5, V a6, V a7,
                                        V a8) {
    return core::CompositeFormat(f, {a0, a1, a2, a3, a4, a5, a6, a7, a8});
}
// Twelve is the next size after nine; a call with ten or eleven values matches no overload.
std::string LuaStringUtil::StringFormat(const std::string &f, V a0, V a1, V a2, V a3, V a4, V a5, V a6, V a7,
                                        V a8, V a9, V a10, V a11) {
    return core::CompositeFormat(f, {a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11});
}

}  // namespace LuaFramework
