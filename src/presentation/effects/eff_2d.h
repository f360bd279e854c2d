#pragma once
/// Feeds the camera and axis matrices of the character it hangs under to its 2D-drawn
/// renderers (materials named "_2D"), so that effect sprites drawn with the flat character
/// shaders line up with the character. A pooled effect moved to another character binds
/// to that character's controller when it is enabled again.

#include <vector>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/render/material.h"
#include "engine/scene/behaviour.h"

namespace eng {
class Renderer;
}
class ActorShaderManagerBase;

class REFLECTED Eff2D : public eng::Behaviour {
public:
    HIDDEN eng::Handle<ActorShaderManagerBase> shaderManager;
    HIDDEN std::vector<eng::Handle<eng::Renderer>> renderList;
    HIDDEN eng::MaterialPropertyBlock materialBlock;
    HIDDEN double lastRenderUpdate = 0;  ///< Clock seconds of the last write.

    /// Whether a material of that name draws flat: it ends with "_2D" in any letter case
    /// or holds "_2D" exactly.
    static bool Is2DMaterialName(const std::string &name);

protected:
    void Awake() override { materialBlock.Clear(); }
    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    void FillRenderList();
};
