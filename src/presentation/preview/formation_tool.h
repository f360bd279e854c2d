#pragma once
/// The formation panel's line-up: up to five heroes as previewed models on five slots,
/// drawn by the panel's camera into a render texture that the panel's raw image shows.
/// A finger (or the mouse) drags a hero onto another slot: onto an empty one it moves,
/// onto another hero the two swap, anywhere else it goes back. The scripts fill it from a
/// formation text, read the line-up back as text and hear its events.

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
struct TouchMsg;
class FormationGrid;
class LineUpHero;

namespace Formation {

class REFLECTED FormationTool : public eng::Behaviour {
public:
    static constexpr int kSlotCount = 5;

    eng::Handle<eng::Camera> curCamera;
    std::vector<eng::Handle<FormationGrid>> positionGrid;  ///< Slot i has PosIndex i.
    bool isInputSwitch = true;
    eng::Handle<eng::Object> poolNode;
    eng::Handle<eng::Transform> formationNode;
    eng::Handle<eng::RawImage> targetImage;
    eng::Vec2 rtSize{1920, 1080};
    HIDDEN std::shared_ptr<eng::RenderTexture> rt;
    eng::Handle<eng::RectTransform> mousePivot;
    float curShadowFalloff = 0.65f;
    eng::Color curShadowColor{96 / 255.0f, 71 / 255.0f, 60 / 255.0f, 134 / 255.0f};
    eng::Handle<FormationGrid> curSelectGrid;
    std::int32_t curFingerId = -1;
    eng::Handle<LineUpHero> curSelectHero;
    HIDDEN eng::OrderedMap<std::string, eng::Handle<LineUpHero>> heroActorDict;
    bool isInput = true;
    eng::Vec3 movePosY;
    eng::Vec3 actorMovePosZ{0, 0, 5};

    void SetIsInput(bool on) { isInput = on; }
    void OpenFormationRoot();
    void InitLineupHero(const std::string &heroLineUp, bool isLineUp);
    eng::Handle<LineUpHero> CreateHero(std::int32_t index, const std::string &heroGuid,
                                       const ::ActorModelData &modelData, bool isLineUp, bool isPlayAudio);
    eng::Handle<LineUpHero> CreateHero(std::int32_t index, const std::string &heroGuid,
                                       const std::string &modelData, bool isLineUp, bool isPlayAudio);
    void RemoveHero(const std::string &heroGuid);
    void PlayLineupHeroEff(const std::string &indexIdStr);
    std::int32_t GetGridPosId() const;
    std::int32_t GetLineUpHeroCount() const;
    std::string GetFormationHeroStr() const;
    std::string GetHeroLineUps() const;
    bool IsReplacingHero() const;
    void OnInitSwapHero();
    eng::Handle<eng::Transform> GetHeroTransformByActorId(const std::string &heroGuid) const;
    eng::Handle<eng::Camera> GetCurCamera() const { return curCamera; }
    eng::Handle<eng::RectTransform> GetMousePivotRect() const { return mousePivot; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    static constexpr float kHeroScale = 2.7f;
    static constexpr float kPivotToPixels = 0.6f;
    static constexpr float kPickDistance = 60;
    static constexpr float kDragDistance = 100;

    eng::Handle<FormationGrid> Slot(std::int32_t index) const;
    /// The record's position: the touch in the render texture's pixels.
    bool ToTexturePoint(TouchMsg &msg);
    /// True when a drag started, which ends the frame's input.
    bool OnTouchDown(const TouchMsg &msg);
    void OnTouchMove(const TouchMsg &msg);
    void OnTouchUp(const TouchMsg &msg);
    void Swap(eng::Handle<LineUpHero> other);
    void MoveTo(eng::Handle<FormationGrid> slot);
    void ReturnHero();
    /// The dragged hero goes back to the slot of its index and the drag is forgotten.
    void CancelDrag();
    /// Forgets a drag whose hero is taken away, without its events.
    void DropDrag();
    void FollowShadow(eng::Handle<LineUpHero> hero);
    eng::Vec3 WorldUnderTouch(eng::Vec3 touch, eng::Vec3 atDepthOf) const;
    std::string LineUpText(int firstNumber) const;
};

}  // namespace Formation
