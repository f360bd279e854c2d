#include "presentation/shading/pet_shader_manager.h"

#include <algorithm>

#include "engine/render/renderer.h"
#include "engine/time/time.h"
#include "presentation/shaders/shader_property_id.h"

void PetShaderManager::BindRenderer(eng::Handle<eng::Object> obj) {
    if (!obj) return;
    for (const auto &renderer : obj->GetComponentsInChildren<eng::Renderer>(true))
        if (std::find(renderers.begin(), renderers.end(), renderer) == renderers.end())
            renderers.push_back(renderer);
}

void PetShaderManager::ApplyOpacity(float value) {
    applied_ = value;
    const std::string name = ShaderPropertyID::PropertyName(ShaderPropertyID::_Opacity);
    for (const auto &renderer : renderers) {
        if (!renderer) continue;
        auto material = renderer->sharedMaterial();
        if (!material || !material->HasProperty(name)) continue;
        renderer->GetPropertyBlock(materialBlock);
        // A material authored below full opacity never becomes more opaque than authored.
        materialBlock.SetFloat(name, std::min(value, material->GetFloat(name)));
        renderer->SetPropertyBlock(materialBlock);
    }
}

void PetShaderManager::FadeTo(float duration, float opacity, bool useUnscaleTime,
                              std::function<void()> action) {
    fadeAction = std::move(action);
    // A fade that turns back half way starts where the pet is now, not where the last
    // fade started.
    curOpacity = applied_;
    destOpacity = opacity;
    fadeDuration = duration;
    fadeUnscaleTime = useUnscaleTime;
    fadeStartTime = 0;
    // A fade to the opacity already shown does nothing: it never steps nor calls back.
    fading_ = curOpacity != destOpacity;
}

void PetShaderManager::SetActorOpacity(float opa) {
    // Without renderers nothing is drawn, but a running fade still ends without its callback.
    ApplyOpacity(opa);
    curOpacity = destOpacity = opa;
    fading_ = false;
}

void PetShaderManager::FadeUpdate() {
    if (!fading_) return;
    fadeStartTime += eng::Time::unscaledDeltaTime();
    // A zero duration reaches its target on the first step.
    float f = fadeDuration > 0 ? std::clamp(fadeStartTime / fadeDuration, 0.0f, 1.0f) : 1.0f;
    ApplyOpacity(f >= 1 ? destOpacity : curOpacity + (destOpacity - curOpacity) * f);
    if (f < 1) return;
    curOpacity = destOpacity;
    fading_ = false;
    // The callback may start the next fade; take it first so that one is kept.
    auto action = std::move(fadeAction);
    fadeAction = nullptr;
    if (action) action();
}
