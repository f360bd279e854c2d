#pragma once
/// The shaders the engine carries in its own code: an unlit one, a lit one and the
/// screen-effect passes. Content shaders of the same name take their place.

#include <string>
#include <vector>

namespace eng {

/// The shader file text of a built-in shader, or null.
const char *BuiltinShaderSource(const std::string &name);
std::vector<const char *> BuiltinShaderNames();

}  // namespace eng
