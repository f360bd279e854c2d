#pragma once
/// The material control of a model preview inside a UI panel: the character variant's
/// flattening matrices kept in step with the preview camera, with a second shadow axis for
/// the body, a floor plane for the shadow, preview shaders on named renderers and an
/// opacity fade that fades the shadow with it. It writes nothing while the preview stands
/// still.

#include <memory>
#include <string>

#include "actors/actor_shader_manager_base.h"
#include "engine/math/color.h"

namespace eng {
class Shader;
}
class ActorPreview;

class REFLECTED ActorPreviewShaderManager : public ActorShaderManagerBase {
public:
    /// Degrees added to the axis pitch for both shadow axes.
    static inline float ActorShadowMagicNumber = 0;
    HIDDEN static inline std::shared_ptr<eng::Shader> replaceShader;
    HIDDEN static inline std::shared_ptr<eng::Shader> replaceBodyShader;

    eng::Vec4 curFloorPos;  ///< Only y (the floor height) is used.
    eng::Color curShadowColor{169 / 255.0f, 169 / 255.0f, 169 / 255.0f, 194 / 255.0f};
    float curShadowFalloff = 0.07f;
    HIDDEN eng::Handle<eng::Transform> mShadowBodyAxis;
    HIDDEN eng::Handle<ActorPreview> actor;

    HIDDEN void InitPreview(eng::Handle<eng::Object> rootObj, eng::Handle<eng::Transform> refNode,
                            eng::Handle<eng::Camera> camera);
    /// Binds the family renderers below obj; the one named specialObjName gets the body
    /// preview shader (isBodyObj) or the preview shader.
    void BindRenderer(eng::Handle<eng::Object> obj, const std::string &specialObjName, bool isBodyObj);
    void UpdateRendererImmdiate();
    void UpdateRenderer(float deltaTime);
    void SetCurShadowPosY(float y);
    void SetActorShadowConfig(float y, float falloff, eng::Color shadowColor);
    void UpdateActorShadow();
    void FadeTo(float duration, float opacity, bool useUnscaleTime);
    void SetActorOpacity(float opacity);

protected:
    void Awake() override;
    void Update() override;

private:
    void RefreshActorOpacity(float opacity);
    static void CheckHeadRenderQueue(const std::vector<eng::Handle<eng::Renderer>> &list);
};
