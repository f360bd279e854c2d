/*
 * Lets scripts list the built-in shaders and fetch one, testing the name against the built-in
 * table first so that Shader::Find never sees others.
 */
#include "engine/render/builtin_resources.h"

#include "engine/render/builtin_shaders.h"
#include "engine/render/shader.h"

namespace eng {

std::vector<std::string> BuiltinResources::shaderNames() {
    std::vector<std::string> names;
    for (const char *name : BuiltinShaderNames()) names.emplace_back(name);
    return names;
}

std::shared_ptr<Shader> BuiltinResources::GetShader(const std::string &name) {
    if (!BuiltinShaderSource(name)) return nullptr;
    return Shader::Find(name);
}

}  // namespace eng
