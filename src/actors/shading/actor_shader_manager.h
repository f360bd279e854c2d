#pragma once
/// The material control of a zone or battle character: it binds the renderers of the
/// character's model and attachments that use the character shader family and drives
/// their per-renderer values through one property block: the flattening matrices every
/// frame, the planar shadow, the outline, the hit and selection glows, the opacity fade and
/// the map's ground light.

#include <memory>
#include <string>

#include "actors/actor_shader_manager_base.h"
#include "engine/math/color.h"
#include "engine/math/curve.h"

class Actor;
class BaseCamera;

class REFLECTED ActorShaderManager : public ActorShaderManagerBase {
public:
    /// Degrees added to the axis pitch for the shadow axis.
    static inline float ActorShadowMagicNumber = 35;
    static inline eng::Vec3 zoneShadowAxisPos{-0.013f, -0.2f, -0.012f};
    static inline eng::Vec3 fightShadowAxisPos{0, -0.137f, -0.013f};
    static inline eng::Color darkColor{0.4f, 0.4f, 0.4f, 1};
    static inline eng::Color brightColor{1, 1, 1, 1};
    /// Keys (0, 0), (0.5, 1), (1, 0), flat, looping both ways; made on the first wake-up.
    HIDDEN static inline std::shared_ptr<eng::Curve> selectGlowCurve;

    eng::Vec4 curForwardShadow;  ///< Direction (xyz) and ground height (w) last written.
    eng::Color curShadowColor{0, 0, 0, 0};
    HIDDEN eng::Handle<Actor> actor;
    float curDistanceUp = 0;
    float opa = 1;
    HIDDEN eng::Handle<BaseCamera> curCamera;
    float hitGlow = 1;
    eng::Color hitColor{1, 1, 1, 1};
    float hitGlowTime = 0;
    float curHitGlow = 1;
    eng::Color curHitColor{1, 1, 1, 1};
    float curhitGlowTime = 0;
    float hitGlowTransitionTime = 0;
    bool isStartSelectGlow = false;
    float selectGlowStartTime = 0;
    float selectGlowTime = 2;

    HIDDEN void Init(eng::Handle<eng::Object> rootObj, eng::Handle<eng::Transform> refNode,
                     eng::Handle<Actor> owner);
    void BindRenderer(eng::Handle<eng::Object> obj);
    void UpdateRendererImmdiate();
    void UpdateLookCamera();
    void UpdateRenderer(float deltaTime);

    void UpdateActorShadow();
    void UpdateActorShadow(eng::Vec3 lightDir);
    void UpdateActorShadow(eng::Vec3 lightDir, eng::Color color);
    void SetActorShadowColor(eng::Color color);
    void ResetCurForwardShadow() { curForwardShadow = {}; }
    void SetShadowActive(bool noShadow) { isNoShadow = noShadow; }

    void FadeTo(float duration, float opacity, bool useUnscaleTime);
    void SetActorOpacity(float opacity);

    void StartHitGlow(eng::Color color, float glow, float glowTime, float transitionTime);
    void StartHitGlowTransition(float transitionTime);
    void StartSelectGlow();
    void StopSelectGlow();
    void SetSelectDisabledGlow();

    void SetMapGroundLightColor(eng::Vec3 worldPos, eng::Color color1, eng::Color color2,
                                float gradientPosition, float gradientFactor);
    void SetMapGroundLightRange(float srcLightRadius, float srcLightFactor);

protected:
    void Awake() override;
    void Update() override;

private:
    void WriteOpacity(float opacity);
    void HitGlowStep(float delta);
    void SelectGlowStep(float delta);
    void GetHitGlowValue();
    void UpdateHitGlow(eng::Color color, float glow);
    void WriteShadow(bool withColor);
    void CheckRenderQueue();
    float ShownHeight() const;
    /// Whether the last written shadow has this light direction and ground height, within
    /// the tolerances that keep small jitters from rewriting it.
    bool SameShadow(eng::Vec3 lightDir, float height) const;
};
