/*
 * Places heroes on numbered slots and lets a finger drag them from one slot to another. The slots
 * say who stands where, while heroActorDict keeps heroes by guid, so a parked one can be reused
 * instead of built again. Update converts touches to points in the texture, and a drag runs from
 * OnTouchDown through OnTouchMove to OnTouchUp, which ends it with Swap, MoveTo or ReturnHero.
 * While curSelectHero is empty, moves and releases do nothing. Slot lookups rely on the list that
 * Awake fills.
 */
#include "presentation/preview/formation_tool.h"

#include "actors/records/actor_model_data.h"
#include "core/events/event_manager.h"
#include "core/log/log_util.h"
#include "core/settings/constants.h"
#include "core/text/split.h"
#include "core/util/game_util.h"
#include "engine/content/template.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/space/collider.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_camera.h"
#include "platform/debug/touch_msg.h"
#include "presentation/preview/actor_preview.h"
#include "presentation/preview/formation_grid.h"
#include "presentation/preview/line_up_hero.h"
#include "presentation/preview/preview_stage.h"
#include "presentation/sound/sound_manager.h"
#include "resources/loader/res_manager.h"
#include "ui/ugui_root.h"

namespace Formation {
namespace {

void PlaySound(const char *name) {
    if (auto sound = SoundManager::Inst()) sound->PlayMoreAudio(name);
}

/// The component of T on the parent of the hit collider's node, or none.
template <class T>
eng::Handle<T> Named(const eng::RaycastHit &hit) {
    if (!hit.collider) return {};
    auto parent = hit.collider->transform()->parent();
    return parent ? parent->object()->GetComponent<T>() : eng::Handle<T>();
}

std::vector<eng::RaycastHit> Hits(const eng::Handle<eng::Camera> &camera, eng::Vec3 position, float distance,
                                  int layer) {
    // A negative layer has no valid bit to shift to, so it counts as no hits. Layer 8 would give
    // the mask 256, which limits the ray to that one layer.
    if (!camera || layer < 0) return {};
    return eng::Physics::RaycastAll(camera->ScreenPointToRay(position), distance, 1 << layer);
}

}  // namespace

// ---- Set-up ----

void FormationTool::Awake() {
    auto root = transform();
    if (auto node = root->Find("CameraNode/Camera")) curCamera = node->object()->GetComponent<eng::Camera>();
    formationNode = root->Find("FormationGrid");
    positionGrid.assign(kSlotCount, {});
    if (formationNode) {
        // Entry i belongs to "Grid_i" even when a node is missing: the gap stays as an empty
        // handle, so the other indexes do not shift. Each slot is also told its own index, which
        // hits and texts use later.
        for (int i = 0; i < kSlotCount; ++i)
            if (auto node = formationNode->Find("Grid_" + std::to_string(i))) {
                positionGrid[std::size_t(i)] = node->object()->GetComponent<FormationGrid>();
                if (positionGrid[std::size_t(i)]) positionGrid[std::size_t(i)]->SetPosIndex(i);
            }
        if (auto node = formationNode->Find("PoolNode")) poolNode = node->object();
    }
    if (auto node = root->Find("Node_Image/PreviewImage")) {
        targetImage = node->object()->GetComponent<eng::RawImage>();
        if (auto pivot = node->Find("MousePivot"))
            mousePivot = pivot->object()->GetComponent<eng::RectTransform>();
        if (auto rect = node->object()->GetComponent<eng::RectTransform>()) rect->sizeDelta(rtSize);
    }
    rt = preview::LoadTexture("RenderTexture/Formation_RT");
    preview::AttachTexture(curCamera, targetImage, rt);
}

void FormationTool::Start() { preview::CompensateStage(formationNode, curCamera); }

// An index outside the list gives an empty handle, so callers can pass -1 or a number parsed from
// text and need only test the result.
eng::Handle<FormationGrid> FormationTool::Slot(std::int32_t index) const {
    if (index < 0 || index >= std::int32_t(positionGrid.size())) return {};
    return positionGrid[std::size_t(index)];
}

void FormationTool::OpenFormationRoot() {
    for (auto &slot : positionGrid)
        if (slot) slot->OpenLoadEffect();
}

// ---- Layout ----

void FormationTool::InitLineupHero(const std::string &heroLineUp, bool isLineUp) {
    // A new layout in mid-drag ends the drag: the dropped hero must not take a slot of the
    // new layout from the hero placed there.
    DropDrag();
    // Empties every slot first and parks its hero under the pool node, where CreateHero can pick
    // it up again by guid. The handle is copied before RemoveHero clears it.
    for (auto &slot : positionGrid) {
        if (!slot) continue;
        slot->object()->SetActive(true);
        auto hero = slot->CurHero;
        slot->RemoveHero();
        if (hero && hero->CurActor && heroActorDict.contains(hero->CurActor->heroGuid))
            hero->Reset(poolNode ? poolNode->transform() : eng::Handle<eng::Transform>());
    }
    // An empty text is a valid layout: every slot is left empty.
    if (heroLineUp.empty()) return;
    for (const std::string &entry : CommonUtility::SplitText(heroLineUp, "|", false)) {
        std::int32_t index = -1;
        std::string guid;
        const ActorModelData model = ModelFashionDataUtil::GetModelDataByFormationStr(entry, index, guid);
        // Index and guid were filled in by the parser; an index that has no slot makes CreateHero
        // return without building anything. The sound stays off, as it would otherwise play once
        // for each hero of the layout.
        CreateHero(index, guid, model, isLineUp, false);
    }
}

// Parses the appearance text and passes everything on to the overload below, which does the work.
eng::Handle<LineUpHero> FormationTool::CreateHero(std::int32_t index, const std::string &heroGuid,
                                                  const std::string &modelData, bool isLineUp,
                                                  bool isPlayAudio) {
    return CreateHero(index, heroGuid, ModelFashionDataUtil::GetModelDataByStr(modelData), isLineUp,
                      isPlayAudio);
}

// Reuses and refits the hero known by this guid, or builds and registers a new one, then puts it
// on the slot. The result is empty when the index has no slot or the actor could not be created.
eng::Handle<LineUpHero> FormationTool::CreateHero(std::int32_t index, const std::string &heroGuid,
                                                  const ::ActorModelData &modelData, bool isLineUp,
                                                  bool isPlayAudio) {
    auto slot = Slot(index);
    if (!slot) return {};
    eng::Handle<LineUpHero> hero;
    // An entry whose handle is empty counts as not found; the other branch then builds a new hero
    // and overwrites the entry.
    if (auto found = heroActorDict.find(heroGuid); found != heroActorDict.end() && found->second) {
        hero = found->second;
        if (hero->CurActor) {
            hero->CurActor->ChangeHeroActor(modelData, curCamera);
            hero->CurActor->SetModelScale(kHeroScale);
        }
        // A hero laid out on another slot leaves it, so no slot lists it twice.
        if (auto old = Slot(hero->CurPosIndex); old && old != slot && old->CurHero == hero) old->RemoveHero();
    } else {
        auto actor = preview::CreatePreviewActor(heroGuid, "FormationTool");
        if (!actor) return {};
        actor->InitHeroActor(modelData, curCamera);
        actor->SetModelScale(kHeroScale);
        actor->heroGuid = heroGuid;
        hero = actor->object()->AddComponent<LineUpHero>();
        hero->CurActor = actor;
        heroActorDict[heroGuid] = hero;
    }
    // A hero the slot held before is parked, out of sight and reachable by its guid.
    if (auto displaced = slot->CurHero; displaced && displaced != hero) {
        slot->RemoveHero();
        displaced->Reset(poolNode ? poolNode->transform() : eng::Handle<eng::Transform>());
    }
    hero->SetParentGrid(slot);
    // The shadow floor is read from the hero's position, so this has to follow the move to the
    // slot.
    if (hero->CurActor)
        hero->CurActor->SetActorShadowConfig(hero->transform()->position().y, curShadowFalloff,
                                             curShadowColor);
    if (isLineUp) {
        if (isPlayAudio) PlaySound("formation_HeroAdd");
        slot->OpenLineUpEffect();
    }
    return hero;
}

// Looks on the slots first and then in the dictionary, because either may know the hero. An
// unknown guid changes nothing.
void FormationTool::RemoveHero(const std::string &heroGuid) {
    eng::Handle<LineUpHero> hero;
    for (auto &slot : positionGrid)
        if (slot && slot->CurHero && slot->CurHero->CurActor &&
            slot->CurHero->CurActor->heroGuid == heroGuid) {
            hero = slot->CurHero;
            slot->RemoveHero();
            break;
        }
    // A parked hero is reached through its entry.
    if (auto found = heroActorDict.find(heroGuid); found != heroActorDict.end()) {
        if (!hero) hero = found->second;
        heroActorDict.erase(heroGuid);
    }
    if (!hero) return;
    // Removed in mid-drag: the drag ends without its events.
    if (hero == curSelectHero) DropDrag();
    // Slot, dictionary and drag have let go of the hero by now, so none of them still holds it
    // when the object is destroyed.
    eng::Object::Destroy(hero->object());
}

// "0|2" plays the effect on slots 0 and 2; numbers without a slot are skipped.
void FormationTool::PlayLineupHeroEff(const std::string &indexIdStr) {
    for (const std::string &item : CommonUtility::SplitText(indexIdStr, "|", false))
        if (auto slot = Slot(OKTUtil::ToInt(item))) slot->OpenLineUpEffect();
}

// ---- Reading the line-up ----

std::int32_t FormationTool::GetGridPosId() const {
    // The list is in index order, so this is the lowest free slot: with 0 and 2 taken it gives 1.
    // A full formation gives -1.
    for (const auto &slot : positionGrid)
        if (slot && slot->IsEmpty()) return slot->PosIndex;
    return -1;
}

std::int32_t FormationTool::GetLineUpHeroCount() const {
    std::int32_t count = 0;
    for (const auto &slot : positionGrid)
        if (slot && !slot->IsEmpty()) ++count;
    return count;
}

// Heroes "a" on slot 0 and "b" on slot 2 give "0,a|2,b" when counting from 0 and "1,a|3,b" when
// counting from 1. Empty slots leave no gap in the text.
std::string FormationTool::LineUpText(int firstNumber) const {
    std::string text;
    for (const auto &slot : positionGrid) {
        if (!slot || slot->IsEmpty() || !slot->CurHero->CurActor) continue;
        if (!text.empty()) text += "|";
        text += std::to_string(slot->PosIndex + firstNumber) + "," + slot->CurHero->CurActor->heroGuid;
    }
    return text;
}

std::string FormationTool::GetFormationHeroStr() const { return LineUpText(0); }
std::string FormationTool::GetHeroLineUps() const { return LineUpText(1); }

// True for as long as a hero is being dragged.
bool FormationTool::IsReplacingHero() const { return bool(curSelectHero); }

// Searches only the slots, so a parked hero is not found although the dictionary still knows it.
eng::Handle<eng::Transform> FormationTool::GetHeroTransformByActorId(const std::string &heroGuid) const {
    for (const auto &slot : positionGrid)
        if (slot && slot->CurHero && slot->CurHero->CurActor && slot->CurHero->CurActor->heroGuid == heroGuid)
            return slot->CurHero->transform();
    return {};
}

// ---- Input ----

void FormationTool::Update() {
    // Both switches must be on before a touch is handled.
    if (!isInput) return;
    const int count = ReadTouchCount();
    if (count == 0 || !isInputSwitch) return;
    for (int i = 0; i < count; ++i) {
        std::optional<TouchMsg> read = ReadTouchMsg(i);
        if (!read) continue;
        TouchMsg msg = *read;
        if (!ToTexturePoint(msg)) continue;
        // Once a finger has picked up a hero, touches of other fingers are skipped until the drag
        // ends.
        if (curFingerId >= 0 && curFingerId != msg.fingerId) continue;
        switch (msg.Type) {
            case TouchType::Down:
                if (OnTouchDown(msg)) return;
                break;
            case TouchType::Move:
                if (!curSelectHero) return;
                OnTouchMove(msg);
                break;
            case TouchType::Up:
                if (!curSelectHero) return;
                OnTouchUp(msg);
                break;
            default:
                break;
        }
    }
}

// Rewrites the touch from screen coordinates to a point in the render texture, which is what
// curCamera's rays need. A false result means the touch cannot be converted, and Update then skips
// it.
bool FormationTool::ToTexturePoint(TouchMsg &msg) {
    if (!targetImage || !mousePivot) return false;
    auto rect = targetImage->object()->GetComponent<eng::RectTransform>();
    if (!rect) return false;
    auto root = eng::Object::FindComponent<UGUIRoot>();
    std::optional<eng::SceneUICamera> camera;
    if (root && root->UICamera) camera.emplace(root->UICamera);
    eng::Vec2 local;
    if (!eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            *rect, {msg.Position.x, msg.Position.y}, camera ? &*camera : nullptr, local))
        return false;
    // The pivot node is moved to the touched point so that its anchored position can be read back:
    // that is the same point measured from the node's anchor, which the factor then turns into
    // pixels.
    mousePivot->transform()->localPosition({local.x, local.y, 0});
    const eng::Vec2 anchored = mousePivot->anchoredPosition();
    msg.Position = {anchored.x * kPivotToPixels, anchored.y * kPivotToPixels, 0};
    return true;
}

