#pragma once
/// The hunting screens' stage: hunted animals as plain models and heroes with their parts,
/// side by side at the slot positions of the table "MechanicalAnimalKillPreview", each
/// playing its show animation when it appears. The scripts address them by slot number.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/scene/behaviour.h"
#include "engine/time/routine.h"

namespace eng {
class Camera;
class Object;
class RawImage;
class RenderTexture;
class Transform;
}  // namespace eng
class ActorPreview;

class REFLECTED AnimalKillPreviewTool : public eng::Behaviour {
public:
    eng::Handle<eng::Camera> actorCamera;
    eng::Handle<eng::Transform> actorPreviewNode;
    eng::Handle<eng::Object> actorOriginalObj;
    std::vector<eng::Handle<ActorPreview>> actorPreviews;
    std::vector<eng::Vec3> actorPos;  ///< Slot n (from 1) is entry n - 1.
    eng::Handle<eng::RawImage> targetImage;
    HIDDEN std::shared_ptr<eng::RenderTexture> rt;
    eng::Color curShadowColor{0, 0, 0, 0};
    float curFalloff = 0;
    float scaleFactor = 1;
    std::int32_t lastEffId = -1;

    void InitPreviewActors(const std::string &param);
    /// Waits 0.1 s of game time, then puts every character's shadow floor at its height.
    eng::Routine UpdatePreviewShadow();
    void SetActorShadowConfig(float falloff, eng::Color color);
    eng::Handle<ActorPreview> GetActorByIndex(std::int32_t index) const;
    void SetActorForwardImmediate(std::int32_t index, std::int32_t angle);
    void SetForward(std::int32_t index, std::int32_t angle);
    void SetActorModelScale(std::int32_t index, float size);
    void PlayAnim(std::int32_t index, const std::string &anim);
    void PlayIdleAnim(std::int32_t index);
    eng::Handle<eng::Object> GetModelRoot(std::int32_t index) const;
    void AddEffect(std::int32_t index, std::int32_t battleEffId);
    void BreakAnim();
    void ResetActorPreviewShadow(eng::Handle<ActorPreview> actor);
    HIDDEN void InitData();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static constexpr float kShadowDelay = 0.1f;
};
