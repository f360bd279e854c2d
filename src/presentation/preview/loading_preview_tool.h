#pragma once
/// The loading screens' small staged scene: heroes with their parts and plain models, each
/// on a named node of the stage with its effects and animation, built from the JSON of a
/// "LoadingConfig" row; configuration 4 adds a looping duel with UI effects.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/handle.h"
#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/vector.h"
#include "engine/scene/behaviour.h"

namespace eng {
class Camera;
class Object;
class RawImage;
class RenderTexture;
class Sequence;
class Transform;
}  // namespace eng
class BaseActor;

class REFLECTED LoadingPreviewTool : public eng::Behaviour {
public:
    /// The configuration that plays the duel.
    static constexpr std::int32_t kDuelConfig = 4;

    eng::Handle<eng::Camera> actorCamera;
    eng::Handle<eng::Transform> actorPreviewNode;
    eng::Handle<eng::Object> actorOriginalObj;
    eng::Handle<eng::Object> actorPrewardOriginalObj;
    eng::Handle<eng::RawImage> targetImage;
    std::vector<eng::Handle<BaseActor>> actorPreviews;
    eng::Vec2 rtSize;
    HIDDEN std::shared_ptr<eng::RenderTexture> rt;
    /// The duel's effects by key, present only while the duel runs.
    HIDDEN std::optional<eng::OrderedMap<std::string, eng::Handle<eng::Object>>> animEffObjDic;
    HIDDEN std::shared_ptr<eng::Sequence> animSequence;

    void InitPreview(std::int32_t configType);

    HIDDEN void OnPlayPreviewAnim(std::int32_t configType);
    HIDDEN void OnPlayPVPAnim();
    HIDDEN void RemoveAnimEffObj();
    HIDDEN void ResetRt();
    HIDDEN void ClearRenderTexture();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override { ResetRt(); }
    void OnDisable() override;
    void OnDestroy() override;

private:
    using Json = nlohmann::ordered_json;
    void CreateActorPreview(const Json &entry, const std::string &key);
    void CreateLoadingActor(const Json &entry, const std::string &key);
    static bool IsJsonKeyHaveValue(const Json &json, const char *key);
    /// The entry's "ModelNode" below the stage; none (the top of the scene) without it.
    eng::Handle<eng::Object> ModelParent(const Json &entry) const;
};
