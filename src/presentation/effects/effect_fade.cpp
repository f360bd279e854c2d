#include "presentation/effects/effect_fade.h"

#include <algorithm>

#include "engine/render/renderer.h"
#include "engine/scene/object.h"
#include "engine/time/time.h"
#include "presentation/shaders/shader_property_id.h"

void EffectFade::Awake() { renderers = object()->GetComponentsInChildren<eng::Renderer>(true); }

float EffectFade::Now() const { return useUnscaledTime ? eng::Time::unscaledTime() : eng::Time::time(); }

void EffectFade::FadeTo(float duration, float dest) {
    fadeTime = duration == 0 ? kShortestFade : duration;
    startTime = Now();
    startOpacity = curOpacity;
    destOpacity = dest;
}

void EffectFade::FadeTo(float delay, float duration, float dest) {
    FadeTo(duration, dest);
    delayTime = delay;
}

void EffectFade::SetEffectOpacity(float opacity) {
    curOpacity = opacity;
    const std::string name = ShaderPropertyID::PropertyName(ShaderPropertyID::_EffectOpacity);
    for (const auto &renderer : renderers) {
        if (!renderer) continue;
        renderer->GetPropertyBlock(materialBlock);
        materialBlock.SetFloat(name, opacity);
        renderer->SetPropertyBlock(materialBlock);
    }
}

void EffectFade::Update() {
    if (renderers.empty()) return;
    float now = Now();
    if (delayTime > 0) {
        if ((now - startTime) / delayTime >= 1) {
            startTime = now;
            delayTime = -1;
        }
        return;
    }
    if (startTime <= 0) return;
    // fadeTime is never 0 once a fade was asked for; a zero duration became kShortestFade.
    float t = fadeTime > 0 ? (now - startTime) / fadeTime : 1;
    SetEffectOpacity(startOpacity + (destOpacity - startOpacity) * std::clamp(t, 0.0f, 1.0f));
    if (t >= 1) startTime = -1;
}

void EffectFade::OnDisable() {
    if (renderers.empty() || startTime <= 0) return;
    // The fade does not resume: the target counts as reached, the renderers keep what
    // was last written until the next write.
    startTime = -1;
    // A wait cut short must not start its fade on the next enable either.
    if (delayTime > 0) delayTime = -1;
    curOpacity = destOpacity;
}
