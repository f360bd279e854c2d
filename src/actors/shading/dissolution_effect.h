#pragma once
/// A component of effect templates that dissolves a character's model in or out: while it
/// runs, the model's renderers use the dissolve variants of the character shaders and the
/// dissolve amount runs from 0 to 1 (or back) over a set time, with an optional opacity
/// fade on its own clock. Played under a character, it tells the character when it starts
/// and ends. Everything starts from the engine's enable, frame and disable calls.

#include <memory>
#include <vector>

#include "actors/base_actor.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/render/material.h"
#include "engine/scene/behaviour.h"

namespace eng {
class Object;
class Renderer;
class SkinnedMeshRenderer;
}  // namespace eng

enum class REFLECTED DissolutionState : std::int32_t {
    STOP = 0,
    DELAY = 1,
    DISSOLUTION = 2,
    FADE_DELAY = 3,
    FADE = 4
};

class EffectLoadModel;

class REFLECTED DissolutionEffect : public eng::Behaviour {
public:
    HIDDEN eng::Handle<eng::SkinnedMeshRenderer> skinnedRender;
    HIDDEN eng::Handle<eng::Renderer> weaponRenderR, weaponRenderL;
    eng::Handle<eng::Object> headRoot;
    ::DissolutionType dissolutionType = ::DissolutionType::DEAD;
    std::shared_ptr<eng::Material> mat;  ///< Carries the dissolve look.
    float delay = 0;
    float duration = 0;
    bool isReverse = false;
    bool useFade = false;
    float fadeDelay = 0, fadeDuration = 0;
    float destAlpha = 1;
    bool isInitEffect = false;
    float curDelayTime = 0;
    DissolutionState state = DissolutionState::STOP;
    float curFadeTime = 0;
    DissolutionState fadeState = DissolutionState::STOP;
    HIDDEN eng::MaterialPropertyBlock materialBlock;
    HIDDEN std::vector<eng::Handle<eng::Renderer>> headRenderer;
    HIDDEN eng::Handle<BaseActor> owner;
    /// The effect's own loaded model, for a model dissolve.
    HIDDEN eng::Handle<EffectLoadModel> effLoadModel;

    /// One frame of the dissolve and the fade; the engine calls it with the frame delta.
    void Step(float delta);

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void Begin();
    void InitEffect();
    /// The head pieces of a zone or battle character that use the head shader.
    void CollectHeadRenderers();
    void End();
    void SetMaterialShader(bool start);
    void SetMatAllProperty(const eng::Handle<eng::Renderer> &renderer);
    void SetMatPropertyDissolve(float amount);
    void SetMatPropertyAlpha(float alpha);
    /// The renderers of the effect without an owner: all of its loaded model's, else the body.
    std::vector<eng::Handle<eng::Renderer>> OwnRenderers() const;
    std::vector<eng::Handle<eng::Renderer>> OwnerRenderers() const;
    float StartAmount() const { return isReverse ? 1.0f : 0.0f; }
    /// The dissolve ran to its end (or was broken off) in this use.
    bool dissolveEnded_ = false;
};
