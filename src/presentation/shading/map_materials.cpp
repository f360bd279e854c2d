/*
 * Saves one colour on waking and restores it on destruction; null entries are skipped.
 */
#include "presentation/shading/map_materials.h"

#include "presentation/shaders/shader_property_id.h"

namespace {
// The name is built on first use and kept for later calls.
const std::string &SceneColor() {
    static const std::string name = ShaderPropertyID::PropertyName(ShaderPropertyID::_SceneColor);
    return name;
}
}  // namespace

void MapMaterials::Awake() {
    if (!mats.empty() && mats.front()) defaultColor = mats.front()->GetColor(SceneColor());
}

void MapMaterials::OnDestroy() {
    for (const auto &material : mats)
        if (material) material->SetColor(SceneColor(), defaultColor);
}
