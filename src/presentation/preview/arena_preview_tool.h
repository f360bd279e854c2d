#pragma once
/// The arena panel's top three: one previewed hero on each of three numbered stands, drawn by the panel's
/// camera into a render texture that the panel's raw image shows. A model is made once per stand number and
/// parked when a layout leaves its stand out. It takes no touches; the scripts lay it out and read its nodes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/ordered_map.h"
#include "engine/core/reflect_marks.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/scene/behaviour.h"

namespace eng {
class Camera;
class RawImage;
class RectTransform;
class RenderTexture;
class Transform;
}  // namespace eng
struct ActorModelData;
class ActorPreview;

namespace ArenaPreview {

class ArenaPreviewGrid;

class REFLECTED ArenaTopThreePreviewTool : public eng::Behaviour {
public:
    eng::Handle<eng::Camera> curCamera;
    std::vector<eng::Handle<ArenaPreviewGrid>> positionGrid;
    eng::Handle<eng::Transform> arenaNode;
    eng::Handle<eng::RawImage> targetImage;
    eng::Handle<eng::Transform> poolNode;
    eng::Vec2 rtSize{1710, 1026};
    HIDDEN std::shared_ptr<eng::RenderTexture> rt;
    float curShadowFalloff = 0.65f;
    eng::Color curShadowColor{96 / 255.0f, 71 / 255.0f, 60 / 255.0f, 0 / 255.0f};
    HIDDEN eng::OrderedMap<std::int32_t, eng::Handle<ActorPreview>> heroActorDict;
    eng::Handle<eng::RectTransform> mousePivot;

    void InitArenaPreview(const std::string &heroStrs);
    eng::Handle<ActorPreview> CreateHero(std::int32_t index, const std::string &heroGuid,
                                         const ::ActorModelData &modelData);
    eng::Handle<ActorPreview> CreateHero(std::int32_t index, const std::string &heroGuid,
                                         const std::string &modelData);
    eng::Handle<eng::Transform> GetActorTransformByIndex(std::int32_t index) const;
    eng::Handle<eng::Camera> GetCurCamera() const { return curCamera; }
    eng::Handle<eng::RectTransform> GetMousePivotRect() const { return mousePivot; }

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
};

}  // namespace ArenaPreview
