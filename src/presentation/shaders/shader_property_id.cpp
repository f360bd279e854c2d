#include "presentation/shaders/shader_property_id.h"

#include "engine/render/material.h"

// The ids are the engine's own, by which materials and property blocks keep their values.
std::int32_t ShaderPropertyID::PropertyToID(const std::string &name) { return eng::ShaderPropertyId(name); }

std::string ShaderPropertyID::PropertyName(std::int32_t id) { return eng::ShaderPropertyName(id); }
