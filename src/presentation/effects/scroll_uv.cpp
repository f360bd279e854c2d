/*
 * Reads the tiling once in Start, then in each Update derives the offset from the clock and writes
 * both through the property block, leaving the shared material unchanged.
 */
#include "presentation/effects/scroll_uv.h"

#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/time/time.h"
#include "presentation/shaders/shader_property_id.h"

namespace {
const std::string &MainTexST() {
    // Looked up on first use and then kept, so Update does not ask for the name again each frame.
    static const std::string name = ShaderPropertyID::PropertyName(ShaderPropertyID::_MainTex_ST);
    return name;
}
}  // namespace

void ScrollUV::Start() {
    materialBlock.Clear();
    meshRenderer = GetComponent<eng::MeshRenderer>();
    if (!meshRenderer) return;
    meshRenderer->GetPropertyBlock(materialBlock);
    if (auto material = meshRenderer->sharedMaterial()) {
        eng::Vec4 st = material->GetVector(MainTexST());
        // Only the tiling is taken; the material's own offset is replaced by the scroll. Without a
        // material the tiling stays (1, 1).
        defaultTilling = {st.x, st.y};
    }
    texStVector = {defaultTilling.x, defaultTilling.y, 0, 0};
}

void ScrollUV::Update() {
    if (!meshRenderer) return;
    float now = useUnscaleTime ? eng::Time::unscaledTime() : eng::Time::time();
    // Computed from absolute time, not summed per frame: a speed of 0.1 at 25 seconds gives 2.5.
    offset = eng::Vec2(MscrollSpeed_X, MscrollSpeed_Y) * now;
    meshRenderer->GetPropertyBlock(materialBlock);
    texStVector = {defaultTilling.x, defaultTilling.y, offset.x, offset.y};
    materialBlock.SetVector(MainTexST(), texStVector);
    meshRenderer->SetPropertyBlock(materialBlock);
}
