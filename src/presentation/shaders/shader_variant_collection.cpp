#include "presentation/shaders/shader_variant_collection.h"

#include "engine/render/display.h"
#include "engine/render/shader.h"

void ShaderVariantCollection::WarmUp() {
    warmedUp_ = true;
    compiledPasses_ = 0;
    // Compiling needs a context; a run without one compiles on first draw.
    if (!eng::Display::hasContext()) return;
    for (const auto &name : shaders) {
        auto shader = eng::Shader::Find(name);
        if (!shader) continue;
        for (int pass = 0; pass < shader->passCount(); ++pass)
            if (shader->Prepare(pass)) ++compiledPasses_;
    }
}
