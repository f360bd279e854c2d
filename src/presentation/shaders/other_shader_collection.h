#pragma once
/// Holds extra shaders by reference, so that the scene object or template that carries it
/// packs and keeps them. It has no behaviour.

#include <memory>
#include <vector>

#include "engine/core/reflect_marks.h"
#include "engine/render/shader.h"
#include "engine/scene/behaviour.h"

class REFLECTED OtherShaderCollection : public eng::Behaviour {
public:
    std::vector<std::shared_ptr<eng::Shader>> otherShader;
};
