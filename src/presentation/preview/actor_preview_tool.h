#pragma once
/// Shows one model inside a panel: a small stage parked far from the scene, a camera that
/// draws it into a render texture and the panel's raw image that shows it. The panel
/// scripts create the model from an appearance text or a model id, then turn, scale,
/// animate, decorate and fade it.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/scene/behaviour.h"

namespace eng {
class Camera;
class Object;
class RawImage;
class RenderTexture;
class Transform;
}  // namespace eng
class ActorPreview;

class REFLECTED ActorPreviewTool : public eng::Behaviour {
public:
    std::string heroGuid;
    eng::Handle<eng::Camera> actorCamera;
    eng::Handle<eng::Transform> actorPreviewNode;
    eng::Handle<eng::Object> actorOriginalObj;
    eng::Handle<ActorPreview> curActorPreview;
    eng::Handle<eng::RawImage> targetImage;
    eng::Vec2 rtSize{1454, 1454};
    HIDDEN std::shared_ptr<eng::RenderTexture> rt;
    eng::Color curShadowColor{0, 0, 0, 0};
    float curFalloff = 0;
    float scaleFactor = 1;
    std::int32_t lastEffId = -1;

    void CreateHeroActor(const std::string &modelStr);
    void CreateActor(std::int32_t modelId);
    void SetActorShadowConfig(float falloff, eng::Color color);
    void SetActorForwardImmediate(std::int32_t angle);
    void SetActorForward(std::int32_t angle);
    void SetActorForwardByMoveType(std::int32_t moveType);
    void SetActorModelScale(float size);
    void SetActorOffsetPos(eng::Vec3 position);
    void PlayAnim(const std::string &anim);
    void PlayIdleAnim();
    void BreakAnim();
    eng::Handle<eng::Object> GetModelRoot();
    void AddEffect(std::int32_t battleEffId);
    void SetActorOpacity(float opacity);
    void SetActorFadeTo(float duration, float opacity);
    void SetActorPreviewNodePosition(eng::Vec3 position);

    HIDDEN void ResetRt();
    HIDDEN void ClearRenderTexture();
    HIDDEN void ResetActorPreviewShadow();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override { ResetRt(); }
    void OnDisable() override;
    void OnDestroy() override;

private:
    /// Hides the shown character, drops its last effect and destroys it a moment later.
    void RetireCurrent();
    /// A clone of the character template under the stage, with its preview component.
    eng::Handle<ActorPreview> CloneCharacter(const std::string &name);
};
