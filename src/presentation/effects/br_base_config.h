#pragma once
/// Timing settings an effect template carries beside its transform animation, which can
/// copy the first five; the authoring tool's preview reads the rest.

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/render/renderer.h"
#include "engine/scene/behaviour.h"

namespace BREffect {

class REFLECTED BRBaseConfig : public eng::Behaviour {
public:
    float delayTime = 0;
    float duration = 0;
    bool loop = false;
    eng::Handle<eng::Renderer> render;
    int sortingOrder = 0;
    bool editorLoop = false;
    int editorLoopTime = 0;
    float editorStartTime = 0;
};

}  // namespace BREffect
