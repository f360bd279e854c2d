/*
 * Drives colour, texture offset and dissolve threshold from curves read at the base class's
 * elapsed rate. Colour runs through UpdateAnimation inside ProcessAnim, while the texture and
 * dissolve steps are called from OnUpdate just before it. Each step reads the renderer's property
 * block, changes its own entries and writes the block back; skipping the read would drop values
 * set by others. mainTextureSTVector holds the texture state between frames.
 */
#include "presentation/effects/br_material_animation.h"

#include <algorithm>

#include "core/log/log_util.h"
#include "engine/render/renderer.h"
#include "engine/scene/object.h"
#include "presentation/shaders/shader_property_id.h"

namespace BREffect {

namespace {

/// A curve or gradient that content left empty counts as absent.
bool Exists(const eng::Curve &curve) { return !curve.keys.empty(); }
bool Exists(const eng::Gradient &gradient) {
    // Either list is enough, so a gradient with only alpha keys still counts as present.
    return !gradient.colorKeys.empty() || !gradient.alphaKeys.empty();
}

std::string Name(std::int32_t id) { return ShaderPropertyID::PropertyName(id); }

}  // namespace

std::optional<std::string> BRMaterialAnimation::GetMaterialColorName(
    const std::shared_ptr<eng::Material> &material) {
    if (!material) return std::nullopt;
    // The order decides: a material with both properties animates _TintColor.
    for (const std::string &name : propertyNames)
        if (material->HasProperty(name)) return name;
    return std::nullopt;
}

void BRMaterialAnimation::OnAwake() {
    // The base call must come first because it fills an empty render from the same object.
    BREffectAnimBehaviour::OnAwake();
    if (!render) return;
    // An empty name switches off only the colour part; the texture and dissolve steps do not look
    // at it.
    colorName = GetMaterialColorName(render->sharedMaterial()).value_or("");
    if (colorName.empty())
        BrenicLog::LogUtil::Warning("BRMaterialAnimation", "OnAwake",
                                    eng::Value(name() + ": the material has neither _TintColor nor _Color"));
}

void BRMaterialAnimation::OnValidateFunc() {
    BREffectAnimBehaviour::OnValidateFunc();
    RefreshMatProperty();
}

void BRMaterialAnimation::RefreshMatProperty() {
    if (!render) return;
    // Tiling goes in x and y, offset in z and w: tiling (2, 1) with offset (0.5, 0) gives (2, 1,
    // 0.5, 0). This also discards any scroll gathered so far.
    mainTextureSTVector = {tiling.x, tiling.y, offset.x, offset.y};
    auto &block = materialBlock();
    render->GetPropertyBlock(block);
    block.SetVector(Name(ShaderPropertyID::_MainTex_ST), mainTextureSTVector);
    if (DissolutionMaterial) {
        maskTextureSTVector = {dissolutionTiling.x, dissolutionTiling.y, dissolutionOffset.x,
                               dissolutionOffset.y};
        block.SetFloat(Name(ShaderPropertyID::_DissolveThreshold), dissolutionThreshold);
        block.SetFloat(Name(ShaderPropertyID::_DissolutionStrength), dissolutionEdgeStrength);
        block.SetVector(Name(ShaderPropertyID::_DissolutionMaskST), maskTextureSTVector);
    }
    render->SetPropertyBlock(block);
}

void BRMaterialAnimation::InitAnimation() {
    if (!render || colorName.empty()) return;
    auto material = render->sharedMaterial();
    originalColor = material ? material->GetColor(colorName) : eng::Color();
    auto &block = materialBlock();
    render->GetPropertyBlock(block);
    // A replayed effect may still have the last colour of its previous pass in the block, so the
    // material's own colour is written over it. It also stays visible when the gradient or curve
    // is empty.
    block.SetColor(colorName, originalColor);
    render->SetPropertyBlock(block);
}

void BRMaterialAnimation::OnUpdate() {
    // These steps run before ProcessAnim, so in the frame that passes the end isPlayEnd is still
    // false and they get one step with a rate above 1. Scrolling ignores isPlayEnd; offset and
    // dissolve stop once it is set, with loop as well.
    if (isStartAnim) {
        float dt = GetDeltaTime();
        if (uvSpeedEnable) UpdateUVSpeed(dt);
        if (uvOffsetEnable && !isPlayEnd) UpdateUVOffset(dt);
        if (DissolutionMaterial && !isPlayEnd) UpdateDissolution(dt);
    }
    if (loop || !isPlayEnd) ProcessAnim();
}

void BRMaterialAnimation::UpdateUVSpeed(float deltaTime) {
    // Tiling is copied again so that changes made while playing show. The offset in z and w is
    // left alone because it is the running sum.
    mainTextureSTVector.x = tiling.x;
    mainTextureSTVector.y = tiling.y;
    float rate = CalcElapsedRate();
    bool x = Exists(uvSpeedXAniCurve), y = Exists(uvSpeedYAniCurve);
    // Accumulates without wrapping, also after the end of the pass.
    if (x) mainTextureSTVector.z += uvSpeedXAniCurve.Evaluate(rate) * (speedX * deltaTime);
    // With speed 0.5, a curve value of 1 and a 0.02 s frame, each update adds 0.01.
    if (y) mainTextureSTVector.w += uvSpeedYAniCurve.Evaluate(rate) * (speedY * deltaTime);
    if (!(x || y) || !render) return;
    auto &block = materialBlock();
    render->GetPropertyBlock(block);
    block.SetVector(Name(ShaderPropertyID::_MainTex_ST), mainTextureSTVector);
    render->SetPropertyBlock(block);
}

void BRMaterialAnimation::UpdateUVOffset(float deltaTime) {
    (void)deltaTime;
    mainTextureSTVector.x = tiling.x;
    mainTextureSTVector.y = tiling.y;
    float rate = CalcElapsedRate();
    bool x = Exists(uvOffsetXAniCurve), y = Exists(uvOffsetYAniCurve);
    // Computed from the rate, not summed, so it replaces what UpdateUVSpeed added to this
    // component in the same frame. From 0.2 to 1.2 at curve value 0.25 the result is 0.45. A
    // component whose curve is empty keeps its value.
    if (x)
        mainTextureSTVector.z =
            offset.x + (destOffset.x - offset.x) * std::clamp(uvOffsetXAniCurve.Evaluate(rate), 0.0f, 1.0f);
    if (y)
        mainTextureSTVector.w =
            offset.y + (destOffset.y - offset.y) * std::clamp(uvOffsetYAniCurve.Evaluate(rate), 0.0f, 1.0f);
    if (!(x || y) || !render) return;
    auto &block = materialBlock();
    render->GetPropertyBlock(block);
    block.SetVector(Name(ShaderPropertyID::_MainTex_ST), mainTextureSTVector);
    render->SetPropertyBlock(block);
}

void BRMaterialAnimation::UpdateDissolution(float deltaTime) {
    (void)deltaTime;
    if (!Exists(dissolutionAniCurve)) return;
    // Overwrites the public setting, so a later RefreshMatProperty writes the last animated
    // threshold, not the one first configured.
    dissolutionThreshold = dissolutionAniCurve.Evaluate(CalcElapsedRate());
    if (!render) return;
    auto &block = materialBlock();
    render->GetPropertyBlock(block);
    block.SetFloat(Name(ShaderPropertyID::_DissolveThreshold), dissolutionThreshold);
    block.SetFloat(Name(ShaderPropertyID::_DissolutionStrength), dissolutionEdgeStrength);
    render->SetPropertyBlock(block);
}

void BRMaterialAnimation::UpdateAnimation(float deltaTime) {
    (void)deltaTime;
    if (!render || colorName.empty() || !Exists(gradientColor) || !Exists(aniCurve)) return;
    auto &block = materialBlock();
    render->GetPropertyBlock(block);
    // The curve maps the elapsed rate to a position in the gradient. With the default linear
    // curve, a rate of 0.25 picks the colour at 0.25.
    block.SetColor(colorName, gradientColor.Evaluate(aniCurve.Evaluate(CalcElapsedRate())));
    render->SetPropertyBlock(block);
}

}  // namespace BREffect
