#pragma once
/// What the tower and arena previews share: heroes as previewed models on numbered stands,
/// drawn by the panel's camera into a render texture that the panel's raw image shows. A
/// model is made once per stand number and parked when a layout leaves its stand out. The
/// tools take no touches; the scripts lay them out and read their nodes. Each tool names
/// its stand root, its stands, its texture, its sizes and its shadow.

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
class Object;
class RawImage;
class RectTransform;
class RenderTexture;
class Transform;
}  // namespace eng
struct ActorModelData;
class ActorPreview;

/// One numbered stand and the model standing on it.
class REFLECTED StandPreviewGrid : public eng::Behaviour {
public:
    std::int32_t PosIndex = 0;
    eng::Handle<ActorPreview> CurActor;

    void SetPosIndex(std::int32_t index) { PosIndex = index; }
    /// The model stands here: under this stand's node, at its origin.
    void SetActorPreview(eng::Handle<ActorPreview> actor);
    /// The model goes under parent, at its origin with scale one.
    void Reset(eng::Handle<eng::Transform> parent);
    void ResetPos();
    void RemoveHero() { CurActor = {}; }
    bool IsEmpty() const;
};

/// The tool of a panel with numbered stands: its nodes, its texture and its heroes by stand.
class REFLECTED StandPreviewTool : public eng::Behaviour {
public:
    eng::Handle<eng::Camera> curCamera;
    /// The stands in order; stand number n (from 1) is entry n - 1.
    std::vector<eng::Handle<StandPreviewGrid>> positionGrid;
    eng::Handle<eng::RawImage> targetImage;
    eng::Handle<eng::Transform> poolNode;
    eng::Vec2 rtSize;
    HIDDEN std::shared_ptr<eng::RenderTexture> rt;
    eng::Handle<eng::RectTransform> mousePivot;
    float curShadowFalloff = 0;
    eng::Color curShadowColor;
    HIDDEN eng::OrderedMap<std::int32_t, eng::Handle<ActorPreview>> heroActorDict;

    eng::Handle<ActorPreview> CreateHero(std::int32_t index, const std::string &heroGuid,
                                         const ::ActorModelData &modelData);
    eng::Handle<ActorPreview> CreateHero(std::int32_t index, const std::string &heroGuid,
                                         const std::string &modelData);
    /// The node of the model on stand number index, none when the stand is empty.
    eng::Handle<eng::Transform> GetActorTransformByIndex(std::int32_t index) const;
    eng::Handle<eng::Camera> GetCurCamera() const { return curCamera; }
    eng::Handle<eng::RectTransform> GetMousePivotRect() const { return mousePivot; }

protected:
    /// What one tool's panel holds: the stand root's node name, its stands "Grid_{first}"
    /// to "Grid_{first + count - 1}" and the render texture resource.
    struct Stage {
        const char *root;
        std::int32_t first;
        std::int32_t count;
        const char *texture;
    };
    StandPreviewTool(Stage stage, eng::Vec2 size, float shadowFalloff, eng::Color shadowColor);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    /// Parks every model, then places the heroes of the layout text.
    void LayOut(const std::string &heroStrs);
    eng::Handle<eng::Transform> StandRoot() const { return standRoot_; }
    /// The tool's own kind of stand on a stand node, or none.
    virtual eng::Handle<StandPreviewGrid> StandOn(eng::Object &node) const = 0;

private:
    eng::Handle<StandPreviewGrid> StandOf(std::int32_t number) const;

    Stage stage_;
    eng::Handle<eng::Transform> standRoot_;
};