// A touch has no depth of its own, so it borrows the camera depth of atDepthOf; the result lies at
// that distance, under the finger. A camera is required, which holds during a drag, because Hits
// finds nothing to pick up without one.
eng::Vec3 FormationTool::WorldUnderTouch(eng::Vec3 touch, eng::Vec3 atDepthOf) const {
    const float depth = curCamera->WorldToScreenPoint(atDepthOf).z;
    return curCamera->ScreenToWorldPoint({touch.x, touch.y, depth});
}

// Takes the first hit that belongs to a hero and starts the drag; true tells Update to leave the
// remaining touches of this frame alone.
bool FormationTool::OnTouchDown(const TouchMsg &msg) {
    for (const auto &hit : Hits(curCamera, msg.Position, kPickDistance, CameraLayer::ACTOR_LAYER())) {
        auto hero = Named<LineUpHero>(hit);
        if (!hero) continue;
        curSelectHero = hero;
        curSelectGrid = Slot(hero->CurPosIndex);
        curFingerId = msg.fingerId;
        if (hero->CurActor) hero->CurActor->SetActorShadowPosY(0);
        const eng::Vec3 at = hero->transform()->position();
        // Keeps the height difference between hero and touched point. With the hero at 1.2 and the
        // point at 2.0 it is -0.8, and adding that on each move stops the hero from jumping up to
        // the finger.
        movePosY = {0, at.y - WorldUnderTouch(msg.Position, at).y, 0};
        CustomEventSystem::EventManager::Dispatch("UI_FORMATION_HERO_MOVE");
        return true;
    }
    return false;
}

