#pragma once
/// The resources the engine carries itself, for the scripts: its own shaders by name.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/reflect_marks.h"

namespace eng {

class Shader;

class REFLECTED BuiltinResources {
public:
    static std::vector<std::string> shaderNames();
    /// One of the engine's own shaders; null for any other name.
    static std::shared_ptr<Shader> GetShader(const std::string &name);
};

}  // namespace eng
