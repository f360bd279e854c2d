#pragma once
/// Fades a pet model in and out.

#include <functional>

#include "engine/core/handle.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/object.h"

class PetShaderManager : public eng::Behaviour {
public:
    void BindRenderer(eng::Handle<eng::Object> obj) { (void)obj; }
    /// Fades the pet to opacity over duration seconds, then calls callback.
    void FadeTo(float duration, float opacity, bool useUnscaleTime, std::function<void()> callback);
};