void FormationTool::OnTouchMove(const TouchMsg &msg) {
    bool overHero = false;
    auto heroHits = Hits(curCamera, msg.Position, kDragDistance, CameraLayer::ACTOR_LAYER());
    // The dragged hero is normally under the finger itself, so it takes a second hit for another
    // hero to be there too.
    if (heroHits.size() >= 2) {
        for (const auto &hit : heroHits) {
            auto other = Named<LineUpHero>(hit);
            if (!other || other == curSelectHero) continue;
            if (auto slot = Slot(other->CurPosIndex)) {
                slot->OpenSelectEffect();
                slot->ShowActorChangeEff(true);
            }
            overHero = true;
            break;
        }
    } else {
        for (auto &slot : positionGrid)
            if (slot) slot->ShowActorChangeEff(false);
    }
    // Slots are marked only when no other hero is under the finger, since releasing over a hero
    // swaps and does not look at the slots.
    if (!overHero) {
        auto slotHits = Hits(curCamera, msg.Position, kDragDistance, CameraLayer::FORMATION_GRID_LAYER());
        if (slotHits.empty()) {
            for (auto &slot : positionGrid)
                if (slot) slot->CancleSelect();
        }
        // Only the first slot other than the starting one is considered, and it is marked only if
        // a hero could be dropped there, that is, if it is empty.
        for (const auto &hit : slotHits) {
            auto slot = Named<FormationGrid>(hit);
            if (!slot || slot == curSelectGrid) continue;
            if (slot->IsEmpty()) slot->OpenSelectEffect();
            break;
        }
    }
    auto node = curSelectHero->transform();
    // The depth comes from lastPos, not from the hero's present position, so the offsets added
    // here do not pile up from one move to the next.
    node->position(WorldUnderTouch(msg.Position, curSelectHero->lastPos) + actorMovePosZ + movePosY);
}

