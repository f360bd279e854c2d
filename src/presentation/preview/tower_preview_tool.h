#pragma once
/// The tower panel's preview: up to five heroes as previewed models on numbered stands, drawn by the panel's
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

namespace TowerPreview {

class TowerPreviewGrid;

class REFLECTED TowerPreviewTool : public eng::Behaviour {
public:
    eng::Handle<eng::Camera> curCamera;
    std::vector<eng::Handle<TowerPreviewGrid>> positionGrid;
    eng::Handle<eng::Transform> towerNode;
    eng::Handle<eng::RawImage> targetImage;
    eng::Handle<eng::Transform> poolNode;
    eng::Vec2 rtSize{1920, 1080};
    HIDDEN std::shared_ptr<eng::RenderTexture> rt;
    float curShadowFalloff = 0.95f;
    eng::Color curShadowColor{96 / 255.0f, 71 / 255.0f, 60 / 255.0f, 134 / 255.0f};
    HIDDEN eng::OrderedMap<std::int32_t, eng::Handle<ActorPreview>> heroActorDict;
    eng::Handle<eng::RectTransform> mousePivot;

    void InitTowerPreview(const std::string &heroStrs);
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

}  // namespace TowerPreview
