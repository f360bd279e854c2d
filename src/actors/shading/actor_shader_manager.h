#pragma once
/// The material control of a zone or battle character: its bound renderers, shadow,
/// opacity, fades, outline and hit glow.

#include <string>
#include <vector>

#include "actors/actor_shader_manager_base.h"
#include "engine/core/handle.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/renderer.h"
#include "engine/scene/object.h"

class Actor;

class ActorShaderManager : public ActorShaderManagerBase {
public:
    bool isNoShadow = false;
    std::vector<eng::Handle<eng::Renderer>> renderers;
    float curOpacity = 1;

    void Init(eng::Handle<eng::Object> rootObj, eng::Handle<eng::Transform> refNode,
              eng::Handle<Actor> owner) {
        (void)refNode, (void)owner;
        BindRenderer(rootObj);
    }
    void BindRenderer(eng::Handle<eng::Object> obj) {
        if (!obj) return;
        for (auto &renderer : obj->GetComponentsInChildren<eng::Renderer>(true))
            renderers.push_back(renderer);
    }
    std::vector<eng::Handle<eng::Renderer>> &GetRendererList() { return renderers; }
    void RemoveRender(const std::string &renderName) { (void)renderName; }
    void UpdateOutline(eng::Handle<eng::Object> obj, float outlineSize, const std::string &outlineColor) {
        (void)obj, (void)outlineSize, (void)outlineColor;
    }
    void UpdateRendererImmdiate() {}
    void UpdateActorShadow() {}
    void UpdateActorShadow(eng::Vec3 lightDir) { (void)lightDir; }
    void SetActorShadowColor(eng::Color color) { (void)color; }
    void ResetCurForwardShadow() {}
    void FadeTo(float duration, float opacity, bool useUnscaleTime) {
        (void)duration, (void)useUnscaleTime;
        curOpacity = opacity;
    }
    void SetActorOpacity(float opacity) { curOpacity = opacity; }
    void StartHitGlow(eng::Color color, float glow, float glowTime, float transitionTime) {
        (void)color, (void)glow, (void)glowTime, (void)transitionTime;
    }
};