// Another hero under the finger means a swap, a different empty slot means a move, and everything
// else sends the hero back.
void FormationTool::OnTouchUp(const TouchMsg &msg) {
    eng::Handle<LineUpHero> other;
    for (const auto &hit : Hits(curCamera, msg.Position, kDragDistance, CameraLayer::ACTOR_LAYER())) {
        auto named = Named<LineUpHero>(hit);
        if (named && named != curSelectHero) {
            other = named;
            break;
        }
    }
    if (other) {
        Swap(other);
    } else {
        eng::Handle<FormationGrid> target;
        for (const auto &hit :
             Hits(curCamera, msg.Position, kDragDistance, CameraLayer::FORMATION_GRID_LAYER())) {
            auto slot = Named<FormationGrid>(hit);
            if (slot && slot != curSelectGrid) {
                target = slot;
                break;
            }
        }
        if (target && target->IsEmpty())
            MoveTo(target);
        else
            ReturnHero();
    }
    // Dispatched before the drag fields are cleared, so a listener that runs at once still gets
    // true from IsReplacingHero.
    CustomEventSystem::EventManager::Dispatch("UI_FORMATION_HERO_UPDATE");
    CustomEventSystem::EventManager::Dispatch("UI_FORMATION_HERO_MOVE_END");
    curSelectGrid = {};
    curSelectHero = {};
    curFingerId = -1;
    movePosY = {};
}

