#pragma once
/// Fades a pet model in and out through the shader property "_Opacity". The character
/// code adds it to a pet model and binds the pet's renderers; the skill state fades the
/// pet out while a pet skill plays and back in when it ends. The fade runs on real time.

#include <functional>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/render/material.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/object.h"

namespace eng {
class Renderer;
}

class REFLECTED PetShaderManager : public eng::Behaviour {
public:
    std::function<void()> fadeAction;  ///< Runs once when a fade reaches its target.
    eng::MaterialPropertyBlock materialBlock;
    std::vector<eng::Handle<eng::Renderer>> renderers;
    float curOpacity = 1;          ///< Opacity at the start of the running fade, or the settled one.
    float destOpacity = 1;         ///< Target opacity.
    float fadeStartTime = 0;       ///< Real seconds elapsed in the running fade.
    float fadeDuration = 0;        ///< Seconds.
    bool fadeUnscaleTime = false;  ///< Kept as given; the fade always runs on real time.

    /// Adds every renderer below obj, inactive ones included, that the list lacks.
    void BindRenderer(eng::Handle<eng::Object> obj);
    /// Fades from the opacity last applied to opacity over duration real seconds, then
    /// runs action once; a fade to the opacity last applied does nothing.
    void FadeTo(float duration, float opacity, bool useUnscaleTime, std::function<void()> action);
    /// Applies an opacity at once and ends a running fade without its callback.
    void SetActorOpacity(float opa);
    /// The per-frame fade step.
    void FadeUpdate();
    /// True while a fade runs.
    bool fading() const { return fading_; }

protected:
    void Update() override { FadeUpdate(); }

private:
    void ApplyOpacity(float value);
    float applied_ = 1;  ///< The value last applied, where a new fade starts.
    bool fading_ = false;
};
