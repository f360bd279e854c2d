#pragma once
/// Fades every renderer of an effect to a target opacity through the shader property
/// "_EffectOpacity", optionally after a delay, on game time or on real time. The object
/// pools add it on demand when a pooled effect is asked to fade; scripts call it too.

#include <vector>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/render/material.h"
#include "engine/scene/behaviour.h"

namespace eng {
class Renderer;
}

class REFLECTED EffectFade : public eng::Behaviour {
public:
    HIDDEN float delayTime = 0;  ///< Seconds to wait before the fade; -1 once the wait is over.
    HIDDEN float fadeTime = 0;   ///< Seconds.
    HIDDEN float startTime = 0;  ///< When the wait or the fade began; -1 once the fade ended.
    HIDDEN float startOpacity = 1;
    HIDDEN float destOpacity = 1;
    HIDDEN float curOpacity = 1;
    bool useUnscaledTime = false;  ///< Real time instead of game time.
    HIDDEN std::vector<eng::Handle<eng::Renderer>> renderers;
    HIDDEN eng::MaterialPropertyBlock materialBlock;

    /// Fades from the current opacity to destOpacity over duration seconds, starting now.
    void FadeTo(float duration, float destOpacity = 1);
    /// The same after delay seconds.
    void FadeTo(float delay, float duration, float destOpacity);
    /// Writes an opacity at once; a running fade goes on.
    void SetEffectOpacity(float opacity);

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    static constexpr float kShortestFade = 0.001f;
    float Now() const;
};