// Ends the shadow height of 0 set at pick-up. It reads the hero's position, so call it after the
// hero has been placed.
void FormationTool::FollowShadow(eng::Handle<LineUpHero> hero) {
    if (hero && hero->CurActor) hero->CurActor->SetActorShadowPosY(hero->transform()->position().y);
}

void FormationTool::Swap(eng::Handle<LineUpHero> other) {
    // Saved first, because once the other hero has been given a new slot its own index may no
    // longer name the one it left. Dragging from slot 1 onto slot 4 sends the other hero to 1 and
    // the dragged one to 4.
    const std::int32_t otherIndex = other->CurPosIndex;
    other->SetParentGrid(Slot(curSelectHero->CurPosIndex));
    FollowShadow(other);
    curSelectHero->CurPosIndex = otherIndex;
    curSelectHero->SetParentGrid(Slot(otherIndex));
    FollowShadow(curSelectHero);
    curSelectGrid = Slot(otherIndex);
    if (curSelectGrid) {
        curSelectGrid->CancleSelect();
        curSelectGrid->ShowActorChangeEff(false);
    }
    PlaySound("formation_HeroPosSet");
}

// Expects an empty slot and a drag in progress; OnTouchUp checks the first, Update the second.
void FormationTool::MoveTo(eng::Handle<FormationGrid> slot) {
    slot->CurHero = curSelectHero;
    curSelectHero->CurPosIndex = slot->PosIndex;
    curSelectHero->SetParentGrid(slot);
    FollowShadow(curSelectHero);
    // The old slot is emptied before curSelectGrid points to the new one; the other way round, the
    // hero would be taken off the slot it has just reached.
    if (curSelectGrid) curSelectGrid->RemoveHero();
    curSelectGrid = slot;
    slot->CancleSelect();
}

void FormationTool::ReturnHero() {
    // The slot where the drag began comes first, then the one named by the hero's index. With
    // neither, only the hero's position is reset.
    auto home = curSelectGrid ? curSelectGrid : Slot(curSelectHero->CurPosIndex);
    if (auto own = Slot(curSelectHero->CurPosIndex)) own->RemoveHero();
    if (home) {
        curSelectHero->SetParentGrid(home);
    } else {
        curSelectHero->ResetPos();
    }
    FollowShadow(curSelectHero);
}

// ---- Cancel ----

void FormationTool::DropDrag() {
    // Forgets the drag without moving the hero or sending events, so the caller has to place or
    // destroy it, as InitLineupHero and RemoveHero do.
    if (!curSelectHero) return;
    if (curSelectGrid) curSelectGrid->CancleSelect();
    curSelectHero = {};
    curSelectGrid = {};
    curFingerId = -1;
    movePosY = {};
}

// Unlike DropDrag, this puts the hero back on the slot of its index. It leaves curSelectGrid
// alone, so both callers clear that first.
void FormationTool::CancelDrag() {
    if (curSelectHero)
        if (auto slot = Slot(curSelectHero->CurPosIndex)) curSelectHero->SetParentGrid(slot);
    curSelectHero = {};
    curFingerId = -1;
}

void FormationTool::OnInitSwapHero() {
    if (curSelectGrid) curSelectGrid->CancleSelect();
    curSelectGrid = {};
    CancelDrag();
}

void FormationTool::OnDisable() {
    for (auto &slot : positionGrid)
        if (slot) {
            // Slots cancel their own timed calls when disabled, so effects still waiting for one
            // are reset here directly.
            slot->CancleSelect();
            slot->CancleLoadEffect();
        }
    curSelectGrid = {};
    CancelDrag();
}

}  // namespace Formation
